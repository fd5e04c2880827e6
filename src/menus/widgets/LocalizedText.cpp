/*
 * Turns a key and its arguments into the text of a label. Awake, SetKey and the language event all
 * end in Refresh, which works from the stored key and arguments.
 */
#include "menus/widgets/LocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"

namespace rb {

std::string TranslateWithArgs(const std::string& key, const std::vector<std::string>& args) {
  switch (args.size()) {
    case 0: return Localization::Translate(key);
    case 1: return Localization::Translate(key, args[0]);
    case 2: return Localization::Translate(key, args[0], args[1]);
    // At most three arguments are passed on: of five, args[3] and args[4] are ignored.
    default: return Localization::Translate(key, args[0], args[1], args[2]);
  }
}

void LocalizedText::Awake() {
  _text = GetComponent<Text>();
  Localization::LanguageChanged.Add(this, &LocalizedText::LanguageChanged);
  Refresh();
}

void LocalizedText::OnDestroy() { Localization::LanguageChanged.Remove(this, &LocalizedText::LanguageChanged); }

void LocalizedText::LanguageChanged(std::string /*language*/) { Refresh(); }

void LocalizedText::SetKey(std::string newKey, std::vector<std::string> newArgs) {
  key = std::move(newKey);
  args = std::move(newArgs);
  Refresh();
}

void LocalizedText::Refresh() {
  if (!_text) _text = GetComponent<Text>();
  // An empty key leaves the text as it is, so a label can keep its own words until SetKey is
  // called.
  if (_text && !key.empty()) _text->text = TranslateWithArgs(key, args);
}

}  // namespace rb
