// The "Overworld" scene with the shipped worlds, driven through the real pointer path on the
// deterministic clock: the title, the worlds and their arrows, focusing a map, the unlocking
// of maps and the big star, a match on a map. Pictures land in test-output/overworld/.
//
// Puzzles and "Vs AI" matches are played against the real engine (skipped without it).
#include <gtest/gtest.h>

#include <memory>

#include "e2e/OverworldWorld.h"
#include "engine/StockfishDemo.h"
#include "menus/GameModeSelection.h"
#include "scenes/overworld/FigureMakesWayForGrids.h"
#include "scenes/overworld/OverworldSceneContent.h"

namespace rb::testing {
namespace {

// Starts from an empty store, so no star is earned yet and the first map is the only one of its
// world expected to be open. The title panel is checked before the mode button is pressed, because
// that press leads away from it.
TEST_F(OverworldWorld, TheTitleLeadsIntoTheFirstWorldWithItsFirstMapOpenAndTheOthersLocked) {
  Shot("title.png");
  EXPECT_TRUE(PanelOpen("Title"));
  Press("ModePuzzles");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "OverworldState");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Green Marches");
  EXPECT_EQ(Named<Text>("World name")->text, "Green Marches");
  EXPECT_EQ(Named<Text>("Stars")->text, "0");
  EXPECT_TRUE(MapOf("Millbrook")->IsUnlocked);
  for (const char* locked : {"Old Bridge", "Shepherd's Hill", "Castle Road", "Kingsgate"}) EXPECT_FALSE(MapOf(locked)->IsUnlocked) << locked;
  Shot("world-1-overview.png");
}

// Follows one visit to a map from the overview and back. State, chosen map and live camera must
// agree while it is focused, and leaving must undo the first two.
TEST_F(OverworldWorld, FocusingAMapBlendsToItsCloseUpAndShowsItsGridOfNine) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(PlayerOptions::ChosenMap(), MapOf("Millbrook"));
  EXPECT_EQ(VirtualCamera::Live(), MapOf("Millbrook")->LevelCam.get());
  auto* grid = GridOf("Millbrook");
  ASSERT_EQ(grid->Buttons().size(), 9u);
  EXPECT_TRUE(grid->Buttons()[0]->IsUnlocked);
  EXPECT_FALSE(grid->Buttons()[1]->IsUnlocked);
  // Nothing of the landscape (wandering figures, people, their markers) is drawn over the grid.
  Transform* gridRoot = grid->transform()->Parent()->Parent();
  // The grid's root is tested before the world in the loop below, so a renderer that sits under
  // both counts as part of the grid and not as landscape.
  Transform* world = WorldObject("Green Marches")->transform();
  // Positions in the draw order, where a later renderer paints over an earlier one; -1 means none
  // was met. With landscape at 0 to 40 and the grid from 41 on, 40 < 41 passes, while a single
  // figure at 45 fails and is named by drawnLast.
  int lastOfLandscape = -1, firstOfGrid = -1, index = 0;
  std::string drawnLast;
  for (Renderer2D* r : SceneRenderer::DrawOrder()) {
    if (r->transform()->IsChildOf(gridRoot)) {
      if (firstOfGrid < 0) firstOfGrid = index;
    } else if (r->transform()->IsChildOf(world)) {
      lastOfLandscape = index;
      drawnLast = r->gameObject()->name();
    }
    ++index;
  }
  // Tells a grid that is not drawn at all (still -1) apart from one drawn in the wrong order,
  // which is what the next check reports.
  ASSERT_GE(firstOfGrid, 0);
  EXPECT_LT(lastOfLandscape, firstOfGrid) << drawnLast << " is drawn over the grid";
  Shot("map-focused.png");
  Press("Leave map");
  driver.RunFor(1.6);
  EXPECT_EQ(StateName(), "OverworldState");
  // Leaving has to clear the chosen map as well as the state, so that the overview does not keep
  // the last visited map as chosen.
  EXPECT_EQ(PlayerOptions::ChosenMap(), nullptr);
}

// Checks the fade at three moments: no grid shown, the figure standing on a grid, and the grid
// gone again.
TEST_F(OverworldWorld, AWanderingFigureFadesWhileItStandsOnAFocusedMapsGridAndComesBackAfterwards) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  GameObject* wanderer = driver.runtime().FindObjectByName("Wanderer 1");
  ASSERT_NE(wanderer, nullptr);
  auto* way = wanderer->GetComponent<overworld_scene::FigureMakesWayForGrids>();
  ASSERT_NE(way, nullptr);
  ASSERT_TRUE(way->body);
  EXPECT_FALSE(way->OverAGrid()) << "no grid in the overview";
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  // The figure is placed on the grid by hand, since waiting for it to wander there would make the
  // test depend on its route.
  wanderer->transform()->SetPosition(GridOf("Millbrook")->transform()->Position());
  driver.RunFor(0.3);
  EXPECT_TRUE(way->OverAGrid());
  // The comparison is exact on purpose: within the 0.3 s the fade must have arrived at 0, not
  // merely come close. The return to 1 below is held to the same rule.
  EXPECT_EQ(way->body->GetColor().a, 0.0f) << "faded out on the grid";
  Press("Leave map");
  driver.RunFor(1.6);
  EXPECT_EQ(way->body->GetColor().a, 1.0f) << "back once the grid is gone";
}

TEST_F(OverworldWorld, AVillageOpensItsMapLikeTheFlagButNotWhileTheMapIsLocked) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  // Looks up the village under its map's own transform, so the same child name serves for
  // different maps.
  auto village = [&](const std::string& map) { return MapOf(map)->transform()->Find("Village")->Position(); };
  // The locked village is tapped first, while no map is chosen. After a successful visit to
  // Millbrook, an unchanged state would no longer show that this tap did nothing.
  input.TapWorld(village("Old Bridge"));
  driver.RunFor(1.6);
  EXPECT_EQ(StateName(), "OverworldState");
  EXPECT_EQ(PlayerOptions::ChosenMap(), nullptr);
  input.TapWorld(village("Millbrook"));
  driver.RunFor(1.6);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(PlayerOptions::ChosenMap(), MapOf("Millbrook"));
}

TEST_F(OverworldWorld, TheFirstPuzzleIsSolvedByTappingItsLineAgainstTheEngineAndOpensTheNextButton) {
  if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
  // Collects warnings from here to the end of the test, so the count in the last line covers the
  // whole match, including the engine's search after the mate.
  ScopedLogCapture log(LogLevel::Warning);
  Press("ModePuzzles");
  driver.RunFor(0.5);
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  auto* grid = GridOf("Millbrook");
  Puzzle* first = grid->Buttons()[0]->Puzzle.get();
  ASSERT_NE(first, nullptr);
  // line[0] is the defender's recorded move and line[1] the mate the person plays. The size is
  // asserted next because line[1] is indexed further down.
  std::vector<Move> line = first->GetMoves();
  ASSERT_EQ(line.size(), 2u) << "a mate in 1: the defender's move, then the mate";

  PressPuzzle(grid, 0);
  driver.RunFor(0.1);
  ASSERT_EQ(StateName(), "IngameState");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
  EXPECT_EQ(PlayerOptions::Difficulty(), 100) << "the engine defends a puzzle at its best";
  EXPECT_EQ(PlayerOptions::MaxRounds(), first->MaxRounds());
  auto* engine = FindObjectOfType<StockFishAIController>();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(engine->IsHuman());
  // The engine must hold the second team of the record; otherwise the person would be given the
  // defender's side and line[1] would not be theirs to play.
  EXPECT_EQ(engine->ChoosenTeam.get(), first->PiecesP2) << "the computer plays the record's second team";

  // The recorded first move is the defender's; then the person's turn comes.
  ASSERT_TRUE(RunWithEngineUntil([] { return GameManager::ActivePlayer() && GameManager::ActivePlayer()->IsHuman(); }, 10));
  driver.RunFor(0.3);
  Shot("puzzle-on-map.png");
  PlayMove(line[1].From, line[1].To);
  ASSERT_TRUE(RunWithEngineUntil([&] { return StateName() == "GameOverState"; }, 15)) << StateName();

  EXPECT_TRUE(first->IsSolved());
  EXPECT_EQ(Preferences::Get(keys::PuzzleResult(first->Identifier)), keys::kSolvedPuzzle);
  EXPECT_EQ(Named<Text>("Stars")->text, "1");
  // The division is in whole numbers: 2*2/3 is 1, and 1 more makes 2.
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 2) << "a mate in 1 is a line of m = 2: m*m/3+1";
  driver.RunFor(1.5);
  Shot("big-star-after-a-puzzle.png");
  driver.RunFor(3.0);
  // The total is already right at the end of the match, but the label is read only after another
  // 4.5 s, which leaves the big star time to show the points.
  EXPECT_EQ(Named<Text>("Unlock points")->text, "2");

  Press("Back to the map");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  // Read after the return to the map, with only one puzzle solved: the unlocking must move on by
  // one button, so the third stays shut.
  EXPECT_TRUE(grid->Buttons()[1]->IsUnlocked) << "the second puzzle opens once the first is solved";
  EXPECT_FALSE(grid->Buttons()[2]->IsUnlocked);
  EXPECT_EQ(log.Count("plays nothing"), 0) << "the mated side's search is no missed turn";
}

TEST_F(OverworldWorld, SolvingSixPuzzlesCountsStarsAndPointsAndOpensTheSecondMapWhenTheMapIsLeft) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  auto* grid = GridOf("Millbrook");
  // Six solves told as the match controller tells the computer's defeat (one is played above).
  for (int i = 0; i < 6; ++i) {
    // ComputerLoses names no puzzle, so the one to be credited has to be chosen before each defeat
    // is told.
    PlayerOptions::SetChosenPuzzle(grid->Buttons()[static_cast<std::size_t>(i)]->Puzzle.get());
    ComputerLoses();
    driver.Step();
  }
  EXPECT_EQ(Named<Text>("Stars")->text, "6");
  // Six puzzles at 2 points each make 12, while the star label counts puzzles and shows 6.
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 12) << "a mate in 1 earns 2";
  driver.RunFor(1.5);
  Shot("big-star-counting.png");
  EXPECT_FALSE(MapOf("Old Bridge")->IsUnlocked) << "not before the map is left";
  Press("Leave map");
  // Checked straight after the press, before more time runs: the map opens on leaving, not at the
  // end of the camera's way back or of the counting.
  EXPECT_TRUE(MapOf("Old Bridge")->IsUnlocked);
  driver.RunFor(6.0);
  EXPECT_EQ(Named<Text>("Unlock points")->text, "12");
}

// The map's set-up starts from the opening; a person cannot force a mate there against the
// engine in a test, so the set-up is given a back-rank position with the same record otherwise.
TEST_F(OverworldWorld, AVsAIMatchWonOnTheMapEarnsItsDifficultyAndTheSetUpsFirstWin) {
  if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
  Press("ModeVsAI");  // a fresh store shows the tutorial under the title, which plays at level 0 until it is left
  // Has to follow the mode button, because leaving the tutorial is what ends its level 0. The
  // value is also the larger part of the points expected at the end.
  PlayerOptions::SetDifficulty(2);  // thinks 0.1 s a move
  driver.RunFor(0.5);
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  auto* grid = GridOf("Millbrook");
  ASSERT_EQ(grid->Buttons().size(), 1u) << "one match button against the computer";
  Puzzle* setUp = grid->Buttons()[0]->Puzzle.get();
  ASSERT_NE(setUp, nullptr);
  ASSERT_FALSE(setUp->IsPuzzle);
  // The change is made to a copy, so the record the button came with keeps its opening position.
  // The fixture's records list owns the copy and keeps it alive while the button and the match
  // refer to it.
  records.push_back(std::make_unique<Puzzle>(*setUp));
  Puzzle* backRank = records.back().get();
  // White, to move, has a rook on a1 and its king on g1; Black's king on g8 is shut in by its own
  // pawns on f7, g7 and h7. Rook a1 to a8 is therefore mate in one move.
  backRank->FEN = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
  // The button must hold the new record before it is pressed, since the press starts the match
  // from it.
  grid->Buttons()[0]->Puzzle = backRank;

  PressPuzzle(grid, 0);
  driver.RunFor(0.1);
  ASSERT_EQ(StateName(), "IngameState");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::SinglePlayer);
  EXPECT_EQ(PlayerOptions::Difficulty(), 2) << "a match keeps the chosen level";
  ASSERT_NE(FindObjectOfType<StockFishAIController>(), nullptr);
  ASSERT_TRUE(RunWithEngineUntil([] { return GameManager::ActivePlayer() && GameManager::ActivePlayer()->IsHuman(); }, 5));
  PlayMove(Puzzle::GetVector2FromClassicNotation("a1"), Puzzle::GetVector2FromClassicNotation("a8"));
  ASSERT_TRUE(RunWithEngineUntil([&] { return StateName() == "GameOverState"; }, 15)) << StateName();
  driver.RunFor(1.0);

  EXPECT_TRUE(backRank->IsSolved()) << "the map's set-up counts as won";
  // Level 2 gives 2 points and the first win of this set-up 1 more, so 3 in all. Without the first
  // win it would be 2.
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 2 + 1) << "the difficulty, and 1 for the set-up's first win";
  Press("Back to the map");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
}

// Green Marches is the first world, so one step back lands on the last and one step forward from
// there returns to the first. A locked world can still be selected; its label then shows the
// requirement in place of the name.
TEST_F(OverworldWorld, TheArrowsWrapAroundBothWaysAndALockedWorldSaysWhatItNeeds) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  Press("Previous world");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Mirewood");
  EXPECT_EQ(Named<Text>("World name")->text, "Locked(240)");
  driver.RunFor(12.0);  // the music has changed to the swamp's
  Shot("world-3-locked.png");
  Press("Next world");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Green Marches");
  Press("Next world");
  EXPECT_EQ(Named<Text>("World name")->text, "Locked(60)");
  driver.RunFor(1.0);
  Shot("world-2-locked.png");
}

TEST_F(OverworldWorld, TheTutorialShowsOnlyTheTrainingGrounds) {
  Press("ModeTutorial");
  driver.RunFor(1.0);
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Training Grounds");
  // The selected name alone would not show that the landscapes were exchanged, so the world
  // objects themselves are checked: one active, the other not.
  EXPECT_TRUE(WorldObject("Training Grounds")->ActiveSelf());
  EXPECT_FALSE(WorldObject("Green Marches")->ActiveSelf());
  Shot("tutorial.png");
}

// The mode bar's tutorial rests on the overview; its world arrows used to step out of the tutorial
// into a world whose flags ignore every click while the mode is still the tutorial.
TEST_F(OverworldWorld, TheModeBarsTutorialHasNoWorldArrows) {
  Press("ModePuzzles");
  driver.RunFor(0.5);
  // Looked up while the arrows are shown and kept, so the same object can be checked when it is
  // hidden and when it returns.
  GameObject* arrows = driver.runtime().FindObjectByName("World arrows");
  ASSERT_NE(arrows, nullptr);
  EXPECT_TRUE(arrows->ActiveInHierarchy());
  // Finds a button by its mode and skips those not on screen, as more than one button may stand
  // for a mode. It returns after the first tap, so the line behind the loop is reached only when
  // nothing was tapped.
  auto tap = [&](GameModesOverworld mode) {
    for (GameModeSelection* b : FindObjectsOfType<GameModeSelection>())
      if (b->MyGameMode == mode && b->gameObject()->ActiveInHierarchy()) {
        input.Tap(b->GetComponent<RectTransform>()->ScreenRect().Center());
        driver.Step();
        return;
      }
    ADD_FAILURE() << "no mode button shown for mode " << static_cast<int>(mode);
  };
  tap(GameModesOverworld::Tutorial);
  driver.RunFor(0.5);
  ASSERT_EQ(StateName(), "OverworldState");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Training Grounds");
  EXPECT_FALSE(arrows->ActiveInHierarchy()) << "no world arrows in the tutorial";
  Shot("tutorial-from-the-mode-bar.png");
  // Going back to the puzzles must restore both the arrows and a world they belong to, so the
  // tutorial may not stay selected.
  tap(GameModesOverworld::Puzzle);
  driver.RunFor(0.5);
  EXPECT_TRUE(arrows->ActiveInHierarchy());
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Green Marches");
}

// Needs no engine: both sides are people, and giving up ends the match without a move being
// played.
TEST_F(OverworldWorld, ATwoPlayerMatchIsPlayedOnTheMapAndLeadsBackToIt) {
  Press("ModeLocal");
  driver.RunFor(0.5);
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  auto* grid = GridOf("Millbrook");
  ASSERT_EQ(grid->Buttons().size(), 1u) << "one match button in the two-player mode";
  PressPuzzle(grid, 0);
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "IngameState");
  GameManager* gm = FindObjectOfType<GameManager>();
  ASSERT_NE(gm->GetBoard(), nullptr);
  // The board has to stand exactly where the map's level selector is, which is also why the grid
  // is expected to be hidden.
  EXPECT_EQ(gm->GetBoard()->transform()->Position(), MapOf("Millbrook")->LevelSelector->transform()->Position());
  EXPECT_FALSE(grid->gameObject()->ActiveInHierarchy()) << "the grid gives way to the board";
  Shot("match-on-map.png");
  Press("Surrender");
  driver.RunFor(0.6);
  Press("Yes");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "GameOverState");
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 0) << "a two-player match earns nothing";
  Press("Back to the map");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  // The manager outlives the match and only its board is gone, so the pointer fetched during the
  // match is still used here.
  EXPECT_EQ(gm->GetBoard(), nullptr);
  EXPECT_TRUE(grid->gameObject()->ActiveInHierarchy());
}

}  // namespace
}  // namespace rb::testing

namespace rb::testing {
namespace {

TEST_F(OverworldWorld, TheSignpostOpensOnceKingsgatesLastPuzzleIsSolvedAndTravelsToTheFrontierAndBack) {
  GameObject* signpost = Named<Transform>("Signpost") ? driver.runtime().FindObjectByName("Signpost") : nullptr;
  ASSERT_NE(signpost, nullptr);
  Press("ModePuzzles");
  driver.RunFor(0.5);
  EXPECT_FALSE(signpost->ActiveSelf()) << "not before 01_05_09 is solved";
  // The result is stored before the event is raised, so whoever hears the event already finds the
  // puzzle solved in the store. The other way round, the signpost could look too early and stay
  // hidden.
  Preferences::Set(keys::PuzzleResult("01_05_09"), keys::kSolvedPuzzle);
  PuzzleSelectionManager::APuzzleWasSolved.Raise(Resources::Load<Puzzle>("Puzzles/World_01/01_05_09"));
  ASSERT_TRUE(signpost->ActiveSelf());
  input.TapWorld(signpost->transform()->Position());
  driver.Step();
  EXPECT_TRUE(driver.runtime().FindObjectByName("Travel dialog")->ActiveSelf());
  // A language switch while it is open rewrites the page on screen and the buttons.
  const std::string english = Named<Text>("Travel text")->text;
  // No step is run between the switch and the checks, so the open dialog must rewrite its texts
  // within this call.
  Localization::SetLanguage("German");
  EXPECT_NE(Named<Text>("Travel text")->text, english);
  EXPECT_EQ(Named<Transform>("Travel next")->GetComponentInChildren<Text>()->text, "Weiter");
  Localization::SetLanguage("English");
  // Switching back must bring the very same page again, which shows that a language change does
  // not turn the page.
  EXPECT_EQ(Named<Text>("Travel text")->text, english);
  Press("Travel next");
  Press("Travel next");
  driver.RunFor(0.2);
  Shot("travel-dialog.png");
  Press("Travel go");
  driver.RunFor(1.0);
  EXPECT_EQ(driver.runtime().ActiveSceneName(), "Frontier");
  EXPECT_EQ(StateName(), "OverworldState") << "a scene travelled to opens on its landscape";
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "The Frontier");
  EXPECT_EQ(Preferences::Get(keys::LastPlayedWorld), "Frontier");
  driver.RunFor(1.0);
  Shot("frontier.png");
  // Fetched anew by the same name, because the earlier pointer belongs to the scene that was left.
  GameObject* back = driver.runtime().FindObjectByName("Signpost");
  ASSERT_NE(back, nullptr);
  input.TapWorld(back->transform()->Position());
  driver.Step();
  Press("Travel next");
  // One page further is enough here before the journey can start, while the way out took two.
  Press("Travel go");
  driver.RunFor(1.0);
  EXPECT_EQ(driver.runtime().ActiveSceneName(), "Overworld");
}

}  // namespace
}  // namespace rb::testing

namespace rb::testing {
namespace {

TEST(OverworldSceneContentTest, BrokenEntriesAreRefusedNamingWhatIsWrong) {
  // Each pair is a broken entry and a piece of the message it must cause. Apart from the first,
  // the entries have valid Name, Collection and Music, so reading gets as far as the intended
  // fault, such as a Pause of [3, 2], whose longest time is below its shortest.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Name": "X", "Collection": "C"})", "\"Music\" must be a non-empty text"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Figures": {"Snow": [{"Frames": "f", "Speed": 0, "Pause": [1, 2], "Area": [[0, 0], [1, 1]]}]}})",
       "figure 1 of \"Snow\": \"Speed\" must be a number above 0"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Figures": {"Snow": [{"Frames": "f", "Speed": 1, "Pause": [3, 2], "Area": [[0, 0], [1, 1]]}]}})",
       "\"Pause\" must be [shortest, longest] seconds"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Figures": {"Snow": [{"Frames": "f", "Speed": 1, "Pause": [1, 2], "Area": [[0, 0], [1, 1]], "Colours": [[1, 0, 0]]}]}})",
       "\"Colours\" must be two colours"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Figures": {"Snow": [{"Frames": "f", "Speed": 1, "Pause": [1, 2], "Area": [[0, 0], [1, 1]], "Colours": ["red", "pink"]}]}})",
       "\"Colours\" must be two colours"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Travel": {"To": "Frontier", "World": "W", "Marker": [0, 0], "Pages": []}})",
       "\"Pages\" must be a list of at least one localization key"},
      {R"({"Name": "X", "Collection": "C", "Music": "M", "Travel": {"World": "W", "Marker": [0, 0], "Pages": ["a"]}})",
       "\"Travel\": \"To\" is missing"},
  };
  // The file name and entry number come back in the message as "scene.json, entry 3", which lets
  // an author find the faulty entry.
  AssetSource source{"overworld/scene.json", 3};
  for (auto [json, message] : cases) {
    SCOPED_TRACE(json);
    try {
      OverworldSceneContent::FromJson(nlohmann::json::parse(json), source);
      // Reached only when the reader throws nothing. The failure is recorded without stopping the
      // loop, so the remaining entries are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("scene.json, entry 3"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace rb::testing
