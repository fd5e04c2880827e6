/*
 * Chooses the scene to start in from the stored preferences and keeps a season label up to date.
 * The label is written through one method from two events: a language change rereads the stored
 * season, while a change of the used season passes its number straight in.
 */
#include "overworld/WorldSelectorScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/RemotePuzzleService.h"
#include "settings/PreferenceKeys.h"

namespace rb {

std::string WorldSelectorScript::SceneToLoad(std::string_view defaultScene) {
  std::string stored = Preferences::GetString(keys::LastPlayedWorld.key, defaultScene);
  Runtime* runtime = Runtime::Current();
  // Without a current Runtime the name cannot be checked, so it is returned as stored.
  if (stored != defaultScene && runtime && !runtime->HasScene(stored)) {
    Log::Warning("the last played world \"{}\" is no scene of this game; starting in \"{}\"", stored, defaultScene);
    return std::string(defaultScene);
  }
  return stored;
}

void WorldSelectorScript::Awake() {
  LogAndPassOn("WorldSelectorScript.Awake", [&] { SceneManager::LoadScene(SceneToLoad()); });
}

void Seasonscript::Awake() { _versionText = GetComponent<Text>(); }

void Seasonscript::Start() {
  ShowStoredSeason();
  // Kept until OnDestroy, so a disabled label is still retranslated; the season event is followed
  // only between OnEnable and OnDisable.
  Localization::LanguageChanged.Add(this, &Seasonscript::HandleLanguageChanged);
}

void Seasonscript::OnEnable() { RemotePuzzleService::UsedSeasonChanged.Add(this, &Seasonscript::ShowSeason); }

void Seasonscript::OnDisable() { RemotePuzzleService::UsedSeasonChanged.Remove(this, &Seasonscript::ShowSeason); }

void Seasonscript::OnDestroy() { Localization::LanguageChanged.Remove(this, &Seasonscript::HandleLanguageChanged); }

void Seasonscript::HandleLanguageChanged(std::string) { ShowStoredSeason(); }

void Seasonscript::ShowStoredSeason() { ShowSeason(Preferences::Get(keys::CurrentSeason)); }

void Seasonscript::ShowSeason(int season) {
  if (_versionText) _versionText->text = Localization::Translate(_textKey, season);
}

}  // namespace rb
