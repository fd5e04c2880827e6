/*
 * Runs a world once it is shown: it gathers the puzzles of its maps, counts the solved ones and
 * hands that count to each map to lock or unlock it. Start connects the world to the selection
 * events, so focusing a map moves the match controller there and raises the map's camera, and
 * releasing it lowers the camera again. The instance, puzzle list, match controller and menu
 * handler are static, shared by all worlds; the static StartPuzzle builds its match through them.
 */
#include "overworld/OverworldManager.h"

#include "audio/MusicManager.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "menus/MenuStateHandler.h"
#include "overworld/Biom.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/PuzzleDifficulty.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void OverworldManager::ResetForNewProcess() {
  OverworldInitiated.Clear();
  GameStarted.Clear();
  _puzzleCollection.reset();
  _gameManager.reset();
  _menuStateHandler.reset();
  _instance.reset();
  PuzzleDifficulty::ResetForNewProcess();
}

// Reaching the threshold exactly is enough: with UnlockCount 10, 10 points unlock the world and 9
// do not.
bool OverworldManager::IsUnlocked() const { return PlayerOptions::CollectedUnlockPoints() >= UnlockCount; }

void OverworldManager::Awake() { _instance = this; }

void OverworldManager::OnEnable() {
  LogAndPassOn("OverworldManager.OnEnable", [&] {
    // Paired with OnDisable, so a mode change recounts only for enabled worlds, whereas the
    // listeners added in Start stay until OnDestroy.
    PlayerOptions::GameModesOverworldChanged.Add(this, &OverworldManager::CheckForUnlockedLevel);
    _instance = this;
    PlayerOptions::SetChosenBiom(_biom);
    _musicManager = FindObjectOfType<MusicManager>();
    PlayBiomMusic();
    // Must precede the recount: the list is static and may still hold the puzzles of the world
    // shown before.
    InitPuzzleCollection();
    CheckForUnlockedLevel();
  });
}

void OverworldManager::OnDisable() {
  PlayerOptions::GameModesOverworldChanged.Remove(this, &OverworldManager::CheckForUnlockedLevel);
}

void OverworldManager::Start() {
  LogAndPassOn("OverworldManager.Start", [&] {
    Preferences::Set(keys::LastPlayedWorld, SceneManager::ActiveSceneName());
    PlayerOptions::SetChosenBiom(_biom);
    _menuStateHandler = FindObjectOfType<MenuStateHandler>();
    _gameManager = FindObjectOfType<GameManager>();
    _board = FindObjectOfType<Board>();
    LevelSelector::LevelSelected.Add(this, &OverworldManager::CenterBoard);
    LevelSelector::LevelSelected.Add(this, &OverworldManager::ZoomToLevel);
    KeepChosenVolumes();
    PlayBiomMusic();
    LevelSelector::LevelDeSelected.Add(this, &OverworldManager::CheckForUnlockedLevel);
    LevelSelector::LevelDeSelected.Add(this, &OverworldManager::ReturnToOverview);
    InitPuzzleCollection();
    CheckForUnlockedLevel();
    // Raised last, so listeners find the puzzle list built and the maps' lock states up to date.
    OverworldInitiated.Raise();
  });
}

void OverworldManager::OnDestroy() {
  // The puzzle's listeners belong to a keeper shared by the whole process, not to this object, so
  // they have to be dropped explicitly.
  PuzzleDifficulty::Leave();
  LevelSelector::LevelSelected.Remove(this, &OverworldManager::CenterBoard);
  LevelSelector::LevelSelected.Remove(this, &OverworldManager::ZoomToLevel);
  LevelSelector::LevelDeSelected.Remove(this, &OverworldManager::CheckForUnlockedLevel);
  LevelSelector::LevelDeSelected.Remove(this, &OverworldManager::ReturnToOverview);
}

// Full volume only for a store in which no volume was ever chosen: a volume the player set in
// the options must survive entering a world.
void OverworldManager::KeepChosenVolumes() {
  // The test is for the key, not the value, so a stored volume of 0 stays muted.
  if (!Preferences::HasKey(keys::SoundFXVolume.key)) PlayerOptions::SetSoundFXVolume(1.0f);
  if (!Preferences::HasKey(keys::MusicVolume.key)) PlayerOptions::SetMusicVolume(1.0f);
}

void OverworldManager::PlayBiomMusic() {
  if (!_musicManager) _musicManager = FindObjectOfType<MusicManager>();
  if (!_musicManager || !_biom) return;
  if (auto clip = _biom->GetMusic()) _musicManager->ChangeMusic(clip);
}

void OverworldManager::InitPuzzleCollection() {
  LogAndPassOn("OverworldManager.InitPuzzleCollection", [&] {
    _puzzleCollection = std::make_unique<std::vector<Ref<Puzzle>>>();
    for (const Ref<Map>& map : _levelCollection) {
      if (!map) continue;
      // Inactive children are searched too, so a map whose parts are hidden while it is locked
      // still contributes its puzzles.
      auto* selection = map->GetComponentInChildren<PuzzleSelectionManager>(/*includeInactive=*/true);
      if (!selection) continue;
      // Duplicates are kept: a puzzle listed under two maps counts twice once solved.
      for (const Ref<Puzzle>& puzzle : selection->Puzzles) _puzzleCollection->push_back(puzzle);
    }
  });
}

int OverworldManager::GetSolvedPuzzlesCount() {
  return LogAndPassOn("OverworldManager.GetSolvedPuzzlesCount", [&] {
    if (!_instance) return 0;
    // Null means the list was never built, while an empty list is a valid result and is not
    // rebuilt.
    if (!_puzzleCollection) _instance->InitPuzzleCollection();
    if (!_puzzleCollection) return 0;
    int solved = 0;
    for (const Ref<Puzzle>& puzzle : *_puzzleCollection)
      if (puzzle && puzzle->IsSolved()) ++solved;
    return solved;
  });
}

void OverworldManager::CheckForUnlockedLevel() {
  LogAndPassOn("OverworldManager.CheckForUnlockedLevel", [&] {
    int solved = GetSolvedPuzzlesCount();
    // Every map gets the same world-wide total: with 4 solved, a map that needs 3 opens and one
    // that needs 5 stays locked.
    for (const Ref<Map>& map : _levelCollection)
      if (map) map->HandleUnlockState(solved);
  });
}

void OverworldManager::CenterBoard(Vec3 position) {
  LogAndPassOn("OverworldManager.CenterBoard", [&] {
    if (_gameManager) _gameManager->transform()->SetPosition(position);
  });
}

void OverworldManager::ZoomToLevel(Vec3 /*position*/) {
  LogAndPassOn("OverworldManager.ZoomToLevel", [&] {
    // The camera comes from the chosen map, not from the position, so that map must be set before
    // LevelSelected is raised.
    Map* map = PlayerOptions::ChosenMap();
    if (map && map->LevelCam) map->LevelCam->SetPriority(Map::kFocusedPriority);
  });
}

void OverworldManager::ReturnToOverview() {
  LogAndPassOn("OverworldManager.ReturnToOverview", [&] {
    Map* map = PlayerOptions::ChosenMap();
    // When several worlds listen, the first call clears the chosen map and the later ones end
    // here. The camera is lowered before the clearing, since the chosen map is the way to reach
    // it.
    if (!map) return;
    if (map->LevelCam) map->LevelCam->SetPriority(Map::kOverviewPriority);
    PlayerOptions::SetChosenMap(nullptr);
  });
}

void OverworldManager::StartPuzzle() {
  LogAndPassOn("OverworldManager.StartPuzzle", [&] {
    if (!_gameManager) throw NullReferenceError("no match controller was found in this world scene");
    // Clears the previous match before the new one is set up.
    _gameManager->ClearGame();
    try {
      _gameManager->InitGameManager();
    } catch (...) {
      // A match that cannot be set up leaves no half-built board on the map.
      _gameManager->ClearGame();
      throw;
    }
    // Reached only after a successful set-up; a failure is rethrown above and leaves the menu
    // state unchanged.
    if (_menuStateHandler) _menuStateHandler->ChangeStateWithAction(MenuActions::PuzzleSelected);
  });
}

}  // namespace rb
