// The kinds of sound a piece character makes, and one entry of a character's sound table.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace rb {

enum class PieceSounds : std::int32_t { Attack = 0, Walk = 1, Die = 2, GetHit = 3, Teleport = 4 };

struct SoundEffect {
  PieceSounds SoundType = PieceSounds::Attack;
  std::shared_ptr<AudioClip> SoundClip;
};

}  // namespace rb
