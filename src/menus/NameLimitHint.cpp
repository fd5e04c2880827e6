/*
 * Limits a text field's length and shows a hint for a while when the field reports its limit.
 * _hideAt is both the deadline and the switch: zero means no hint is up.
 */
#include "menus/NameLimitHint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/i18n/Localization.h"
#include "settings/PlayerOptions.h"

namespace rb {

void NameLimitHint::Start() {
  if (TextInput* field = input.get()) {
    field->characterLimit = PlayerOptions::kMaxNameLength;
    field->OnLimitReached.Add(this, &NameLimitHint::Refused);
  }
  if (hint) hint->gameObject()->SetActive(false);
}

void NameLimitHint::OnDestroy() {
  if (TextInput* field = input.get()) field->OnLimitReached.Remove(this, &NameLimitHint::Refused);
}

void NameLimitHint::Refused() {
  if (!hint) return;
  hint->text = Localization::Translate("NameTooLong", PlayerOptions::kMaxNameLength);
  hint->gameObject()->SetActive(true);
  // Each further refusal moves the deadline: refused at 10 and again at 11, the default hint goes
  // at 13.
  _hideAt = Time::SinceStart() + shownFor;
}

void NameLimitHint::Update() {
  if (_hideAt > 0 && Time::SinceStart() >= _hideAt) {
    _hideAt = 0;
    if (hint) hint->gameObject()->SetActive(false);
  }
}

}  // namespace rb
