/*
 * Runs two timed sequences that need no input. The speaking one walks through a list of lines,
 * showing text and playing a voice, and ends after the last. The light one never finishes: it
 * moves to a random intensity, rests and picks another.
 */
#include "dialogues/AutomaticDialogs.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/i18n/Localization.h"

namespace rb {

// Looks up just the parts still empty, so references already found are kept. Speak repeats it per
// line to pick up parts that appear later.
void AutomaticDialogScript::FindParts() {
  if (!_audioSource) _audioSource = GetComponent<AudioSource>();
  if (!_textField) _textField = GetComponentInChildren<Text>(true);
}

void AutomaticDialogScript::Awake() { FindParts(); }

void AutomaticDialogScript::Start() { StartSequence(Speak()); }

Sequence AutomaticDialogScript::Speak() {
  if (!DialogTexts) co_return;
  const std::size_t count = DialogTexts->size();  // taken once, as the lines began
  for (std::size_t i = 0; i < count; ++i) {
    // The list may have been cleared or shortened during the wait, so it is checked again before
    // indexing.
    if (!DialogTexts || i >= DialogTexts->size()) co_return;
    FindParts();
    const AutomaticDialogEntry entry = (*DialogTexts)[i];
    float duration = entry.TimeUntilSwitch;
    if (entry.AudioClip) {
      if (_audioSource) {
        _audioSource->SetClip(entry.AudioClip);
        _audioSource->Play();
      }
      // A voice replaces TimeUntilSwitch: a clip of 2.5 s holds its line for 3.5 s.
      duration = entry.AudioClip->Length() + kAfterVoiceSeconds;
    }
    if (_textField) _textField->text = Localization::Translate(entry.Text);
    co_await Wait(duration);
  }
}

void ExclamationMarkScript::Awake() {
  _light = GetComponent<Light2D>();
  StartSequence(Pulse());
}

Sequence ExclamationMarkScript::Pulse() {
  for (;;) {  // one round per target; a new round instead of a new sequence keeps one running
    // With the defaults the target lies between 0.7 and 1.3.
    target_ = Random::Range(Intensitiy - IntensitiyModificator, Intensitiy + IntensitiyModificator);
    // The exact comparison works because MoveTowards stops on the target instead of overshooting
    // it.
    while (_light && _light->Intensity() != target_) {
      _light->SetIntensity(mathf::MoveTowards(_light->Intensity(), target_, Speed * Time::DeltaTime()));
      co_await EndOfFrame();
    }
    co_await Wait(ChangeRate);
  }
}

}  // namespace rb
