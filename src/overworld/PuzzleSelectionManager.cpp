/*
 * Builds the buttons of one map for the current overworld mode, opens them in a chain and records
 * wins. Enabling the object or changing the mode rebuilds the whole button list, while selecting a
 * level only works out the locks again on the existing buttons. A finished match comes in through
 * GameEnded to SolvePuzzle, which stores the result and then tells the listeners of
 * APuzzleWasSolved.
 */
#include "overworld/PuzzleSelectionManager.h"

#include "match/GameManager.h"
#include "match/Player.h"
#include "overworld/LevelSelector.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

const Vec3 PuzzleSelectionManager::kGridPositions[kMaxPuzzles] = {
    {-3, 3, 0}, {0, 3, 0}, {3, 3, 0}, {-3, 0, 0}, {0, 0, 0}, {3, 0, 0}, {-3, -3, 0}, {0, -3, 0}, {3, -3, 0}};

void PuzzleSelectionManager::OnEnable() {
  InitButtons();
  PlayerOptions::GameModesOverworldChanged.Add(this, &PuzzleSelectionManager::InitButtons);
}

void PuzzleSelectionManager::OnDisable() {
  PlayerOptions::GameModesOverworldChanged.Remove(this, &PuzzleSelectionManager::InitButtons);
}

void PuzzleSelectionManager::Start() {
  // These two stay registered while the object is disabled, unlike the mode listener, which
  // OnDisable removes.
  LevelSelector::LevelSelected.Add(this, &PuzzleSelectionManager::CheckForUnlocked);
  GameManager::GameEnded.Add(this, &PuzzleSelectionManager::SolvePuzzle);
}

void PuzzleSelectionManager::OnDestroy() {
  LevelSelector::LevelSelected.Remove(this, &PuzzleSelectionManager::CheckForUnlocked);
  GameManager::GameEnded.Remove(this, &PuzzleSelectionManager::SolvePuzzle);
}

int PuzzleSelectionManager::NumberOfSolvedPuzzles() const {
  int solved = 0;
  for (const Ref<Puzzle>& puzzle : Puzzles)
    if (puzzle && puzzle->IsSolved()) ++solved;
  return solved;
}

void PuzzleSelectionManager::InitButtons() {
  LogAndPassOn("PuzzleSelectionManager.InitButtons", [&] {
    // The old objects go first, otherwise a change of mode would leave the grid and the single
    // match button on the map together.
    for (const Ref<PuzzleSelectButton>& button : _buttonList)
      if (button) Destroy(button->gameObject());
    _buttonList.clear();
    GameModesOverworld mode = PlayerOptions::ChosenGameModeOverworld();
    if (mode == GameModesOverworld::Tutorial || mode == GameModesOverworld::Puzzle)
      InitPuzzleButtons();
    else
      InitSkirmishButton();
  });
}

void PuzzleSelectionManager::InitPuzzleButtons() {
  LogAndPassOn("PuzzleSelectionManager.InitPuzzleButtons", [&] {
    if (!_buttonPrefab) return;
    // The second bound keeps i inside kGridPositions: a tenth record would get no button, though
    // NumberOfSolvedPuzzles would still count it.
    for (std::size_t i = 0; i < Puzzles.size() && i < kMaxPuzzles; ++i) {
      GameObject* go = Instantiate(_buttonPrefab, transform());
      go->transform()->SetLocalPosition(kGridPositions[i]);
      auto* button = go->GetComponent<PuzzleSelectButton>();
      if (!button) continue;
      button->Puzzle = Puzzles[i];
      _buttonList.push_back(button);
    }
    // The position is ignored, so an empty one will do. The call gives the new buttons their first
    // lock state and sprite.
    CheckForUnlocked({});
  });
}

void PuzzleSelectionManager::InitSkirmishButton() {
  LogAndPassOn("PuzzleSelectionManager.InitSkirmishButton", [&] {
    if (!_skirmishSelectButton) return;
    GameObject* go = Instantiate(_skirmishSelectButton, transform());
    go->transform()->SetLocalPosition({0, 0, 0});
    if (auto* button = go->GetComponent<PuzzleSelectButton>()) {
      _buttonList.push_back(button);
      button->UpdateLockState();
    }
  });
}

void PuzzleSelectionManager::CheckForUnlocked(Vec3 /*position*/) {
  LogAndPassOn("PuzzleSelectionManager.CheckForUnlocked", [&] {
    // The first button is open, and each later one depends only on the button directly before it.
    // With records solved, unsolved, solved, unsolved the buttons become open, open, locked, open.
    // A button without a record leaves the next one open.
    bool open = true;
    for (const Ref<PuzzleSelectButton>& button : _buttonList) {
      if (!button) continue;
      button->IsUnlocked = open;
      open = !button->Puzzle || button->Puzzle->IsSolved();
      button->UpdateLockState();
    }
  });
}

// A match that ends with no loser (a draw) or with a person losing wins nothing.
void PuzzleSelectionManager::SolvePuzzle(Player* loosingPlayer) {
  LogAndPassOn("PuzzleSelectionManager.SolvePuzzle", [&] {
    if (!loosingPlayer || loosingPlayer->IsHuman()) return;
    Puzzle* puzzle = PlayerOptions::ChosenPuzzle();
    // A repeated win stops here; otherwise the event would earn the first-solution points again.
    if (!puzzle || puzzle->IsSolved()) return;
    // Stored before the event is raised, because StarCounter asks for the solved count again as
    // soon as it hears of it.
    Preferences::Set(keys::PuzzleResult(puzzle->Identifier), keys::kSolvedPuzzle);
    APuzzleWasSolved.Raise(puzzle);
  });
}

}  // namespace rb
