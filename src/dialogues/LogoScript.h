// LogoScript: the first scene's script. Restores the player's options when it is created, shows
// the logo for two seconds, then opens the world played last ("LastPlayedWorld"), or `_nextScene`
// on a fresh installation.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace rb {

class LogoScript : public Behaviour {
 public:
  static constexpr double kLogoSeconds = 2.0;

  std::string _nextScene = "ChooseDirectionScene";

  // The scene the logo leads to now. A stored name that is no scene of this game (a world of
  // an older version, a damaged store) falls back to `_nextScene`, with one log line.
  std::string SceneToOpen() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  Sequence OpenNextScene();
};

}  // namespace rb
