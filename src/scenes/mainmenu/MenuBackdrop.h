// What the two menu screens (main menu, match set-up) share: their content file, the painted
// landscape behind them, and their music.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace rb {
class GameObject;
class MenuController;
class Transform;
}  // namespace rb

namespace rb::menus {

// data/content/<folder>/<folder>.json, its animations loaded. Throws naming the file.
nlohmann::json LoadScreenContent(const std::string& folder);

// Keeps the landscape covering the whole window at any size.
class CoverScreen : public Behaviour {
 public:
  Ref<Camera> camera;
  Ref<Transform> picture;
  float pictureWidth = 1, pictureHeight = 1;  // world size at scale 1

 protected:
  void Start() override { Cover(); }
  void LateUpdate() override { Cover(); }

 private:
  void Cover();
};

// The menus' music: the track stored under "BackgroundMusic" (a name from the music package,
// "knolls" or "core/music/knolls.ogg"), or the screen's own when none is stored. Follows the
// music volume and mute options.
class MenuMusic : public Behaviour {
 public:
  std::string defaultTrack;

  // The file a stored name stands for.
  static std::string TrackPath(const std::string& stored, const std::string& fallback);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Apply();
};

// Camera, the landscape (dimmed by `dim`, 0..1) and the music; from the screen's content.
void BuildBackdrop(GameObject& root, const nlohmann::json& content);

// "Leave the game?" (CloseGameMenu) over the middle of the screen, closed until Quit or Escape
// opens it; build it after the rest so it covers them.
MenuController* MakeLeaveDialog(Transform* canvas);

}  // namespace rb::menus
