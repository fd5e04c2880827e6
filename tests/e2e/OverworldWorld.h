// The real "Overworld" scene for tests: the shipped worlds on a fresh store, taps through the
// interface and the colliders, pictures drawn offscreen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/StockFishAIController.h"
#include "match/Board.h"
#include "match/Tile.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "overworld/UnlockPoints.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/Scenes.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "support/TestSupport.h"

namespace rb::testing {

// Boots the "Overworld" scene for a test and lets the test act on it as a player would.
// Process-wide state is reset first, then the scenes are registered, then the scene is loaded and
// run for half a second, so a test begins on a settled screen. Taps enter through input and a
// frame of driver follows each one; lookups by object name find what to tap or inspect. Everything
// works on the one runtime that driver owns.
class OverworldWorld : public ::testing::Test {
 public:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so without the art no scene is loaded and the test body does
    // not run, but TearDown still does.
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    StartAFreshProcess();
    driver.runtime().LoadSceneNow("Overworld");
    driver.RunFor(0.5);
  }
  // The process-wide state of a new start, the language tables and the scenes.
  void StartAFreshProcess() {
    // Static state outlives a fixture, so an earlier test in the same process could leak into this
    // one. The resets come before the scene loads, because clearing the events later would also
    // drop handlers the new scene had added.
    PlayerOptions::ResetForNewProcess();
    GameManager::ResetForNewProcess();
    MenuStateHandler::ResetForNewProcess();
    OverworldManager::ResetForNewProcess();
    OverworldCollectionscript::ResetForNewProcess();
    LevelSelector::ResetForNewProcess();
    StockFishAIController::ResetForNewProcess();
    MainThreadDispatcher::Clear();
    PuzzleSelectionManager::APuzzleWasSolved.Clear();
    CollectUnlockPoints::UnlockPointsCollected.Clear();
    Localization::ReadTables();
    Localization::SetLanguage("English");
    RegisterAllScenes(driver.runtime());
  }

  // Runs before the fixture's members are destroyed, so the searches are stopped while the runtime
  // still exists.
  void TearDown() override { StockFishAIController::StopSearches(); }

  // Runs the scene until `done` holds; while the engine thinks the game clock stands still.
  template <class Done>
  bool RunWithEngineUntil(Done done, double maxGameSeconds) {
    // Two limits apply: one in game seconds, one of 60 real seconds counted from the call, not per
    // search. With maxGameSeconds 5 the scene gets about 300 frames, however long the engine
    // thinks.
    const double until = driver.Now() + maxGameSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (StockFishAIController::RunningSearches() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (driver.Now() > until) return false;
      driver.Step();
    }
    return true;
  }
  // A move as a player makes it on the map's board: taps through the camera and the colliders.
  void TapSquare(BoardPosition square) {
    // The ASSERT lines leave only this helper, not the calling test.
    GameManager* gm = FindObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->GetBoard()) << "no board on the map";
    Tile* tile = nullptr;
    for (Tile* t : gm->GetBoard()->Tiles())
      if (t->NumberOnBoard == square) tile = t;
    ASSERT_NE(tile, nullptr);
    input.TapWorld(tile->transform()->Position());
    driver.Step();
  }
  // Each tap runs a frame of its own. The method returns after the third without waiting for the
  // move to finish playing.
  void PlayMove(BoardPosition from, BoardPosition to) {
    TapSquare(from);
    TapSquare(to);
    TapSquare(to);
  }

  void Press(const std::string& name) {
    RectTransform* rect = Named<RectTransform>(name);
    ASSERT_NE(rect, nullptr) << name;
    input.Tap(rect->ScreenRect().Center());
    driver.Step();
  }
  // The tap lands beside the flag's origin by an offset that grows with its scale: a flag at (3,
  // 1) with scale 2 is tapped at (2.56, 1.8).
  void TapFlag(const std::string& map) {
    Transform* flag = MapOf(map)->LevelSelector->transform();
    Vec3 p = flag->Position();
    Vec3 s = flag->LossyScale();
    input.TapWorld({p.x - 0.22f * s.x, p.y + 0.4f * s.y, 0});
    driver.Step();
  }
  // i counts from 0 and must be below the number of buttons in the grid.
  void PressPuzzle(PuzzleSelectionManager* grid, int i) {
    input.TapWorld(grid->Buttons()[static_cast<std::size_t>(i)]->transform()->Position());
    driver.Step();
  }
  // What the match controller tells everyone when the computer side has no move left.
  void ComputerLoses() {
    // No match is played: a new non-human Player is handed to the event as the loser.
    Player* computer = GameObject::Create("Computer")->AddComponent<Player>();
    computer->SetIsHuman(false);
    GameManager::GameEnded.Raise(computer);
  }

  // Gives null both when no object has the name and when the object lacks a T.
  template <class T>
  T* Named(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  GameObject* WorldObject(const std::string& name) { return driver.runtime().FindObjectByName("World " + name); }
  Map* MapOf(const std::string& name) { return Named<Map>("Map " + name); }
  PuzzleSelectionManager* GridOf(const std::string& map) {
    return MapOf(map)->GetComponentInChildren<PuzzleSelectionManager>(true);
  }
  std::string StateName() const { return MenuStateHandler::CurrentState() ? MenuStateHandler::CurrentState()->Name() : ""; }
  // Both the controller's state and its content must agree: for "X" the object "X panel" has to be
  // active too, so an open flag with hidden content counts as closed.
  bool PanelOpen(const std::string& name) {
    auto* c = Named<MenuController>(name);
    GameObject* content = driver.runtime().FindObjectByName(name + " panel");
    return c && c->IsOpen() && content && content->ActiveInHierarchy();
  }
  // Draws first without stepping the game, so the picture shows the state at the moment of the
  // call.
  void Shot(const std::string& file) {
    renderer->DrawFrame();
    renderer->Capture()->SavePng(OutputDir("overworld") / file);
  }

  std::vector<std::unique_ptr<Puzzle>> records;  // outlive the scene that may point at them
  // Declared before driver, so it is built earlier and destroyed later than the runtime.
  ScopedPreferenceStore store;
  FrameDriver driver{1.0 / 60.0};
  // Keeps a pointer into driver, so it has to be declared after it.
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(1280, 720);
};

}  // namespace rb::testing
