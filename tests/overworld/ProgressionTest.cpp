// Stars and unlock points: the award per puzzle and per won match, the star counter, the big
// star's flight and count, the world lock buttons and the player level's shrinking steps.
#include <algorithm>

#include "overworld/Stars.h"
#include "overworld/UnlockPoints.h"
#include "overworld/OverworldFixture.h"
#include "platform/anim/Animation.h"
#include "support/TestSupport.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb::testing {
namespace {

// Adds a collector to the scene and writes down each amount announced. Tests can thus check the
// running total in the options and the single awards behind it separately.
class Progression : public OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    collector = GameObject::Create("Points")->AddComponent<CollectUnlockPoints>();
    // Added after the base SetUp, whose reset would otherwise clear this listener from the event
    // again.
    CollectUnlockPoints::UnlockPointsCollected.Add(&listener, [this](int g) { gains.push_back(g); });
  }
  CollectUnlockPoints* collector = nullptr;
  struct Listener : Trackable {} listener;
  std::vector<int> gains;
};

TEST_F(Progression, APuzzleEarnsItsRoundLimitSquaredOverThreePlusOne) {
  // The gain is m * m / 3 + 1 in whole numbers. For m = 2 that is 4 / 3 = 1, plus 1 = 2; for m =
  // 10 it is 33 + 1 = 34. Even a record without moves gives 1.
  const int expected[] = {1, 1, 2, 4, 6, 9, 13, 17, 22, 28, 34};
  for (int m = 0; m <= 10; ++m) EXPECT_EQ(CollectUnlockPoints::PuzzleGain(m), expected[m]) << "m = " << m;
  Puzzle* three = Record("01_01_01", 3);
  driver.Step();
  // Calls the handler directly, with no match played: 3 plies give 9 / 3 + 1 = 4, stored in the
  // total and announced once.
  collector->HandlePuzzleSolved(three);
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 4);
  EXPECT_EQ(gains, (std::vector<int>{4}));
}

// The first win brings two awards, 37 for the difficulty and 0 / 3 + 1 = 1 for the set-up itself,
// so the total is 38. The second brings 37 alone, as the set-up is already solved, which makes 75.
TEST_F(Progression, BeatingTheComputerEarnsTheDifficultyAndTheFirstWinOfASetUpItsPuzzleGainToo) {
  Puzzle* match = Record("01_01_match", 0, /*isPuzzle=*/false);
  match->RoundsWithoutMoves = 0;
  // The map holds one puzzle so that it gets a selection manager; MakeMap makes none for an empty
  // list. The match itself need not be in the grid.
  MakeWorld("Green", 0, {{0, {Record("a")}}});
  PlayerOptions::SetDifficulty(37);
  driver.Step();
  ComputerLoses(match);
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 37 + 1);
  ComputerLoses(match);
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 38 + 37) << "later wins earn the difficulty only";
  // Sorted because the order in which the first win announces its two awards is not part of what
  // is tested.
  std::sort(gains.begin(), gains.end());
  EXPECT_EQ(gains, (std::vector<int>{1, 37, 37}));
}

TEST_F(Progression, PeopleLosingDrawsAndLostPuzzlesEarnNothing) {
  Puzzle* puzzle = Record("01_01_01");
  Puzzle* match = Record("01_01_match", 0, false);
  MakeWorld("Green", 0, {{0, {puzzle}}});
  // Set to 50 so that a difficulty award given by mistake would stand out from a puzzle's gain.
  PlayerOptions::SetDifficulty(50);
  driver.Step();
  PlayerOptions::SetChosenPuzzle(match);
  EndMatch(Side(true));  // a two-player match, or the player lost
  EndMatch(nullptr);     // a draw
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 0);
  // The record has the default two plies, so it earns 4 / 3 + 1 = 2, and the difficulty of 50 is
  // not added.
  ComputerLoses(puzzle);
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 2) << "a puzzle won earns its gain, not the difficulty";
}

TEST_F(Progression, TheStarCounterShowsTheSolvedPuzzlesOfTheWorldShown) {
  std::vector<Puzzle*> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back(Record("P" + std::to_string(i)));
  // Four results are stored before any world is built, so the counter finds them when it first
  // looks.
  for (int i = 0; i < 4; ++i) Solve(nine[static_cast<std::size_t>(i)]);
  OverworldManager* green = MakeWorld("Green", 0, {{0, nine}}).world;
  OverworldManager* snow = MakeWorld("Snow", 0, {{0, {Record("S1")}}}).world;
  auto* text = GameObject::Create("Stars")->AddComponent<Text>();
  text->gameObject()->AddComponent<StarCounter>();
  // Green is first in the list and so is the world shown at the start; Snow follows on the next
  // switch.
  auto* worlds = GameObject::Create("Worlds")->AddComponent<OverworldCollectionscript>(
      [&](OverworldCollectionscript& s) { s._allOverworlds = {green, snow}; });
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  driver.Step();
  EXPECT_EQ(text->text, "4");
  // Snow's one puzzle is unsolved, so the counter drops from 4 to 0: it counts for the world
  // shown, not for all worlds together.
  worlds->GoToNextOverworld();
  EXPECT_EQ(text->text, "0");
}

// Snow needs 10 points and the player starts with none. Storing 10 changes nothing on the button
// while Snow stays in view; leaving for Green and coming back is what makes it look again. Exactly
// 10 is enough.
TEST_F(Progression, ALockButtonOpensOnceEnoughPointsAreCollectedAndTheWorldIsShownAgain) {
  OverworldManager* green = MakeWorld("Green", 0, {{0, {}}}).world;
  OverworldManager* snow = MakeWorld("Snow", 10, {{0, {}}}).world;
  auto* button = GameObject::Create("Play")->AddComponent<Button>();
  button->gameObject()->AddComponent<DeactivateWhenLocked>();
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  auto* worlds = GameObject::Create("Worlds")->AddComponent<OverworldCollectionscript>(
      [&](OverworldCollectionscript& s) { s._allOverworlds = {green, snow}; });
  driver.Step();
  worlds->GoToNextOverworld();
  EXPECT_FALSE(button->Interactable());
  PlayerOptions::SetCollectedUnlockPoints(10);
  EXPECT_FALSE(button->Interactable()) << "only a world switch looks again";
  worlds->GoToPreviouisOverworld();
  worlds->GoToNextOverworld();
  EXPECT_TRUE(button->Interactable());
}

// --- the big star ---

class BigStar : public Progression {
 protected:
  // Joins the overworld and main menu states in both directions, so a test can leave and return as
  // often as it likes. The script sits on the root and not on the holder, so hiding the holder
  // does not deactivate the script.
  void SetUp() override {
    Progression::SetUp();
    mainMenuState.AddTransition(MenuActions::OverworldSelected, &overworldState);
    overworldState.AddTransition(MenuActions::MenuClosed, &mainMenuState);
    GameObject* root = GameObject::Create("Big star");
    holder = GameObject::Create("Holder", root->transform());
    starObject = GameObject::Create("Star", holder->transform());
    counter = GameObject::Create("Count", holder->transform())->AddComponent<Text>();
    star = root->AddComponent<BigStarScript>([&](BigStarScript& s) {
      s._starHolder = holder;
      s._star = starObject->transform();
      s.CounterText = counter;
      // Added to the star's scale at each point counted: 1 + 0.5 in x and y, nothing in z, which
      // is the 1.5 the counting test looks for.
      s._startSizeChange = {0.5f, 0.5f, 0};
    });
    // Hidden at the start, so that an active holder later on proves a flight in.
    holder->SetActive(false);
  }
  // Raises the stored total before it announces the gain, so a listener that reads the total
  // already finds the new one.
  void Gain(int points) {
    PlayerOptions::SetCollectedUnlockPoints(PlayerOptions::CollectedUnlockPoints() + points);
    CollectUnlockPoints::UnlockPointsCollected.Raise(points);
  }
  GameObject* holder = nullptr;
  GameObject* starObject = nullptr;
  Text* counter = nullptr;
  BigStarScript* star = nullptr;
};

// The state the menus start in, and whether the holder is still shown once counting and the hold
// are over.
struct StarCase {
  const char* name;
  bool inMainMenu;
  bool staysAfterwards;
};

class BigStarAfterCounting : public BigStar, public ::testing::WithParamInterface<StarCase> {};

// The flight in takes one second, each point 0.4 s. The checks fall at 1.1 s (first point, star
// enlarged), 1.3 s (star back to normal) and 2.2 s, when three points have taken 3 * 0.4 = 1.2 s.
// A hold of one second follows, then a flight out unless the main menu is open.
TEST_P(BigStarAfterCounting, FliesInCountsAPointEveryPointFourSecondsWaitsAndLeavesUnlessInTheMainMenu) {
  MenuStateHandler* h = GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& m) {
    m._initialState = GetParam().inMainMenu ? &mainMenuState : &overworldState;
  });
  (void)h;
  driver.Step();
  // Hidden again whatever the first step did to it, since the main menu itself calls the star in.
  // The next check then shows the work of the gain alone.
  holder->SetActive(false);
  Gain(3);
  EXPECT_TRUE(holder->ActiveSelf()) << "it flies in at once";
  EXPECT_EQ(star->Points(), 0);
  driver.RunFor(1.0 + 0.1);
  EXPECT_EQ(counter->text, "1");
  EXPECT_EQ(starObject->transform()->LocalScale(), (Vec3{1.5f, 1.5f, 1})) << "each point pulses the star";
  driver.RunFor(0.2);
  EXPECT_EQ(starObject->transform()->LocalScale(), (Vec3{1, 1, 1}));
  driver.RunFor(0.9);  // 1.2 s of counting in all
  EXPECT_EQ(counter->text, "3");
  EXPECT_TRUE(star->AnimationRunning());
  driver.RunFor(1.0);  // the hold
  // A little longer than the one-second flight, so that its last frame has surely passed and the
  // holder is hidden where it should be.
  driver.RunFor(1.1);  // a flight out would end here
  EXPECT_FALSE(star->AnimationRunning());
  EXPECT_EQ(holder->ActiveSelf(), GetParam().staysAfterwards);
}

INSTANTIATE_TEST_SUITE_P(States, BigStarAfterCounting,
                         ::testing::Values(StarCase{"InTheMainMenuItStays", true, true},
                                           StarCase{"ElsewhereItFliesOut", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// At 0.5 s the star is still flying in when the menus go to the main menu and back. Neither change
// may start a flight of its own, and the point gained then is added to the two already waiting.
TEST_F(BigStar, AMenuChangeWhileCountingNeitherFliesInNorOutAndAGainDuringTheCountJoinsIt) {
  MenuStateHandler* h = GameObject::Create("Menus")->AddComponent<MenuStateHandler>(
      [&](MenuStateHandler& m) { m._initialState = &overworldState; });
  driver.Step();
  Gain(2);
  driver.RunFor(0.5);
  h->ChangeStateWithAction(MenuActions::MenuClosed);  // to the main menu
  h->ChangeStateWithAction(MenuActions::OverworldSelected);
  EXPECT_TRUE(holder->ActiveSelf());
  Gain(1);
  EXPECT_TRUE(star->AnimationRunning());
  // One second for the flight, 0.4 s for each of the three points and a small margin. Together
  // with the 0.5 s before, this still ends within the hold, so the counter can be read while the
  // star is up.
  driver.RunFor(1.0 + 3 * 0.4 + 0.1);
  EXPECT_EQ(counter->text, "3");
  EXPECT_EQ(star->Points(), PlayerOptions::CollectedUnlockPoints());
}

TEST_F(BigStar, MenuChangesAloneFlyTheStarInForTheMainMenuAndOutOtherwise) {
  MenuStateHandler* h = GameObject::Create("Menus")->AddComponent<MenuStateHandler>(
      [&](MenuStateHandler& m) { m._initialState = &overworldState; });
  driver.Step();
  h->ChangeStateWithAction(MenuActions::MenuClosed);
  EXPECT_TRUE(holder->ActiveSelf());
  h->ChangeStateWithAction(MenuActions::OverworldSelected);
  // Half of the flight out: the holder must still be active, because hiding it now would cut the
  // flight short.
  driver.RunFor(0.5);
  EXPECT_TRUE(holder->ActiveSelf()) << "hidden only when the flight out ends";
  h->ChangeStateWithAction(MenuActions::MenuClosed);  // back before it has gone
  // Runs past the moment at which the interrupted flight out would have ended. If its end still
  // counted, it would hide a star that has been called back.
  driver.RunFor(1.5);
  EXPECT_TRUE(holder->ActiveSelf()) << "the earlier flight out must not hide it now";
  h->ChangeStateWithAction(MenuActions::OverworldSelected);
  // Now nothing interrupts the flight out, and 1.1 s is enough for it to end and hide the holder.
  driver.RunFor(1.1);
  EXPECT_FALSE(holder->ActiveSelf());
}

// Uses the real animation controller, since the fault to guard against lies in a request left
// waiting in the animator: one to fly out, made while the star was away, must not be acted on
// after the next flight in.
TEST_F(BigStar, AFlightTheStarNeverTookDoesNotUndoTheNextOne) {
  AnimationLibrary::Get().LoadFolder(testing::DataDir() / "content" / "overworld" / "animations");
  auto* anim = holder->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Overworld.BigStar")); });
  // Set just in this test; the others in this group leave the animator out and watch the holder
  // and the counter instead.
  star->_animator = anim;
  MenuStateHandler* h = GameObject::Create("Menus")->AddComponent<MenuStateHandler>(
      [&](MenuStateHandler& m) { m._initialState = &mainMenuState; });
  holder->SetActive(true);
  driver.Step();
  h->ChangeStateWithAction(MenuActions::OverworldSelected);  // asks the star, still away, to fly out
  // Longer than a flight out, so the script is done with it before the gain arrives.
  driver.RunFor(1.5);
  Gain(1);
  // At 1.2 s the flight in is over and the single point is still being counted, so the star should
  // rest in its shown state.
  driver.RunFor(1.2);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Shown") << "it flew in and stays while it counts";
}

// --- the player level ---

TEST(PlayerLevel, StepsShrinkWithEveryChangeAndTurnNegativeFrom441) {
  const std::pair<int, int> steps[] = {{0, 20}, {1, 19}, {4, 18}, {5, 17}, {16, 16}, {100, 10}, {400, 0}, {441, -1}};
  for (auto [n, step] : steps) {
    EXPECT_EQ(PlayerLevelHandler::StepFor(n, false), step) << "n = " << n;
    EXPECT_EQ(PlayerLevelHandler::StepFor(n, true), -step) << "n = " << n;
  }
}

TEST(PlayerLevel, ChangesMoveTheLevelFromTheStoredStartAndCountInTheStore) {
  // Needed before the first write below, as these tests do not use the fixture and its store.
  ScopedPreferenceStore store;
  FrameDriver driver;
  Preferences::Set(keys::PlayerLevel, 50);
  // The count of earlier changes, which sets the size of the next step. It grows by one with each
  // change in either direction, from 4 to 6 here, while the level goes 50 + 18 = 68 and then 68 -
  // 17 = 51.
  Preferences::Set(keys::ChangeFactor, 4);
  auto* level = GameObject::Create("Level")->AddComponent<PlayerLevelHandler>();
  level->RaisePlayerLevel();  // n = 4: +18
  level->LowerPlayerLevel();  // n = 5: -17
  EXPECT_EQ(PlayerLevelHandler::PlayerLevel(), 51);
  EXPECT_EQ(Preferences::Get(keys::ChangeFactor), 6);
  EXPECT_EQ(Preferences::Get(keys::PlayerLevel), 50) << "the level itself is not stored";
}

}  // namespace
}  // namespace rb::testing
