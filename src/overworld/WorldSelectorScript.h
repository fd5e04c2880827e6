// The start-up redirect to the world scene played last, and the season label.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

// Loads the world scene stored under "LastPlayedWorld" as soon as it is created.
class WorldSelectorScript : public Behaviour {
 public:
  static constexpr std::string_view kDefaultScene = "ChooseDirectionScene";

  // The stored world scene, or `defaultScene` when none is stored or the stored name is no
  // scene of this game (an old or damaged store; said once in the log).
  static std::string SceneToLoad(std::string_view defaultScene = kDefaultScene);

 protected:
  void Awake() override;
};

// Shows the season ("Season" with the season number) in the current language.
class Seasonscript : public Behaviour {
 public:
  std::string _textKey = "Season";

  void ShowSeason(int season);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowStoredSeason();
  void HandleLanguageChanged(std::string language);
  Ref<Text> _versionText;
};

}  // namespace rb
