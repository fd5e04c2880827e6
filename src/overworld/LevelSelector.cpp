/*
 * Lets a map be picked on the overworld and shows a sprite for the game mode. A click leads to
 * SelectLevel, which hides this object, records the map, changes the menu state and raises
 * LevelSelected; DeselectLevel brings the object back and raises LevelDeSelected. The selectors
 * share two references: _activeLevelSelected is emptied on deselection, while _activeLevel keeps
 * the last pick for StartActiveLevel.
 */
#include "overworld/LevelSelector.h"

#include <algorithm>

#include "menus/MenuStateHandler.h"
#include "overworld/Map.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/SpriteRenderer.h"
#include "settings/PlayerOptions.h"

namespace rb {

// Clears what the selectors share, which would otherwise carry old handlers and picks into the new
// run.
void LevelSelector::ResetForNewProcess() {
  LevelSelected.Clear();
  LevelDeSelected.Clear();
  _activeLevelSelected.reset();
  _activeLevel.reset();
}

void LevelSelector::Awake() {
  _map = GetComponentInParent<Map>();
  _spriteRenderer = GetComponentInChildren<SpriteRenderer>(true);
}

void LevelSelector::Start() {
  _menuStateHandler = FindObjectOfType<MenuStateHandler>();
  SetRightSprite();
  LevelDeSelected.Add(this, &LevelSelector::SetRightSprite);
}

void LevelSelector::OnEnable() {
  PlayerOptions::GameModesOverworldChanged.Add(this, &LevelSelector::SetRightSprite);
  // Mode changes are not heard while the object is disabled, so the sprite is brought up to date
  // here.
  SetRightSprite();
}

void LevelSelector::OnDisable() { PlayerOptions::GameModesOverworldChanged.Remove(this, &LevelSelector::SetRightSprite); }

void LevelSelector::OnDestroy() { LevelDeSelected.Remove(this, &LevelSelector::SetRightSprite); }

MenuStateHandler* LevelSelector::Handler() {
  if (!_menuStateHandler) _menuStateHandler = FindObjectOfType<MenuStateHandler>();
  return _menuStateHandler.get();
}

void LevelSelector::SetRightSprite() {
  LogAndPassOn("LevelSelector.SetRightSprite", [&] {
    if (!_spriteRenderer) return;
    if (PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Puzzle)
      SetPuzzleSprite();
    else
      SetSkirmishSprite();
  });
}

void LevelSelector::SetPuzzleSprite() {
  // The empty test also guards the index below: size() - 1 would wrap round to a huge number for
  // an empty list.
  if (!_spriteRenderer || _levelSelectSprites.empty()) return;
  int solved = _puzzleSelectionManager ? _puzzleSelectionManager->NumberOfSolvedPuzzles() : 0;
  // A picture list one short of the puzzles shows its last picture rather than failing.
  std::size_t index = std::min(static_cast<std::size_t>(solved), _levelSelectSprites.size() - 1);
  // With four sprites, two solved puzzles give index 2 and five give min(5, 3) = 3.
  _spriteRenderer->SetSprite(_levelSelectSprites[index]);
}

void LevelSelector::SetSkirmishSprite() {
  if (_spriteRenderer) _spriteRenderer->SetSprite(_skirmishSprite);
}

// A click comes from the engine's input: a failure is logged there and the game goes on.
void LevelSelector::OnPointerClick() {
  LogAndContinue("LevelSelector click", [&] {
    MenueState* state = MenuStateHandler::CurrentState();
    // These two tests apply to clicks alone; a direct call of SelectLevel skips them.
    if (!state || state->Name() != "OverworldState") return;
    if (PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Tutorial) return;
    SelectLevel();
  });
}

void LevelSelector::SelectLevel() {
  LogAndPassOn("LevelSelector.SelectLevel", [&] {
    _activeLevel = this;
    gameObject()->SetActive(false);
    PlayerOptions::SetChosenMap(_map);
    if (MenuStateHandler* handler = Handler()) handler->ChangeStateWithAction(MenuActions::LevelSelected);
    // Set before the event, so a listener that calls DeselectLevel finds this level.
    _activeLevelSelected = this;
    LevelSelected.Raise(transform()->Position());
  });
}

void LevelSelector::DeselectLevel() {
  // A second call finds the reference empty and raises nothing.
  if (LevelSelector* active = _activeLevelSelected.get()) active->DeSelectThisLevel();
}

void LevelSelector::DeSelectThisLevel() {
  LogAndPassOn("LevelSelector.DeSelectThisLevel", [&] {
    gameObject()->SetActive(true);
    _activeLevelSelected.reset();
    LevelDeSelected.Raise();
  });
}

void LevelSelector::StartActiveLevel() {
  // Raises the event alone, without touching the chosen map or the menu state, and still works
  // after a deselection.
  if (LevelSelector* level = _activeLevel.get()) LevelSelected.Raise(level->transform()->Position());
}

}  // namespace rb
