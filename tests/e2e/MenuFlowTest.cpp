// From the main menu through the set-up screen into a match against the computer and back,
// in the real scenes with the real engine, tapped as a player taps, with pictures of each
// screen. Game time stands still while the engine thinks.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "menus/IngameMenu.h"
#include "overworld/Map.h"
#include "overworld/MapMenu.h"
#include "overworld/WorldContent.h"
#include "e2e/PlayWorldWithEngine.h"
#include "engine/OpponentNames.h"
#include "settings/PreferenceKeys.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/ui/Selectable.h"

namespace rb::testing {
namespace {

using namespace std::chrono_literals;

// Plays the menus and the match by taps in the loaded scenes: each test opens a scene, follows
// buttons with PressAndArrive and checks what the next scene shows. EnterMatch has to come before
// NextTurn and PersonMoves, since it makes the shared journal listen and finds the GameManager.
// The journal is the tests' record of the match, and NextTurn waits until one of its counts grows.
// Engine searches take real time while game time moves with the driver's steps, so waiting for a
// turn needs a limit of each kind.
class MenuFlow : public PlayWorldWithEngine {
 public:
  void SetUp() override {
    PlayWorldWithEngine::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to ask before it
    // goes on.
    if (IsSkipped()) return;
    // The set-up is shared by the tests of the program, and several of them write a fen into it;
    // without the reset the next match would begin from the last test's position.
    PlaySetup::Current() = PlaySetup{};
    journal = std::make_unique<MatchJournal>();
  }

  void OpenScene(const std::string& name) {
    driver.runtime().LoadSceneNow(name);
    driver.RunFor(0.5);  // past the screen's opening
  }
  // A press that loads another scene: the new one is there after the frame.
  void PressAndArrive(const std::string& button, const std::string& scene, double seconds = 0.1) {
    Press(button);
    // The limit is game time: with the default of 0.1 the new scene has 1.6 seconds to become
    // active.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.runtime().ActiveSceneName() == scene; }, seconds + 1.5))
        << button << " did not lead to " << scene;
  }
  // In the match: runs until the turn or the match ends; the clock waits while the engine thinks.
  bool NextTurn(double maxGameSeconds = 15) {
    // The counts are taken on entry, so what was recorded before the call does not end the wait.
    // Callers that loop look at journal->ended first.
    const std::size_t rounds = journal->rounds.size(), ended = journal->ended.size();
    const double until = driver.Now() + maxGameSeconds;
    // The wall-clock limit is set once per call and shared by all searches that run during it.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (journal->rounds.size() == rounds && journal->ended.size() == ended) {
      // Sleeping without a step keeps driver.Now() where it is, so a long search uses up none of
      // maxGameSeconds. Once no search runs, the steps resume and the answer can be played.
      if (StockFishAIController::RunningSearches() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        continue;
      }
      if (driver.Now() > until) return false;
      driver.Step();
    }
    return true;
  }
  void EnterMatch() {
    // Listening begins before the wait, so that events during the start of the match and the fade
    // are recorded too.
    journal->Listen();
    ASSERT_TRUE(driver.RunUntil([] { return GameManager::ActivePlayer() != nullptr; }, 2.0));
    gm = FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    driver.RunFor(1.0);  // past the opening fade
  }
  // The person's move: the first of `line` that is legal now, else the first legal one.
  void PersonMoves(std::vector<std::pair<const char*, const char*>>& line) {
    // Entries passed over are dropped together with the one played. If a2-a3 is not legal but
    // a3-a4 is, both leave the line and h2-h3 stays for the next turn.
    for (auto it = line.begin(); it != line.end(); ++it) {
      auto targets = board()->GetMoveableFields(Sq(it->first));
      if (targets && std::find(targets->begin(), targets->end(), Sq(it->second)) != targets->end()) {
        // The squares are copied out first because the erase invalidates the iterator.
        auto [from, to] = *it;
        line.erase(line.begin(), it + 1);
        Play(from, to);
        return;
      }
    }
    for (Tile* tile : board()->Tiles()) {
      if (tile->ActualState != TileStates::Selectable) continue;
      auto targets = board()->GetMoveableFields(tile->NumberOnBoard);
      if (!targets || targets->empty()) continue;
      input.TapWorld(tile->transform()->Position());
      driver.Step();
      for (int i = 0; i < 2; ++i) {
        input.TapWorld(TileAt(targets->front())->transform()->Position());
        driver.Step();
      }
      return;
    }
    // Reached when no selectable tile has a target. The caller asks for a move only while no end
    // is recorded, so a person without a move is an error here.
    FAIL() << "no move for the person although the match goes on";
  }
};

TEST_F(MenuFlow, FromTheMainMenuToTheEndOfAGameAgainstTheComputerAndBack) {
  OpenScene("MainMenu");
  Shot("main-menu.png");
  PressAndArrive("Against the computer", "MatchSetup");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::SinglePlayer);
  driver.RunFor(0.5);
  auto* slider = Named<Slider>("Difficulty slider");
  ASSERT_NE(slider, nullptr);
  for (int level : {0, 57, 100}) {
    slider->SetValue(static_cast<float>(level));
    driver.Step();
    EXPECT_EQ(Named<TextInput>("Name P2")->GetText(), OpponentNames::NameAt(level));
    Shot("setup-computer-" + std::to_string(level) + ".png");
  }
  // The loop left the slider at 100; the match must start with 30, which the opponent's name
  // confirms below.
  slider->SetValue(30);
  // White can only push pawns while Black's rooks look at the back rank: a short game.
  PlaySetup::Current().fen = "3rr1k1/5ppp/8/8/8/8/P4PPP/6K1 w - - 0 1";
  PressAndArrive("Start", "PlayScene");
  EnterMatch();
  ASSERT_TRUE(gm->Player1()->IsHuman());
  ASSERT_FALSE(gm->Player2()->IsHuman());
  EXPECT_EQ(gm->Player2()->PlayerName(), OpponentNames::NameAt(30));
  std::vector<std::pair<const char*, const char*>> line = {{"a2", "a3"}, {"a3", "a4"}, {"h2", "h3"}};
  for (int ply = 0; ply < 80 && journal->ended.empty(); ++ply) {
    if (GameManager::ActivePlayer()->IsHuman()) {
      // Caps the length of the game: with White on the even plies the surrender comes at ply 62,
      // well before the loop's limit of 80. The break skips NextTurn, so the end must be in the
      // journal as soon as the press returns.
      if (ply > 60) {
        Press("Surrender");
        break;
      }
      PersonMoves(line);
    }
    ASSERT_TRUE(NextTurn()) << "ply " << ply;
  }
  ASSERT_EQ(journal->ended.size(), 1u);
  driver.RunFor(1.5);
  EXPECT_TRUE(PanelOpen("Game over"));
  Shot("single-player-end.png");
  PressAndArrive("Game over main menu", "MainMenu");
}

TEST_F(MenuFlow, TheTwoPlayerSetUpShowsNoComputerAndKeepsBothNames) {
  for (int level : {0, 57, 100}) {
    // The last round stores 100 and leaves its set-up screen open. The names below are typed into
    // that screen, and the final check expects the 100 unchanged.
    Preferences::Set(keys::Difficulty, level);
    OpenScene("MainMenu");
    PressAndArrive("Two players", "MatchSetup");
    driver.RunFor(0.5);
    EXPECT_FALSE(driver.runtime().FindObjectByName("Difficulty area")->ActiveSelf());
    EXPECT_TRUE(driver.runtime().FindObjectByName("Name feather")->ActiveSelf());
    Shot("setup-two-players-" + std::to_string(level) + ".png");
  }
  EXPECT_EQ(Named<TextInput>("Name P2")->characterLimit, PlayerOptions::kMaxNameLength) << "names keep their limit";
  Named<TextInput>("Name P1")->SetText("Ada");
  Named<TextInput>("Name P2")->SetText("Bo");
  PressAndArrive("Start", "PlayScene");
  EnterMatch();
  EXPECT_TRUE(gm->Player2()->IsHuman());
  EXPECT_EQ(gm->Player2()->PlayerName(), "Bo");
  EXPECT_EQ(Preferences::Get(keys::Difficulty), 100) << "a two-player start leaves the level alone";
}

TEST_F(MenuFlow, PuzzlesOpenTheOverworld) {
  OpenScene("MainMenu");
  PressAndArrive("Puzzles", "Overworld");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
}

// The set-up screen's battlefields are the maps of the worlds, stepped through with the arrows;
// the tutorial's training room is a lesson, not a battlefield.
TEST_F(MenuFlow, TheSetUpScreensArrowsStepThroughEveryMapOfTheWorldsButNotTheTrainingRoom) {
  OpenScene("MainMenu");
  PressAndArrive("Against the computer", "MatchSetup");
  driver.RunFor(0.5);
  auto* chooser = FindObjectOfType<MapMenu>();
  ASSERT_NE(chooser, nullptr);
  const WorldCollectionContent& shipped = WorldCollectionContent::Load("Overworld/Worlds/Overworld");
  std::set<std::string> expected;
  for (const WorldContent& world : shipped.Worlds)
    for (const MapContent& m : world.Maps) expected.insert(m.Name);
  std::set<std::string> offered;
  // One press for each entry of the list makes a full round. Collecting the names in a set makes
  // the starting map and the order irrelevant, while the comparison still finds a missing or an
  // extra map.
  for (std::size_t i = 0; i < chooser->_mapList.size(); ++i) {
    ASSERT_NE(chooser->CurrentMap(), nullptr);
    offered.insert(chooser->CurrentMap()->Name);
    EXPECT_NE(Named<Text>("Map name")->text.find(chooser->CurrentMap()->Name), std::string::npos);
    Press("Next map");
    driver.Step();
  }
  EXPECT_EQ(offered, expected);
  for (const MapContent& m : shipped.Tutorial.Maps) EXPECT_EQ(offered.count(m.Name), 0u) << m.Name;
}

TEST_F(MenuFlow, BackClosesTheSetUpScreenAndReturnsToTheMainMenu) {
  OpenScene("MainMenu");
  PressAndArrive("Against the computer", "MatchSetup");
  driver.RunFor(0.5);
  Press("Back");
  // Together with the 0.3 seconds allowed below, this pins the change of scene to roughly 0.9 to
  // 1.2 seconds after the press.
  driver.RunFor(0.9);
  EXPECT_EQ(driver.runtime().ActiveSceneName(), "MatchSetup") << "the closing animation plays for a second";
  EXPECT_LT(FindObjectOfType<CanvasGroup>()->alpha, 0.5f);
  ASSERT_TRUE(driver.RunUntil([&] { return driver.runtime().ActiveSceneName() == "MainMenu"; }, 0.3));
}

TEST_F(MenuFlow, TheComputersCaptureMidMove) {
  Preferences::Set(keys::Difficulty, 60);
  PlayerOptions::SetChosenGameMode(GameModes::SinglePlayer);
  PlaySetup::Current().fen = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  OpenScene("PlayScene");
  EnterMatch();
  // The way d1-e2-f3-g4 is open because the e-pawn stands on e4. Black's pawn has left d7, so the
  // bishop on c8 sees g4 through d7, e6 and f5.
  Play("d1", "g4");  // the queen walks into the bishop's line
  ASSERT_TRUE(NextTurn());
  // NextTurn returned at the end of White's turn, when the search may not have begun. Without this
  // wait the loop below could find no search running and pass too early.
  ASSERT_TRUE(driver.RunUntil([&] { return journal->moves.size() >= 2 || StockFishAIController::RunningSearches() > 0; }, 2));
  while (StockFishAIController::RunningSearches() > 0) std::this_thread::sleep_for(1ms);
  // Steps are needed after the search, since its answer reaches the board in game time. Entry 0 is
  // the queen's move, entry 1 the reply.
  ASSERT_TRUE(driver.RunUntil([&] { return journal->moves.size() >= 2; }, 3));
  EXPECT_EQ(journal->moves[1].to, Sq("g4")) << "the computer takes the queen";
  // The bishop walks into range, shoots, the queen recoils and falls.
  for (int i = 1; i <= 3; ++i) {
    driver.RunFor(0.7);
    Shot("computer-capture-" + std::to_string(i) + ".png");
  }
}

TEST_F(MenuFlow, LeavingTheMatchWhileTheComputerThinks) {
  Preferences::Set(keys::Difficulty, 100);
  PlayerOptions::SetChosenGameMode(GameModes::SinglePlayer);
  PlaySetup::Current().fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";  // the computer opens
  OpenScene("PlayScene");
  EnterMatch();
  ASSERT_EQ(StockFishAIController::RunningSearches(), 1);
  auto* surrender = Named<Button>("Surrender");
  ASSERT_NE(surrender, nullptr);
  EXPECT_FALSE(surrender->IsInteractable()) << "no surrender on the computer's turn";
  // Calls the method directly, past the disabled button: it has to refuse by itself on the
  // computer's turn.
  FindObjectOfType<IngameMenu>()->Surrender();
  EXPECT_TRUE(journal->ended.empty());
  PressAndArrive("Main menu", "MainMenu");
  // The search outlives the scene that asked for it. Waiting for its end and then running frames
  // gives a late answer every chance to arrive, so the empty journal and queue below mean
  // something.
  StockFishAIController::WaitForSearches();
  driver.RunFor(1.5);
  EXPECT_TRUE(journal->moves.empty());
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0);
}

TEST_F(MenuFlow, ASimulationStartsItsNextMatchByItself) {
  Preferences::Set(keys::Difficulty, 60);
  PlayerOptions::SetChosenGameMode(GameModes::Simulation);
  PlaySetup::Current().fen = "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1";
  OpenScene("PlayScene");
  EnterMatch();
  // Nothing is pressed between the matches, so a second recorded end shows that another match
  // began by itself. The 20 seconds per turn also have to cover the change from one match to the
  // next.
  for (int ply = 0; ply < 400 && journal->ended.size() < 2; ++ply) ASSERT_TRUE(NextTurn(20)) << "ply " << ply;
  EXPECT_EQ(journal->ended.size(), 2u);
}

}  // namespace
}  // namespace rb::testing
