// A world scene for tests, built in code: worlds of maps, each map with its flag, lock sign,
// cover, close-up camera and puzzle grid; a menu state machine in "OverworldState"; records
// that are solved by ending a match with the computer side losing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/GameManager.h"
#include "match/Player.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/Biom.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "overworld/UnlockPoints.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Physics2D.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb::testing {

// Makes a sprite that carries nothing but a name, so that a test can tell which picture an object
// shows by comparing names.
inline std::shared_ptr<Sprite> NamedSprite(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

// Puts back what lives in statics and so outlasts a single test: options, controllers, menus,
// worlds, and the listeners of two events. The fixture runs it before and after each test, so
// neither an earlier test nor a failed one can colour the next. Listeners must be added after it,
// since it clears the events.
inline void ResetOverworldState() {
  PlayerOptions::ResetForNewProcess();
  GameManager::ResetForNewProcess();
  MenuStateHandler::ResetForNewProcess();
  OverworldManager::ResetForNewProcess();
  OverworldCollectionscript::ResetForNewProcess();
  LevelSelector::ResetForNewProcess();
  PuzzleSelectionManager::APuzzleWasSolved.Clear();
  CollectUnlockPoints::UnlockPointsCollected.Clear();
}

// Raw pointers to the parts of one map as MakeMap built it. `selection` stays null for a map with
// neither puzzles nor a match.
struct MapParts {
  Map* map = nullptr;
  LevelSelector* flag = nullptr;
  PuzzleSelectionManager* selection = nullptr;
  GameObject* lock = nullptr;
  GameObject* cover = nullptr;
  VirtualCamera* cam = nullptr;
};

// Builds scenes in three layers: Record and Solve make puzzles and stored results, MakeMap and
// MakeWorld turn them into objects, and ComputerLoses or EndMatch drive the result through the
// same static event that ends a match. Menus() and MatchController() are made on demand, so tests
// that need neither carry neither.
class OverworldFixture : public ::testing::Test {
 public:
  // `maps` keeps the order of the entries given to MakeWorld, which is also the order of the
  // world's own level collection.
  struct WorldParts {
    OverworldManager* world = nullptr;
    std::vector<MapParts> maps;
  };

 protected:
  // Links the overworld and level states in both directions. A derived SetUp must call this one
  // first, because the reset at its start would clear listeners added earlier.
  void SetUp() override {
    ResetOverworldState();
    overworldState.AddTransition(MenuActions::LevelSelected, &levelState);
    levelState.AddTransition(MenuActions::OverworldSelected, &overworldState);
  }
  void TearDown() override { ResetOverworldState(); }

  // A real puzzle whose line has `moves` plies (round limit = moves), or a match set-up.
  Puzzle* Record(const std::string& id, int moves = 2, bool isPuzzle = true) {
    auto p = std::make_unique<Puzzle>();
    p->Identifier = id;
    p->FEN = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    std::string line;
    // The two kings' steps alternate, with a space before each but the first: 3 gives "e1d1 e8d8
    // e1d1". Just the number of plies counts here; the third step could not be played from the FEN
    // above.
    for (int i = 0; i < moves; ++i) line += (i ? " " : "") + std::string(i % 2 ? "e8d8" : "e1d1");
    p->PossibleMovesString = isPuzzle ? line : "";
    p->RoundsWithoutMoves = isPuzzle ? 0 : 0;
    p->IsPuzzle = isPuzzle;
    p->PiecesP1Name = p->PiecesP2Name = "";
    // The fixture owns the record. Since the vector holds pointers, the address returned below
    // stays valid when later records make the vector grow.
    records.push_back(std::move(p));
    return records.back().get();
  }
  // Writes the stored result directly and raises no event. Grids, flags and options made earlier
  // must therefore be told to look again before a test reads them.
  static void Solve(Puzzle* p) { Preferences::Set(keys::PuzzleResult(p->Identifier), keys::kSolvedPuzzle); }

  static Template ButtonTemplate(Puzzle* own = nullptr, bool unlocked = false) {
    // Captures by value, because the builder may run long after this function's arguments are
    // gone.
    return Template("PuzzleButton", [own, unlocked](GameObject& go) {
      go.AddComponent<SpriteRenderer>();
      go.AddComponent<BoxCollider2D>();
      go.AddComponent<PuzzleSelectButton>([&](PuzzleSelectButton& b) {
        b.UnlockedSprite = NamedSprite("unlocked");
        b.LockedSprite = NamedSprite("locked");
        b.SolvedSprite = NamedSprite("solved");
        b.Puzzle = own;
        b.IsUnlocked = unlocked;
      });
    });
  }

  // A map at `position` needing `points` solved puzzles, with these puzzles (none: no selection).
  MapParts MakeMap(Transform* world, const std::string& name, int points, const std::vector<Puzzle*>& puzzles,
                   Vec3 position = {}, Puzzle* match = nullptr) {
    MapParts parts;
    GameObject* go = GameObject::Create(name, world);
    go->transform()->SetPosition(position);
    parts.map = go->AddComponent<Map>([&](Map& m) {
      m.Name = name;
      m.Identifier = name;
      m.PointsToUnlock = points;
    });
    GameObject* cam = GameObject::Create(name + " camera", go->transform());
    parts.cam = cam->AddComponent<VirtualCamera>([](VirtualCamera& v) { v.SetPriority(Map::kOverviewPriority); });
    parts.lock = GameObject::Create(name + " lock", go->transform());
    parts.cover = GameObject::Create(name + " cover", go->transform());
    GameObject* flag = GameObject::Create(name + " flag", go->transform());
    flag->AddComponent<SpriteRenderer>();
    GameObject* grid = nullptr;
    // Without puzzles or a match no grid is made, and the flag below is given a null selection.
    if (!puzzles.empty() || match) {
      grid = GameObject::Create(name + " puzzles", go->transform());
      parts.selection = grid->AddComponent<PuzzleSelectionManager>([&](PuzzleSelectionManager& s) {
        s._buttonPrefab = ButtonTemplate();
        // The single match button brings its own record and is open from the start, as no puzzle
        // comes before it.
        if (match) s._skirmishSelectButton = ButtonTemplate(match, true);
        for (Puzzle* p : puzzles) s.Puzzles.push_back(p);
      });
    }
    // Added after the grid, because the selector needs the finished selection manager.
    parts.flag = flag->AddComponent<LevelSelector>([&](LevelSelector& l) {
      l._puzzleSelectionManager = parts.selection;
      // One picture for each possible number of solved puzzles, zero included, hence `<=`: two
      // puzzles give "flag 0", "flag 1" and "flag 2".
      for (int i = 0; i <= static_cast<int>(puzzles.size()); ++i)
        l._levelSelectSprites.push_back(NamedSprite("flag " + std::to_string(i)));
      l._skirmishSprite = NamedSprite("flag match");
    });
    // The map component was added before its children existed, so its references are filled in
    // here. Its LevelSelector field takes the flag's object, not the component.
    parts.map->LevelCam = parts.cam;
    parts.map->UnlockCountObject = parts.lock;
    parts.map->CoverLight = parts.cover;
    parts.map->LevelSelector = flag;
    return parts;
  }

  // A world of maps: each entry is (threshold, puzzles).
  WorldParts MakeWorld(const std::string& name, int unlockCount,
                       const std::vector<std::pair<int, std::vector<Puzzle*>>>& maps, Transform* parent = nullptr) {
    WorldParts parts;
    GameObject* go = GameObject::Create(name, parent);
    int i = 0;
    for (const auto& [points, puzzles] : maps) {
      ++i;
      // Counting starts at 1 and maps stand ten units apart: the first at x = 10, the second at x
      // = 20. No two maps share a position.
      parts.maps.push_back(
          MakeMap(go->transform(), name + " map " + std::to_string(i), points, puzzles, {static_cast<float>(10 * i), 0, 0}));
    }
    // The manager comes after its maps, so that its collection can be filled from them.
    // `unlockCount` is in unlock points, while a map's threshold is in solved puzzles.
    parts.world = go->AddComponent<OverworldManager>([&](OverworldManager& w) {
      w.OverworldName = name;
      w.UnlockCount = unlockCount;
      for (const MapParts& m : parts.maps) w._levelCollection.push_back(m.map);
    });
    return parts;
  }

  // Made on the first call and shared afterwards, starting in the overworld state. Tests that need
  // another first state create their own handler instead.
  MenuStateHandler* Menus() {
    if (!menus)
      menus = GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
        h._initialState = &overworldState;
      });
    return menus;
  }

  // Made once, like the menus. Its player prefab is a bare Player without a board or an engine;
  // PuzzleStart adds those.
  GameManager* MatchController() {
    if (!controller)
      controller = GameObject::Create("GameManager")->AddComponent<GameManager>([](GameManager& g) {
        g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
      });
    return controller;
  }

  // Ends the running match with this side losing (nullptr: a draw).
  void EndMatch(Player* loser) { GameManager::GameEnded.Raise(loser); }
  // Each call makes a new player object; a listener can judge the loser by its human flag alone.
  Player* Side(bool human) {
    auto* p = GameObject::Create(human ? "Person" : "Computer")->AddComponent<Player>();
    p->SetIsHuman(human);
    return p;
  }
  void ComputerLoses(Puzzle* chosen) {
    // Must come before the event, which carries the loser but not the record: listeners can learn
    // which record was played from the options alone.
    PlayerOptions::SetChosenPuzzle(chosen);
    EndMatch(Side(false));
  }

  // Declared first, so it is destroyed last and outlives the driver, the states and the records
  // below.
  ScopedPreferenceStore store;
  FrameDriver driver{1.0 / 60.0};
  MenueState overworldState{"OverworldState"}, levelState{"LevelState"}, mainMenuState{"MainMenuState"};
  MenuStateHandler* menus = nullptr;
  GameManager* controller = nullptr;
  std::vector<std::unique_ptr<Puzzle>> records;
};

}  // namespace rb::testing
