#include "characters/SceneSpeed.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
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
  startFrame_ = Time::FrameCount();
}

void SceneSpeed::TurnPassed() { running_ = false; }

void SceneSpeed::Reset() {
  skipping_ = false;
  running_ = false;
}

void MoveSceneSkipper::Update() {
  if (!SceneSpeed::SceneRunning() || Time::FrameCount() <= SceneSpeed::SceneStartFrame()) return;
  if (Input::GetKeyDown(Key::Space)) {
    SceneSpeed::SkipCurrentScene();
    return;
  }
  if (!Input::GetMouseButtonDown(0)) return;
  // A press on the interface is for its button, not a skip.
  for (Canvas* canvas : FindObjectsOfType<Canvas>())
    if (canvas->IsOver(Input::MousePosition())) return;
  SceneSpeed::SkipCurrentScene();
}

}  // namespace rb
