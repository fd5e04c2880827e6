// The version label: the localization of `_textKey` ("Version") with the game's version as its
// argument, rewritten on every change of language.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class VersionShower : public Behaviour {
 public:
  std::string _textKey = "Version";

  void Show();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void LanguageChanged(std::string language);
  std::string _version;
  Ref<Text> _versionText;
};

}  // namespace rb
