// Unlock points: gained for every puzzle solved the first time (m·m/3 + 1 for a round limit
// of m) and for every match won against the computer (its difficulty), stored at once. The
// world lock buttons are usable only while the world shown is unlocked. The player level moves
// in steps that shrink with every change.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace rb {

class Player;
class Puzzle;

class CollectUnlockPoints : public Behaviour {
 public:
  static inline Event<int> UnlockPointsCollected;

  // The points a first solution earns for a round limit of m.
  static int PuzzleGain(int maxRounds) { return maxRounds * maxRounds / 3 + 1; }

  void HandlePuzzleSolved(Puzzle* puzzle);
  void HandleGameEnd(Player* loosingPlayer);
  void HandleSkirmishBeaten();

 protected:
  void Start() override;
  void OnDestroy() override;
};

class DeactivateWhenLocked : public Behaviour {
 public:
  Ref<Button> button;

  void HandleLockState(std::string overworldName);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

class PlayerLevelHandler : public Behaviour {
 public:
  static int PlayerLevel() { return _playerLevel; }
  // Level changes made so far (stored under "ChangeFactor").
  static int ChangeFactor();
  static void SetChangeFactor(int changes);
  // The step of the n-th change: 20 − √n, truncated toward zero (negative from n = 441 on).
  static int StepFor(int changes, bool isLowered);

  void RaisePlayerLevel() { ChangePlayerLevel(false); }
  void LowerPlayerLevel() { ChangePlayerLevel(true); }
  void ChangePlayerLevel(bool isLowered);

 protected:
  void Awake() override;

 private:
  static inline int _playerLevel = 0;
};

}  // namespace rb
