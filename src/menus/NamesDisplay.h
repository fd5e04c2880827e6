// The two player names of a match, under the colour each player plays.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class NamesDisplay : public Behaviour {
 public:
  Ref<Text> WhitePlayerName, BlackPlayerName;

  void UpdateNames();

 protected:
  void Start() override { UpdateNames(); }
};

}  // namespace rb
