// The pace of move scenes. Every wait and every step of a move scene goes through here: at the
// chosen speed (PlayerOptions::SceneSpeed, 1×, 2× or 4×) a scene takes a half or a quarter of
// its time; at 1× exactly its normal time. A skip runs the scene that plays now to its end at
// once (each remaining step takes one frame): a tap or Space while a move is played
// (MoveSceneSkipper), until the next move starts.
//
//   co_await SceneWait(0.5);                           // instead of Wait(0.5)
//   step = MoveSpeed * SceneSpeed::StepFactor() * Time::DeltaTime();
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace rb {

class SceneSpeed {
 public:
  // What speeds multiply by: the chosen speed, or a very large one while skipping.
  static float StepFactor();
  static bool Skipping() { return skipping_; }
  // From a move's start until the turn passes.
  static bool SceneRunning() { return running_; }
  // The frame the running scene began in (the tap that played the move is no skip).
  static std::uint64_t SceneStartFrame() { return startFrame_; }

  // Skips the scene that is playing (nothing while none is).
  static void SkipCurrentScene();
  // Called by the characters: a move starts (ends any skip), its turn has passed.
  static void MoveStarted();
  static void TurnPassed();
  // A new process or match: no scene, no skip.
  static void Reset();

 private:
  static inline bool skipping_ = false;
  static inline bool running_ = false;
  static inline std::uint64_t startFrame_ = 0;
};

// Waits `seconds` of scene time: seconds / speed of game time, never in the same frame, and
// ends in the next frame once a skip begins.
inline UntilAwaiter SceneWait(double seconds) {
  const double due = Time::SinceStart() + seconds / SceneSpeed::StepFactor();
  const std::uint64_t frame = Time::FrameCount();
  return WaitUntil([due, frame] {
    return SceneSpeed::Skipping() || (Time::FrameCount() > frame && Time::SinceStart() + 1e-6 >= due);
  });
}

// Skips the running move scene on Space, or a tap anywhere but on the interface.
class MoveSceneSkipper : public Behaviour {
 protected:
  void Update() override;
};

}  // namespace rb
