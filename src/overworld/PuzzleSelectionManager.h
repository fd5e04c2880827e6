// The puzzles of one map: a 3 × 3 grid of puzzle buttons that unlock one after the other (in
// the tutorial and puzzle modes), or one button for a match against an opponent (in the other
// modes). When a match ends with the computer side losing, the chosen puzzle or match set-up
// is stored as solved and APuzzleWasSolved is raised, once per won match.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Player;
class Puzzle;
class PuzzleSelectButton;

class PuzzleSelectionManager : public Behaviour {
 public:
  static inline Event<Puzzle*> APuzzleWasSolved;

  Template _buttonPrefab;
  // Optional; its recipe sets the button's own Puzzle and IsUnlocked.
  Template _skirmishSelectButton;
  // In order, at most nine, no empty entries.
  std::vector<Ref<Puzzle>> Puzzles;

  static constexpr int kMaxPuzzles = 9;
  // Local positions of the grid, row by row from the top left.
  static const Vec3 kGridPositions[kMaxPuzzles];

  void InitButtons();
  void InitPuzzleButtons();
  void InitSkirmishButton();
  void CheckForUnlocked(Vec3 position);
  void SolvePuzzle(Player* loosingPlayer);
  int NumberOfSolvedPuzzles() const;
  const std::vector<Ref<PuzzleSelectButton>>& Buttons() const { return _buttonList; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Ref<PuzzleSelectButton>> _buttonList;
};

}  // namespace rb
