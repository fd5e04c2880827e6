/*
 * Turns a press on a map button or a dialogue option into a match, and keeps their pictures in
 * step with the locked, open and solved states. Both kinds end in StartRecord, which fills
 * PlayerOptions from the record and only then hands over to OverworldManager. The map button gets
 * its lock state from outside: whoever changes IsUnlocked must call UpdateLockState afterwards.
 * The dialogue option works its state out itself, from SolveToUnlock, when it awakes.
 */
#include "overworld/PuzzleSelectButton.h"

#include "match/PieceCollection.h"
#include "characters/TeamContent.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleDifficulty.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/video/VideoClip.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

// Records name their teams; a record not linked yet finds its team content by that name.
PieceCollection* TeamOf(PieceCollection* set, const std::string& name) {
  // A linked set wins over the name. With no set and an empty name the result is null, and
  // StartRecord passes that null on as the chosen team.
  if (set || name.empty()) return set;
  return teams::FindTeam(name);
}

}  // namespace

void SetGameModeForRecord(bool isPuzzle) {
  if (isPuzzle) {
    PlayerOptions::SetChosenGameMode(GameModes::Puzzle);
    return;
  }
  // A match set-up follows the overworld mode, so under GameModesOverworld::Puzzle even a record
  // with IsPuzzle false gets GameModes::Puzzle.
  switch (PlayerOptions::ChosenGameModeOverworld()) {
    case GameModesOverworld::Puzzle: PlayerOptions::SetChosenGameMode(GameModes::Puzzle); break;
    case GameModesOverworld::SinglePlayer: PlayerOptions::SetChosenGameMode(GameModes::SinglePlayer); break;
    case GameModesOverworld::LocalMultiplayer: PlayerOptions::SetChosenGameMode(GameModes::LocalMultiplayer); break;
    case GameModesOverworld::Tutorial: break;
  }
}

void StartRecord(Puzzle& puzzle) {
  // When the match ends, SolvePuzzle and HandleGameEnd read this record back through
  // ChosenPuzzle() to credit the win.
  PlayerOptions::SetChosenPuzzle(&puzzle);
  PlayerOptions::SetChosenTeamP1(TeamOf(puzzle.PiecesP1, puzzle.PiecesP1Name));
  PlayerOptions::SetChosenTeamP2(TeamOf(puzzle.PiecesP2, puzzle.PiecesP2Name));
  PlayerOptions::SetMaxRounds(puzzle.MaxRounds());
  PlayerOptions::SetPlayerWinsAfterRoundsEnd(puzzle.PlayerShouldWinAfterRounds);
  // A puzzle plays at full strength; any other record at the player's own level.
  if (puzzle.IsPuzzle)
    PuzzleDifficulty::PlayPuzzle();
  else
    PuzzleDifficulty::Leave();
  SetGameModeForRecord(puzzle.IsPuzzle);
  OverworldManager::StartPuzzle();
}

// --- PuzzleSelectButton ---

void PuzzleSelectButton::FindParts() {
  // Fetches only what is still missing, so UpdateLockState and SetSprite also work when they are
  // called before Awake.
  if (!_renderer) _renderer = GetComponent<SpriteRenderer>();
  if (!_collider) _collider = GetComponent<BoxCollider2D>();
}

void PuzzleSelectButton::Awake() {
  FindParts();
  UpdateLockState();
}

void PuzzleSelectButton::UpdateLockState() {
  LogAndPassOn("PuzzleSelectButton.UpdateLockState", [&] {
    FindParts();
    if (!_collider) return;
    _collider->SetEnabled(IsUnlocked);
    SetSprite();
  });
}

void PuzzleSelectButton::SetSprite() {
  FindParts();
  if (!_renderer) return;
  // Solved wins over locked: a solved record shows SolvedSprite even while IsUnlocked is false.
  if (Puzzle && Puzzle->IsSolved())
    _renderer->SetSprite(SolvedSprite);
  else
    _renderer->SetSprite(IsUnlocked ? UnlockedSprite : LockedSprite);
}

void PuzzleSelectButton::StartGame() {
  LogAndPassOn("PuzzleSelectButton.StartGame", [&] {
    if (!IsUnlocked || !Puzzle) return;
    StartRecord(*Puzzle);
  });
}

void PuzzleSelectButton::OnPointerClick() {
  LogAndContinue("PuzzleSelectButton click", [&] { StartGame(); });
}

// --- PuzzleSelectDialogOption ---

bool PuzzleSelectDialogOption::IsUnlocked() const { return !SolveToUnlock || SolveToUnlock->IsSolved(); }

void PuzzleSelectDialogOption::Awake() {
  _buttonImage = GetComponent<Image>();
  SetSprite();
}

void PuzzleSelectDialogOption::SetSprite() {
  LogAndPassOn("PuzzleSelectDialogOption.SetSprite", [&] {
    if (!_buttonImage) return;
    // Solved is tested first here too, so a solved option stays enabled even if its SolveToUnlock
    // record is still open.
    if (Puzzle && Puzzle->IsSolved()) {
      _buttonImage->SetEnabled(true);
      _buttonImage->SetSprite(SolvedSprite);
    } else if (SolveToUnlock && !SolveToUnlock->IsSolved()) {
      _buttonImage->SetEnabled(false);
      _buttonImage->SetSprite(LockedSprite);
    } else {
      _buttonImage->SetEnabled(true);
      _buttonImage->SetSprite(UnlockedSprite);
    }
  });
}

void PuzzleSelectDialogOption::StartPuzzle() {
  LogAndPassOn("PuzzleSelectDialogOption.StartPuzzle", [&] {
    // Most options carry no video and no caption: nothing to translate then.
    const std::string caption = TutorialText.empty() ? std::string{} : Localization::Translate(TutorialText);
    // Both events go out before the record is started, and even when the option has no Puzzle. The
    // video may be null and the caption empty, so listeners have to cope with both.
    TutorialIsStarted.Raise(TutorialVideo, caption, VideoAspectMode::FitInside);
    PuzzleIsStarted.Raise();
    if (Puzzle) StartRecord(*Puzzle);
  });
}

}  // namespace rb
