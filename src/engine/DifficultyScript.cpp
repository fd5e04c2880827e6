/*
 * Keeps the panel and the stored difficulty in step in both directions. A moved slider writes to
 * PlayerOptions, and the texts, the picture and the slider follow from
 * PlayerOptions::DifficultyChanged, not from the slider itself. The tutorial guard lowers the
 * level while it is enabled and restores it when disabled.
 */
#include "engine/DifficultyScript.h"

#include <string>

#include "engine/EngineRatings.h"
#include "engine/OpponentNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "settings/KeptDifficulty.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

// Must come before OnEnable, which subscribes to the slider only if it has been found.
void DifficultyScript::Awake() { _difficultySlider = GetComponentInChildren<Slider>(true); }

void DifficultyScript::OnEnable() {
  if (Slider* s = _difficultySlider.get()) s->OnValueChanged.Add(this, &DifficultyScript::DifficultySliderChanged);
}

void DifficultyScript::OnDisable() {
  if (Slider* s = _difficultySlider.get()) s->OnValueChanged.Remove(this, &DifficultyScript::DifficultySliderChanged);
}

void DifficultyScript::Start() {
  LogAndPassOn("DifficultyScript.Start", [&] {
    // Held until OnDestroy, unlike the slider's event, so a disabled panel still follows changes
    // of the level.
    PlayerOptions::DifficultyChanged.Add(this, &DifficultyScript::DifficultyValueChanged);
    // The texts show the level from the first frame, also when the slider already stands there.
    Refresh();
    if (Slider* s = _difficultySlider.get()) s->SetValue(static_cast<float>(PlayerOptions::Difficulty()));
  });
}

void DifficultyScript::OnDestroy() {
  if (Slider* s = _difficultySlider.get()) s->OnValueChanged.Remove(this, &DifficultyScript::DifficultySliderChanged);
  PlayerOptions::DifficultyChanged.Remove(this, &DifficultyScript::DifficultyValueChanged);
}

void DifficultyScript::DifficultySliderChanged(float newDifficulty) {
  LogAndPassOn("DifficultyScript.DifficultySliderChanged", [&] {
    const int level = static_cast<int>(newDifficulty);
    // Ends the circle between the two handlers: when DifficultyValueChanged moves the slider and
    // that is reported back here, the level already matches and nothing is stored again. The cast
    // cuts fractions off, so 42.9 counts as 42.
    if (level != PlayerOptions::Difficulty()) PlayerOptions::SetDifficulty(level);
  });
}

void DifficultyScript::DifficultyValueChanged() {
  LogAndPassOn("DifficultyScript.DifficultyValueChanged", [&] {
    Refresh();
    if (Slider* s = _difficultySlider.get()) s->SetValue(static_cast<float>(PlayerOptions::Difficulty()));
  });
}

void DifficultyScript::Refresh() {
  SetPlayerNamesSinglePlayer();
  SetDifficultyImage();
  SetDifficultyNumber();
  SetDifficultyRating();
}

void DifficultyScript::SetPlayerNamesSinglePlayer() {
  if (Text* name = NameAI.get()) name->text = std::string(OpponentNames::NameAt(PlayerOptions::Difficulty()));
}

void DifficultyScript::SetDifficultyImage() {
  const int index = OpponentNames::PictureIndex(static_cast<int>(DifficultySprites.size()), PlayerOptions::Difficulty());
  // The index is -1 without sprites, and a level outside 0..100 can lead past either end; the
  // picture then stays as it is.
  if (Image* image = DifficultyImage.get(); image && index >= 0 && index < static_cast<int>(DifficultySprites.size()))
    image->SetSprite(DifficultySprites[static_cast<std::size_t>(index)]);
}

void DifficultyScript::SetDifficultyNumber() {
  if (Text* number = DifficultyNumber.get()) number->text = Localization::Translate("Difficulty", PlayerOptions::Difficulty());
}

void DifficultyScript::SetDifficultyRating() {
  if (Text* rating = DifficultyRating.get()) rating->text = EngineRatings::ShippedRatingText(PlayerOptions::Difficulty());
}

// The level to restore also waits in the store, so that a game that dies in the tutorial does not
// leave the player at 0 for good (the next start gives it back).
void TutorialDifficultyController::OnEnable() {
  KeptDifficulty::PlayAt(keys::KeptDifficultyTutorial, 0);
  // Read from the store and not from PlayerOptions, whose level PlayAt has just been told to make
  // 0.
  _oldDifficulty = Preferences::Get(keys::KeptDifficultyTutorial);
}

void TutorialDifficultyController::OnDisable() {
  // If the key is no longer kept by now, the copy taken in OnEnable gives the level back.
  if (KeptDifficulty::IsKeeping(keys::KeptDifficultyTutorial))
    KeptDifficulty::GiveBack(keys::KeptDifficultyTutorial);
  else
    PlayerOptions::SetDifficulty(_oldDifficulty);
}

}  // namespace rb
