// A text that shows a localization key and is redrawn the moment the language changes.
//
//   auto* label = text->gameObject()->AddComponent<LocalizedText>([](LocalizedText& l) { l.key = "Options"; });
//   label->SetKey("Version", {Application::Version()});   // a key with arguments
//
// The text shows the key's translation from the frame it is created (Awake), so a screen built
// in German never flashes English.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class LocalizedText : public Behaviour {
 public:
  std::string key;
  std::vector<std::string> args;

  void SetKey(std::string newKey, std::vector<std::string> newArgs = {});
  // Writes the translation into the Text of this object.
  void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LanguageChanged(std::string language);
  Ref<Text> _text;
};

// The translation of `key` with its arguments (the argument list may be empty).
std::string TranslateWithArgs(const std::string& key, const std::vector<std::string>& args);

}  // namespace rb
