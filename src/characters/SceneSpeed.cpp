#include "characters/SceneSpeed.h"

#include "platform/input/Input.h"
#include "settings/PlayerOptions.h"

namespace rb {

namespace {
// Large enough that every walk arrives in its next step.
constexpr float kSkipFactor = 1.0e6f;
}  // namespace

float SceneSpeed::StepFactor() {
  return skipping_ ? kSkipFactor : static_cast<float>(PlayerOptions::SceneSpeed());
}

void SceneSpeed::SkipCurrentScene() {
  if (running_) skipping_ = true;
}

void SceneSpeed::MoveStarted() {
  skipping_ = false;
  running_ = true;
}

void SceneSpeed::TurnPassed() { running_ = false; }

void SceneSpeed::Reset() {
  skipping_ = false;
  running_ = false;
}

void MoveSceneSkipper::Update() {
  if (!SceneSpeed::SceneRunning()) return;
  if (Input::GetKeyDown(Key::Space) || Input::GetMouseButtonDown(0)) SceneSpeed::SkipCurrentScene();
}

}  // namespace rb
