/*
 * Keeps the language in use, the stored preference and the flags in step. A button only sets the
 * language through LanguageChanger; the LanguageChanged event then makes LanguageInit store it and
 * each started flag redraw itself.
 */
#include "menus/LanguageWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void LanguageInit::Awake() {
  LogAndPassOn("LanguageInit.Awake", [&] {
    Localization::ReadTables();
    Localization::SetLanguage(Preferences::Get(keys::ChosenLanguage));
    // Subscribed last, so restoring the stored language above does not reach StoreLanguage.
    Localization::LanguageChanged.Add(this, &LanguageInit::StoreLanguage);
  });
}

void LanguageInit::OnDestroy() { Localization::LanguageChanged.Remove(this, &LanguageInit::StoreLanguage); }

void LanguageInit::StoreLanguage(std::string language) { Preferences::Set(keys::ChosenLanguage, language); }

void LanguageChanger::ChangeLanguage(const std::string& language) {
  LogAndPassOn("LanguageChanger.ChangeLanguage", [&] { Localization::SetLanguage(language); });
}

void FlagHighligher::Start() {
  _image = GetComponent<Image>();
  Localization::LanguageChanged.Add(this, &FlagHighligher::LanguageChanged);
  // The event reports later changes only, so the flag has to take its first look from the current
  // language itself.
  Refresh();
}

void FlagHighligher::OnDestroy() { Localization::LanguageChanged.Remove(this, &FlagHighligher::LanguageChanged); }

void FlagHighligher::LanguageChanged(std::string /*language*/) { Refresh(); }

void FlagHighligher::Refresh() {
  if (!_image) return;
  bool current = Localization::CurrentLanguage() == _language;
  _image->color.a = current ? 1.0f : 0.5f;
  transform()->SetLocalScale(current ? Vec3{1, 1, 1} : Vec3{0.8f, 0.8f, 1});
}

}  // namespace rb
