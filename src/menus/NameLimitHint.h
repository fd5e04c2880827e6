// Keeps a name input at the names' limit (PlayerOptions::kMaxNameLength characters) and, when
// typing goes past it, shows a hint ("At most 24 characters") beside it for two seconds. The
// set-up screen puts one on each name field.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class NameLimitHint : public Behaviour {
 public:
  Ref<TextInput> input;
  Ref<Text> hint;
  float shownFor = 2.0f;

  bool Showing() const { return _hideAt > 0; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refused();
  double _hideAt = 0;
};

}  // namespace rb
