// One world of a world scene: its name, its unlock threshold in unlock points, its biome
// (music) and its maps. Showing a world (enabling it) makes it the Instance, plays its biome's
// music and recounts which of its maps are unlocked.
//
// GameStarted (inherited from OverworldEvents, so that the match can raise it) comes at the end
// of every match set-up; the menus, the round limit and the in-match switches listen to it.
// OverworldInitiated is raised at the end of a world's first frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/OverworldEvents.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class Biom;
class Board;
class GameManager;
class Map;
class MenuStateHandler;
class MusicManager;
class Puzzle;

class OverworldManager : public Behaviour, public OverworldEvents {
 public:
  int UnlockCount = 0;
  std::string OverworldName;
  Ref<Biom> _biom;
  std::vector<Ref<Map>> _levelCollection;

  // Enough unlock points collected for this world.
  bool IsUnlocked() const;
  // The solved puzzles of the world shown last.
  static int GetSolvedPuzzlesCount();
  // Starts the match prepared in PlayerOptions on the focused map.
  static void StartPuzzle();

  void CheckForUnlockedLevel();
  void ReturnToOverview();
  void ZoomToLevel(Vec3 position);
  void CenterBoard(Vec3 position);
  void InitPuzzleCollection();

  static inline Event<> OverworldInitiated;

  // The world that was created or enabled last, or none.
  static OverworldManager* Instance() { return _instance.get(); }
  // A new process: no world, no collection, no listeners (tests).
  static void ResetForNewProcess();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayBiomMusic();
  void KeepChosenVolumes();

  Ref<Board> _board;
  Ref<MusicManager> _musicManager;

  // Empty until first built.
  static inline std::unique_ptr<std::vector<Ref<Puzzle>>> _puzzleCollection;
  static inline Ref<GameManager> _gameManager;
  static inline Ref<MenuStateHandler> _menuStateHandler;
  static inline Ref<OverworldManager> _instance;
};

}  // namespace rb
