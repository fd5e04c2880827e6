// A click-sound record: the clip interface elements play, and whether its pitch varies.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Trackable.h"

namespace rb {

class UIData : public Trackable {
 public:
  std::shared_ptr<AudioClip> SoundEffect;
  bool HasRandomizedSounds = false;

  const std::shared_ptr<AudioClip>& GetClickSound() const { return SoundEffect; }
  bool GetHasRandomizedSounds() const { return HasRandomizedSounds; }
};

}  // namespace rb
