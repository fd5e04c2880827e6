// Language: the start-up component that restores and keeps the chosen language, the buttons'
// changer, and the flags that light up for the language in use.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

// When created: reads the tables, sets the language stored under "ChosenLanguage" (English when
// unset or unknown) and from then on stores every change of language.
class LanguageInit : public Behaviour {
 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void StoreLanguage(std::string language);
};

class LanguageChanger : public Behaviour {
 public:
  // Bound to the flag buttons.
  void ChangeLanguage(const std::string& language);
};

// A flag: full and at its size for the language in use, half see-through and at 80 % otherwise.
class FlagHighligher : public Behaviour {
 public:
  std::string _language;

  void Refresh();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void LanguageChanged(std::string language);
  Ref<Image> _image;
};

}  // namespace rb
