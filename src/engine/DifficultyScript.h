// The difficulty panel: shows and sets the stored difficulty (0..100) with a slider, the
// level as text, a picture per range of levels, the computer's name at that level and, when
// the rating table exists, an estimate of its playing strength ("≈ 1450").
//
// The slider is found among the panel's children when the panel is created; its range must
// cover 0..100 in whole steps.
//
// Tutorial guard (TutorialDifficultyController): while its object is active the tutorial is
// played at level 0; afterwards the level the player had is back.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class DifficultyScript : public Behaviour {
 public:
  Ref<Text> NameAI;  // may be absent
  Ref<Text> DifficultyNumber;
  Ref<Image> DifficultyImage;
  std::vector<std::shared_ptr<Sprite>> DifficultySprites;
  Ref<Text> DifficultyRating;  // may be absent; empty text without a rating table

  void DifficultySliderChanged(float newDifficulty);
  void DifficultyValueChanged();
  void SetPlayerNamesSinglePlayer();
  void SetDifficultyImage();
  void SetDifficultyNumber();
  void SetDifficultyRating();

  Slider* FoundSlider() const { return _difficultySlider.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Refresh();
  Ref<Slider> _difficultySlider;
};

class TutorialDifficultyController : public Behaviour {
 public:
  int OldDifficulty() const { return _oldDifficulty; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _oldDifficulty = 0;
};

}  // namespace rb
