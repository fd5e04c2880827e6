// Puzzle grids: unlocking one after the other, solving at a match's end (once, and never by a
// person losing or a draw), the switch to a single match button, starting a record, and the
// world name label.
#include "match/EngineOpponent.h"
#include "match/MatchWorld.h"
#include "overworld/LevelNameScript.h"
#include "platform/ui/Graphic.h"
#include "overworld/OverworldFixture.h"

namespace rb::testing {
namespace {

using PuzzleSelection = OverworldFixture;

// An engine side that never moves: enough for a match to be set up.
class IdleEngine : public Player, public EngineOpponent {
 public:
  void InitAI(GameManager*) override {}
  void InitAIBoard(float, const std::string&) override {}
};

// Writes the grid as one word per button, in button order: the name of its picture, then "+" when
// its collider is on and it can be clicked, "-" when not. "unlocked+ locked-" is an open button
// followed by a closed one.
std::string Looks(const PuzzleSelectionManager* s) {
  std::string out;
  for (const auto& b : s->Buttons()) {
    out += out.empty() ? "" : " ";
    out += b->GetComponent<SpriteRenderer>()->GetSprite()->name;
    out += b->GetComponent<BoxCollider2D>()->Enabled() ? "+" : "-";
  }
  return out;
}

// Picture and clickability are separate. B can be solved while A before it is not; it then shows
// the solved picture but stays closed.
TEST_F(PuzzleSelection, EachButtonOpensWhenTheOneBeforeIsSolvedASolvedButLockedOneShowsSolved) {
  Puzzle* a = Record("A");
  Puzzle* b = Record("B");
  Puzzle* c = Record("C");
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  WorldParts w = MakeWorld("Green", 0, {{0, {a, b, c}}});
  EXPECT_EQ(Looks(w.maps[0].selection), "unlocked+ locked- locked-") << "none solved: only A";
  Solve(b);
  // Solve has only written to the store, so the grid must be asked to look again.
  w.maps[0].selection->CheckForUnlocked({});
  // Each button looks at its direct neighbour before it and no further: C opens through B although
  // A is still unsolved.
  EXPECT_EQ(Looks(w.maps[0].selection), "unlocked+ solved- unlocked+") << "B solved: A open, B locked, C open";
}

// Three columns, three units apart, centred on the grid's origin. Index i stands at x = (i % 3 -
// 1) * 3 and y = (1 - i / 3) * 3, so index 4 is the centre and index 8 the bottom right at (3,
// -3).
TEST_F(PuzzleSelection, TheGridFollowsTheOrderOfThePuzzlesRowByRowFromTheTopLeft) {
  std::vector<Puzzle*> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back(Record("P" + std::to_string(i)));
  WorldParts w = MakeWorld("Green", 0, {{0, nine}});
  const auto& buttons = w.maps[0].selection->Buttons();
  ASSERT_EQ(buttons.size(), 9u);
  EXPECT_EQ(buttons[0]->transform()->LocalPosition(), (Vec3{-3, 3, 0}));
  EXPECT_EQ(buttons[2]->transform()->LocalPosition(), (Vec3{3, 3, 0}));
  EXPECT_EQ(buttons[4]->transform()->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(buttons[8]->transform()->LocalPosition(), (Vec3{3, -3, 0}));
  EXPECT_EQ(buttons[8]->Puzzle.get(), nine[8]);
}

// Who lost, and what is stored and announced.
struct MatchEnd {
  const char* name;
  // Nobody stands for a draw, which reaches the listeners as a null loser.
  enum Loser { Computer, Person, Nobody } loser;
  bool alreadySolved;
  bool solved;
  int announcements;
};

class PuzzleSelectionAtMatchEnd : public PuzzleSelection, public ::testing::WithParamInterface<MatchEnd> {};

// The selections of both worlds hear the same end of the match. Counting the announcements shows
// that the second one does not repeat what the first has done, and the other world's record must
// stay unsolved.
TEST_P(PuzzleSelectionAtMatchEnd, StoresAndAnnouncesOncePerWonMatch) {
  const MatchEnd& c = GetParam();
  Puzzle* p = Record("01_01_01");
  Puzzle* other = Record("02_01_01");
  // Two worlds' selections listen, as after a world switch.
  MakeWorld("Green", 0, {{0, {p}}});
  MakeWorld("Snow", 0, {{0, {other}}});
  driver.Step();
  // Solved after the worlds are built, so the case does not depend on what the buttons looked like
  // when they were made.
  if (c.alreadySolved) Solve(p);
  std::vector<Puzzle*> heard;
  struct Listener : Trackable {} listener;
  PuzzleSelectionManager::APuzzleWasSolved.Add(&listener, [&](Puzzle* x) { heard.push_back(x); });
  PlayerOptions::SetChosenPuzzle(p);
  // A person as loser covers two cases at once: losing to the computer, and a match between two
  // people, where whoever loses is human.
  EndMatch(c.loser == MatchEnd::Nobody ? nullptr : Side(c.loser == MatchEnd::Person));
  EXPECT_EQ(p->IsSolved(), c.solved);
  EXPECT_EQ(static_cast<int>(heard.size()), c.announcements);
  EXPECT_FALSE(other->IsSolved());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PuzzleSelectionAtMatchEnd,
    ::testing::Values(MatchEnd{"TheComputerLoses", MatchEnd::Computer, false, true, 1},
                      MatchEnd{"APersonLosesAsInEveryTwoPlayerMatch", MatchEnd::Person, false, false, 0},
                      MatchEnd{"ADrawHasNoLoser", MatchEnd::Nobody, false, false, 0},
                      MatchEnd{"AnAlreadySolvedPuzzleRaisesNothing", MatchEnd::Computer, true, true, 0}),
    [](const auto& c) { return std::string(c.param.name); });

// The record is not a puzzle and is in no grid, yet its result is stored all the same. This is
// what lets the first win of a set-up be told from later ones.
TEST_F(PuzzleSelection, AMatchSetUpWonAgainstTheComputerCountsAsSolvedToo) {
  Puzzle* match = Record("01_01_match", 0, /*isPuzzle=*/false);
  MakeWorld("Green", 0, {{0, {Record("a")}}});
  driver.Step();
  ComputerLoses(match);
  EXPECT_TRUE(match->IsSolved());
}

TEST_F(PuzzleSelection, SwitchingFromPuzzlesToSinglePlayerReplacesNineButtonsByOneAndTheFlagPicture) {
  std::vector<Puzzle*> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back(Record("P" + std::to_string(i)));
  Puzzle* match = Record("M", 0, false);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  // Built by hand because MakeWorld has no way to give a map a match.
  GameObject* world = GameObject::Create("Green");
  MapParts m = MakeMap(world->transform(), "Meadow", 0, nine, {}, match);
  driver.Step();
  EXPECT_EQ(m.selection->Buttons().size(), 9u);
  EXPECT_EQ(m.flag->GetComponent<SpriteRenderer>()->GetSprite()->name, "flag 0");
  Solve(nine[0]);
  Solve(nine[1]);
  // Stands for leaving the map. It makes the flag count again, which the two stored results alone
  // do not.
  LevelSelector::LevelDeSelected.Raise();
  EXPECT_EQ(m.flag->GetComponent<SpriteRenderer>()->GetSprite()->name, "flag 2") << "the picture counts the solved";

  // Changing the mode is all the test does here: the grid and the flag must notice it without
  // being called.
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::SinglePlayer);
  driver.Step();  // the old buttons go at the end of the frame
  EXPECT_EQ(m.selection->Buttons().size(), 1u);
  // Counts the child objects as well as the list, so old buttons that were dropped from the list
  // but left in the scene would show.
  EXPECT_EQ(m.selection->transform()->ChildCount(), 1);
  EXPECT_EQ(m.selection->Buttons()[0]->Puzzle.get(), match);
  EXPECT_TRUE(m.selection->Buttons()[0]->IsUnlocked);
  EXPECT_EQ(m.flag->GetComponent<SpriteRenderer>()->GetSprite()->name, "flag match");
}

TEST_F(PuzzleSelection, TheTutorialModeStillShowsPuzzleButtons) {
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
  WorldParts w = MakeWorld("Training", 0, {{0, {Record("a"), Record("b")}}});
  EXPECT_EQ(w.maps[0].selection->Buttons().size(), 2u);
}

// The match mode a record is played in.
struct ModeCase {
  bool isPuzzle;
  GameModesOverworld overworld;
  GameModes expected;
};

// A puzzle is played as a puzzle under both overworld modes tried. A match follows the overworld
// mode, except under Tutorial, which has no match mode of its own and leaves the one already
// chosen.
TEST_F(PuzzleSelection, RecordsArePlayedInTheModeTheOverworldModeMapsTo) {
  const ModeCase cases[] = {
      {true, GameModesOverworld::SinglePlayer, GameModes::Puzzle},
      {true, GameModesOverworld::Tutorial, GameModes::Puzzle},
      {false, GameModesOverworld::Puzzle, GameModes::Puzzle},
      {false, GameModesOverworld::SinglePlayer, GameModes::SinglePlayer},
      {false, GameModesOverworld::LocalMultiplayer, GameModes::LocalMultiplayer},
      {false, GameModesOverworld::Tutorial, GameModes::Simulation},  // unchanged
  };
  for (const ModeCase& c : cases) {
    // Packs both inputs into one number for the failure message: the overworld mode times ten,
    // plus 1 for a puzzle.
    SCOPED_TRACE(static_cast<int>(c.overworld) * 10 + c.isPuzzle);
    // Put back before each row. Otherwise the mode left by the row before could pass for a result,
    // and "unchanged" could not be seen at all.
    PlayerOptions::SetChosenGameMode(GameModes::Simulation);
    PlayerOptions::SetChosenGameModeOverworld(c.overworld);
    SetGameModeForRecord(c.isPuzzle);
    EXPECT_EQ(PlayerOptions::ChosenGameMode(), c.expected);
  }
}

// A match controller that can set a puzzle up: a board of tiles, characters, an idle engine.
class PuzzleStart : public PuzzleSelection {
 protected:
  // Adds the step from the level state into the game. There is none from the overworld state, so a
  // test that wants to end up in the game must select a level first.
  void SetUp() override {
    PuzzleSelection::SetUp();
    levelState.AddTransition(MenuActions::PuzzleSelected, &inGame);
    Menus();
    gm = MatchController();
    gm->BoardPrefab = MatchWorld::BoardTemplate();
    // The engine side is marked as not human, which is how the end of a match tells the computer
    // from a person.
    gm->AIController = Template("Engine", [](GameObject& go) { go.AddComponent<IdleEngine>()->SetIsHuman(false); });
  }
  // Gives the record both teams, which Record leaves out because tests that never set a match up
  // do not need them.
  Puzzle* Playable(const std::string& id, int moves) {
    Puzzle* p = Record(id, moves);
    p->PiecesP1 = teamA.get();
    p->PiecesP2 = teamB.get();
    return p;
  }
  MenueState inGame{"InGameState"};
  GameManager* gm = nullptr;
  // Owned by the fixture; the records are given plain pointers to these two teams.
  std::unique_ptr<PieceCollection> teamA = MatchWorld::MakeTeam("A", MatchWorld::KnightStyle::Spell);
  std::unique_ptr<PieceCollection> teamB = MatchWorld::MakeTeam("B", MatchWorld::KnightStyle::Spell);
};

// Presses a locked button before the open one, so the counter of started games shows that the
// first press did nothing. The second must fill in the options from the record, set the board up
// at the map's flag and move the menus into the game.
TEST_F(PuzzleStart, PressingAnUnlockedButtonSetsUpTheRecordAndStartsTheMatchOnTheMap) {
  Puzzle* p = Playable("01_01_01", 4);
  p->PlayerShouldWinAfterRounds = true;
  PlayerOptions::SetDifficulty(37);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  WorldParts w = MakeWorld("Green", 0, {{0, {p, Record("b")}}});
  driver.Step();
  int started = 0;
  struct Listener : Trackable {} listener;
  OverworldManager::GameStarted.Add(&listener, [&] { ++started; });
  // Brings the menus into the level state, from which the chosen puzzle leads on into the game.
  w.maps[0].flag->SelectLevel();
  // The second button is locked because the first record is unsolved.
  w.maps[0].selection->Buttons()[1]->StartGame();
  EXPECT_EQ(started, 0) << "a locked button starts nothing";
  w.maps[0].selection->Buttons()[0]->OnPointerClick();
  EXPECT_EQ(PlayerOptions::ChosenPuzzle(), p);
  // The round limit is the number of plies in the record's line, four here.
  EXPECT_EQ(PlayerOptions::MaxRounds(), 4);
  EXPECT_TRUE(PlayerOptions::PlayerWinsAfterRoundsEnd());
  EXPECT_EQ(PlayerOptions::Difficulty(), 100) << "the engine defends puzzles at full strength";
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
  EXPECT_EQ(PlayerOptions::ChosenTeamP1(), teamA.get());
  EXPECT_EQ(started, 1);
  ASSERT_NE(gm->GetBoard(), nullptr);
  EXPECT_EQ(gm->GetBoard()->transform()->Position(), w.maps[0].flag->transform()->Position()) << "on the map";
  EXPECT_EQ(MenuStateHandler::CurrentState(), &inGame);
}

// A puzzle is defended at full strength, but the player's own level (the set-up screen's and
// "Vs AI"'s) must come back: it used to stay at 100 for good.
TEST_F(PuzzleStart, APuzzlePlaysAtFullStrengthAndThePlayersOwnLevelComesBackAfterwards) {
  Puzzle* p = Playable("01_01_01", 4);
  Puzzle* q = Playable("01_01_02", 4);
  Puzzle* match = Playable("01_01_match", 0);
  // Turns the third record into a match set-up. Its line is already empty, as it was made with no
  // moves.
  match->IsPuzzle = false;
  for (Puzzle* r : {p, q, match}) r->FEN = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";  // two bare kings would end at once
  PlayerOptions::SetDifficulty(37);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  WorldParts w = MakeWorld("Green", 0, {{0, {p, q}}});
  driver.Step();
  w.maps[0].flag->SelectLevel();
  // Stores 37 under the kept key before the difficulty goes to 100; an end of the match puts it
  // back and removes the key.
  StartRecord(*p);
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);
  EXPECT_EQ(Preferences::Get(keys::KeptDifficultyPuzzle), 37) << "kept in the store, for a game that dies now";
  EndMatch(Side(false));
  EXPECT_EQ(PlayerOptions::Difficulty(), 37) << "the puzzle match is over";
  EXPECT_FALSE(Preferences::HasKey(keys::KeptDifficultyPuzzle.key));

  // The chosen record is still the puzzle, so a retry has to keep the player's level and raise the
  // difficulty once more.
  gm->RetryGame();
  EXPECT_EQ(PlayerOptions::Difficulty(), 100) << "a retry of the puzzle is defended at full strength again";
  // Two seconds of frames at 60 a second: the restore must not fire late while the retried match
  // is running.
  for (int i = 0; i < 120; ++i) driver.Step();
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);

  StartRecord(*q);  // the next puzzle while one is still on: the kept level stays the player's
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);
  // Another way out of a puzzle, without an end of the match: 37 must return here as well, and the
  // end raised next must find nothing left to restore.
  LevelSelector::LevelDeSelected.Raise();
  EXPECT_EQ(PlayerOptions::Difficulty(), 37) << "the map was left during a puzzle";
  EndMatch(Side(false));
  EXPECT_EQ(PlayerOptions::Difficulty(), 37);

  StartRecord(*p);
  // Starts the match while the puzzle is still on, so the player's level has to return before the
  // new match begins and not at its end.
  StartRecord(*match);
  EXPECT_EQ(PlayerOptions::Difficulty(), 37) << "a match against the computer plays at the player's level";
  // Nothing is kept at this point. If the end of the match restored a level regardless, the old 37
  // would replace the 55 just chosen.
  PlayerOptions::SetDifficulty(55);  // chosen on the map's set-up
  EndMatch(Side(false));
  EXPECT_EQ(PlayerOptions::Difficulty(), 55) << "nothing kept: a chosen level stays";

  StartRecord(*p);
  Destroy(w.world->gameObject());  // the world scene goes during a puzzle
  // The object goes with the frame, so the level, now 55, can be checked after this step.
  driver.Step();
  EXPECT_EQ(PlayerOptions::Difficulty(), 55);
}

// The option is locked by an unsolved record, yet StartPuzzle goes ahead: locking affects its
// picture and whether the image is enabled, not this call. The three announcements must come
// before the call returns, the match last.
TEST_F(PuzzleStart, ADialogueOptionAnnouncesItsVideoThenItsStartAndStartsWithoutALockTest) {
  // The record that must be solved first. It is in no map of the world, so the option has to look
  // at the record itself.
  Puzzle* gate = Record("00_01_09");
  Puzzle* p = Playable("00_01_01", 2);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
  WorldParts w = MakeWorld("Training", 0, {{0, {p}}});
  driver.Step();
  w.maps[0].flag->SelectLevel();
  auto* image = GameObject::Create("Option")->AddComponent<Image>();
  auto* option = image->gameObject()->AddComponent<PuzzleSelectDialogOption>([&](PuzzleSelectDialogOption& o) {
    o.UnlockedSprite = NamedSprite("unlocked");
    o.LockedSprite = NamedSprite("locked");
    o.SolvedSprite = NamedSprite("solved");
    o.SolveToUnlock = gate;
    o.Puzzle = p;
    o.TutorialText = "Season";
  });
  EXPECT_FALSE(option->IsUnlocked());
  EXPECT_FALSE(image->Enabled()) << "its puzzle to solve first is open";
  EXPECT_EQ(image->GetSprite()->name, "locked");
  std::vector<std::string> heard;
  // One listener object serves three different events, so the single list shows the order across
  // them.
  struct Listener : Trackable {} listener;
  PuzzleSelectDialogOption::TutorialIsStarted.Add(&listener, [&](std::shared_ptr<VideoClip>, std::string text, VideoAspectMode) {
    heard.push_back("video " + text);
  });
  PuzzleSelectDialogOption::PuzzleIsStarted.Add(&listener, [&] { heard.push_back("puzzle"); });
  OverworldManager::GameStarted.Add(&listener, [&] { heard.push_back("match"); });
  option->StartPuzzle();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[1], "puzzle");
  EXPECT_EQ(heard[2], "match");
  EXPECT_EQ(PlayerOptions::ChosenPuzzle(), p);
  Solve(gate);
  Solve(p);
  // The two results were only stored, so the option must refresh its picture. With its gate solved
  // it is enabled, and its own result makes it show "solved" rather than "unlocked".
  option->SetSprite();
  EXPECT_TRUE(image->Enabled());
  EXPECT_EQ(image->GetSprite()->name, "solved");
}

struct LabelCase {
  int collected;
  const char* shown;
};

// The world needs 12 points. With 5 the label reads "Locked(12)", the number needed and not the
// number missing; with exactly 12 it shows the world's name.
TEST_F(PuzzleSelection, ALockedWorldIsLabelledWithTheUnlockPointsItNeeds) {
  for (LabelCase c : {LabelCase{5, "Locked(12)"}, LabelCase{12, "Frozen North"}}) {
    SCOPED_TRACE(c.collected);
    // Both cases run in one test, so the statics are reset by hand between them. The points must
    // be stored after this, or the reset would drop them.
    ResetOverworldState();
    PlayerOptions::SetCollectedUnlockPoints(c.collected);
    PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
    OverworldManager* north = MakeWorld("Frozen North", 12, {{0, {}}}).world;
    auto* label = GameObject::Create("Name")->AddComponent<Text>();
    label->gameObject()->AddComponent<LevelNameScript>();
    GameObject::Create("Worlds")->AddComponent<OverworldCollectionscript>(
        [&](OverworldCollectionscript& s) { s._allOverworlds = {north}; });
    driver.Step();
    EXPECT_EQ(label->text, c.shown);
  }
}

}  // namespace
}  // namespace rb::testing
