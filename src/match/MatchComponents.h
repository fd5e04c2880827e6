// The small components of a match scene: the round limit and its counter, the win effects
// and the fade around a retry.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "rules/ChessTypes.h"

namespace rb {

class GameManager;
class Player;

// Counts the plies of a match with a round limit and ends it when they are used up.
class MaxRounds : public Behaviour {
 public:
  static int RemainingRounds() { return remainingRounds_; }
  static void SetRemainingRounds(int rounds) { remainingRounds_ = rounds; }

  void ActivateRule();
  void DeactivateRule();
  void CheckMaxRounds();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<GameManager> _gameManager;
  static inline int remainingRounds_ = 0;
};

// Shows the full moves left of the round limit, and whether running out means a win or a loss.
class RoundCounterDisplay : public Behaviour {
 public:
  Ref<Text> _counterText;
  Ref<GameObject> _backgroundImage;
  Ref<Image> _winconditionImage;
  std::shared_ptr<Sprite> WinSprite, LooseSprite;

  void ActivateText();
  void DeactivateText(Player* player);
  void ChangeSymbol();
  void ChangeText();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Show(bool visible);
  bool _started = false;
};

// Shows its effects when the human wins (or, with _shownOnHumanWin false, when the human loses).
class GameEndObjectHandler : public Behaviour {
 public:
  Ref<GameObject> WinEffectHolder;
  bool _shownOnHumanWin = true;

  void ShowEffectIfWon(Player* loosingPlayer);
  void ShowWinEffects();
  void CancelWinEffects();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Fades the screen out when a retry starts and in when it ends.
class RetryFadeHandler : public Behaviour {
 public:
  Ref<Animator> _anim;

  void FadeOut();
  void FadeIn();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rb
