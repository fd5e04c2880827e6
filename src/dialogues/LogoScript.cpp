#include "dialogues/LogoScript.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void LogoScript::Awake() {
  LogAndPassOn("LogoScript.Awake", [] { PlayerOptions::InitOptions(); });
}

void LogoScript::Start() { StartSequence(OpenNextScene()); }

std::string LogoScript::SceneToOpen() const {
  return LogAndPassOn("LogoScript.SceneToOpen", [&]() -> std::string {
    const std::string stored = Preferences::GetString(keys::LastPlayedWorld.key, "");
    if (stored.empty()) return _nextScene;
    if (Runtime::Get().HasScene(stored)) return stored;
    Log::Warning("the last played world \"{}\" is no scene of this game; opening \"{}\" instead", stored, _nextScene);
    return _nextScene;
  });
}

Sequence LogoScript::OpenNextScene() {
  co_await Wait(kLogoSeconds);
  SceneManager::LoadScene(SceneToOpen());
}

}  // namespace rb
