/*
 * Reads the version once in Start and builds the label again from the key whenever the language
 * event fires.
 */
#include "menus/VersionShower.h"

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"

namespace rb {

void VersionShower::Start() {
  _versionText = GetComponent<Text>();
  // Has to be set before Show, which passes it to the translation.
  _version = Application::Version();
  Show();
  Localization::LanguageChanged.Add(this, &VersionShower::LanguageChanged);
}

void VersionShower::OnDestroy() { Localization::LanguageChanged.Remove(this, &VersionShower::LanguageChanged); }

void VersionShower::LanguageChanged(std::string /*language*/) { Show(); }

void VersionShower::Show() {
  if (_versionText) _versionText->text = Localization::Translate(_textKey, _version);
}

}  // namespace rb
