// Silences every other active audio source of the scene when its object starts.
#pragma once

#include "platform/core/Behaviour.h"

namespace rb {

class StopAllOtherAudioSources : public Behaviour {
 protected:
  void Start() override;
};

}  // namespace rb
