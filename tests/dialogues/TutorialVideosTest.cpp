// The tutorial screen and its videos: the first visit (once per installation), the unsolved
// puzzle (every time until solved), and the screen's own rules.
#include <gtest/gtest.h>

#include "dialogues/TutorialCamController.h"
#include "dialogues/TutorialVideos.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/LevelSelector.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Checks when a tutorial video appears by raising menu notifications or starting a puzzle, then
// asking the one screen built in SetUp whether it shows and plays. What has been seen is kept in
// the preference store, so a new controller over the same store stands for a restart. Tests close
// the screen between steps, since a video left open would look like a new one. The camera tests
// further down add a menu handler with real transitions to the same screen.
struct TutorialFixture : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  TutorialTextController* screen = nullptr;
  MenueState overworld{"OverworldState"}, puzzleSelection{"PuzzleSelectionState"};
  std::shared_ptr<VideoClip> video;

  void SetUp() override {
    // The menu state is static and outlives a test, so it is cleared here and again in TearDown.
    MenuStateHandler::ResetForNewProcess();
    Localization::ReadTables();
    Localization::SetLanguage("English");
    video = VideoClip::Open(testing::DataDir() / "videos" / "pawn.en.webm");
    ASSERT_TRUE(video);
    GameObject* go = GameObject::Create("Tutorial screen");
    GameObject* holder = GameObject::Create("Holder", go->transform());
    auto* caption = holder->AddComponent<Text>();
    auto* player = holder->AddComponent<VideoPlayer>();
    screen = go->AddComponent<TutorialTextController>([&](TutorialTextController& t) {
      t._holder = holder;
      t._textBox = caption;
      t._videoPlayer = player;
    });
  }
  void TearDown() override { MenuStateHandler::ResetForNewProcess(); }

  IntroductionVideoController Intro() const { return {video, "Video.Pawn", VideoAspectMode::FitInside, ""}; }
  // Asks for both, because a visible screen with a stopped player would not count as a video being
  // shown.
  bool Playing() const { return screen->IsShowing() && screen->_videoPlayer->IsPlaying(); }
};

TEST_F(TutorialFixture, TheScreenIsHiddenUntilAskedAndIgnoresAMissingVideoOrCaption) {
  EXPECT_FALSE(screen->IsShowing()) << "hidden when created";
  // Each of these three requests lacks one thing: the caption, the clip, then the file name. The
  // empty std::string picks the overload that takes a name instead of a clip.
  screen->ShowTutorialScreen(video, "", VideoAspectMode::FitInside);
  screen->ShowTutorialScreen(std::shared_ptr<VideoClip>{}, "a caption", VideoAspectMode::FitInside);
  screen->ShowTutorialScreen(std::string{}, "a caption", VideoAspectMode::FitInside);
  EXPECT_FALSE(screen->IsShowing());

  TutorialTextController::ShowTutorialScreenGlobal("knight.de.webm", "Springer", VideoAspectMode::Stretch);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(screen->_textBox->text, "Springer");
  // Compares the last part of the path only, so the folder the name was resolved against does not
  // matter.
  EXPECT_EQ(screen->_videoPlayer->Url().filename(), "knight.de.webm");
  Intro().ShowVideo();  // a new request replaces the video and the caption
  EXPECT_EQ(screen->_textBox->text, Localization::Translate("Video.Pawn"));
  EXPECT_EQ(screen->_videoPlayer->AspectMode(), VideoAspectMode::FitInside);
  driver.RunFor(0.5);
  EXPECT_TRUE(Playing());
  screen->CloseTutorialScreen();
  EXPECT_FALSE(screen->IsShowing());
  EXPECT_FALSE(screen->_videoPlayer->IsPlaying());
}

// A dialogue option starting its puzzle shows its video first, caption translated; once the
// screen is gone the notification reaches nobody.
TEST_F(TutorialFixture, ADialogueOptionsVideoPlaysOnTheScreenUntilTheScreenIsGone) {
  driver.Step();  // the screen listens from its start
  auto* option = GameObject::Create("Answer")->AddComponent<PuzzleSelectDialogOption>([&](PuzzleSelectDialogOption& o) {
    o.TutorialVideo = video;
    o.TutorialText = "Video.Pawn";
  });
  option->StartPuzzle();
  EXPECT_TRUE(Playing());
  EXPECT_EQ(screen->_textBox->text, Localization::Translate("Video.Pawn"));
  EXPECT_EQ(screen->_videoPlayer->AspectMode(), VideoAspectMode::FitInside);
  // Closed first, because the next start has no video and would otherwise find the screen still
  // open from the previous one.
  screen->CloseTutorialScreen();
  option->TutorialVideo = nullptr;
  option->StartPuzzle();
  EXPECT_FALSE(screen->IsShowing()) << "an option without a video leaves the screen as it is";

  driver.runtime().DestroyImmediate(screen->gameObject());
  option->TutorialVideo = video;
  option->StartPuzzle();  // must not reach the destroyed screen
  EXPECT_EQ(TutorialTextController::Instance(), nullptr);
}

TEST_F(TutorialFixture, TheFirstVisitVideoPlaysOnceAlsoAfterARestartWithTheSameStore) {
  // Both controllers are built alike and share nothing but the store, so a video held back for the
  // second one can only be due to the stored mark.
  auto makeController = [&] {
    return GameObject::Create("First visit")->AddComponent<VideoOnFirstVisitController>([&](VideoOnFirstVisitController& c) {
      c.introductionVideoController = Intro();
      c.EventName = "FirstVisitVideo";
    });
  };
  auto* first = makeController();
  MenuStateHandler::MenuChangedAction.Raise(&puzzleSelection);
  EXPECT_FALSE(screen->IsShowing()) << "only the overworld state counts";
  MenuStateHandler::MenuChangedAction.Raise(&overworld);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Preferences::GetInt("FirstVisitVideo"), 1);
  screen->CloseTutorialScreen();
  MenuStateHandler::MenuChangedAction.Raise(&overworld);
  EXPECT_FALSE(screen->IsShowing()) << "once";

  // The old controller goes before the new one comes, so the last notification is answered by the
  // new one alone.
  driver.runtime().DestroyImmediate(first->gameObject());  // a later start: a new controller, the same store
  makeController();
  MenuStateHandler::MenuChangedAction.Raise(&overworld);
  EXPECT_FALSE(screen->IsShowing());
}

// The outcome depends on two stored values: the puzzle's own entry, where 0 means solved and -1
// does not, and the mark under EventName, which ends the video for good once it is 1. An unsolved
// puzzle shows the video and leaves the mark unset, so the next selection shows it again.
TEST_F(TutorialFixture, AnUnsolvedPuzzlesVideoComesAtEverySelectionUntilItIsSolved) {
  Puzzle lesson, other, setup;
  lesson.Identifier = "00_01_01";
  other.Identifier = "00_01_02";
  setup.Identifier = "00_01_03";
  setup.IsPuzzle = false;
  auto* c = GameObject::Create("Unsolved")->AddComponent<VideoWhenPuzzleUnsolved>([&](VideoWhenPuzzleUnsolved& v) {
    v.introductionVideoController = Intro();
    v.EventName = "LessonVideo";
    v._puzzles = {&lesson, &setup};
  });
  // Closes the screen first, so the result speaks for this selection alone. The puzzle must be
  // chosen before the notification is raised, because that carries the action but not the puzzle.
  auto select = [&](Puzzle* p, MenuActions action = MenuActions::PuzzleSelected) {
    screen->CloseTutorialScreen();
    PlayerOptions::SetChosenPuzzle(p);
    MenuStateHandler::MenuChangingAction.Raise(action);
    return screen->IsShowing();
  };
  EXPECT_FALSE(select(&other)) << "a puzzle not in the list changes nothing";
  EXPECT_FALSE(select(&lesson, MenuActions::LevelSelected)) << "only a puzzle's selection counts";
  EXPECT_TRUE(select(&lesson));
  EXPECT_TRUE(select(&lesson)) << "again while unsolved";
  EXPECT_FALSE(Preferences::HasKey("LessonVideo"));
  Preferences::SetInt(lesson.Identifier, 0);  // solved
  EXPECT_FALSE(select(&lesson)) << "solved: marked without a video";
  EXPECT_EQ(Preferences::GetInt("LessonVideo"), 1);
  // The puzzle counts as unsolved again, so it is the mark alone that keeps the video away.
  Preferences::SetInt(lesson.Identifier, -1);
  EXPECT_FALSE(select(&lesson)) << "done for good";

  // Without this the mark left by the lesson would hold back the set-up's video too.
  Preferences::DeleteKey("LessonVideo");
  EXPECT_TRUE(select(&setup)) << "a match set-up shows it once";
  EXPECT_EQ(Preferences::GetInt("LessonVideo"), 1);
  EXPECT_FALSE(select(&setup));
  // The chosen puzzle is a static pointer to a local of this test and would dangle after the
  // return.
  PlayerOptions::SetChosenPuzzle(nullptr);
  (void)c;
}

}  // namespace
}  // namespace rb

namespace rb {
namespace {

// Adds a small menu graph: main menu, overworld, puzzle selection, match. The states without a
// transition for an action stay where they are, and the match has none at all. The listener counts
// level selections and records the actions in order, so tests can see what the camera controller
// sends by itself.
struct TutorialCamerasFixture : TutorialFixture {
  MenueState mainMenu{"MainMenuState"}, ingame{"IngameState"};
  MenuStateHandler* handler = nullptr;
  TutorialCamController* cams = nullptr;
  LevelSelector* selector = nullptr;
  int selected = 0;  // LevelSelected notifications
  std::vector<MenuActions> actions;
  struct Listener : Trackable {
  } listener;

  void SetUp() override {
    // Must come first: it clears the static menu state before the handler is created and opens the
    // clip that Intro() hands to the controller.
    TutorialFixture::SetUp();
    mainMenu.AddTransition(MenuActions::OverworldSelected, &overworld);
    overworld.AddTransition(MenuActions::LevelSelected, &puzzleSelection);
    overworld.AddTransition(MenuActions::EscapePressed, &mainMenu);
    puzzleSelection.AddTransition(MenuActions::PuzzleSelected, &ingame);
    puzzleSelection.AddTransition(MenuActions::MenuClosed, &overworld);
    handler = GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) { h._initialState = &mainMenu; });
    LevelSelector::ResetForNewProcess();
    selector = GameObject::Create("Training room flag")->AddComponent<LevelSelector>();
    LevelSelector::LevelSelected.Add(&listener, [this](Vec3) { ++selected; });
    auto cam = [](const char* name) { return GameObject::Create(name)->AddComponent<VirtualCamera>(); };
    auto* sleeping = cam("Sleeping room");
    auto* training = cam("Training room");
    cams = GameObject::Create("Tutorial cameras")->AddComponent<TutorialCamController>([&](TutorialCamController& c) {
      c._trainingRoomSelector = selector;
      c._sleepingRoomCam = sleeping;
      c._trainingRoomCam = training;
      c._introductionVideoController = Intro();
    });
    MenuStateHandler::MenuChangingAction.Add(&listener, [this](MenuActions a) { actions.push_back(a); });
    driver.Step();
  }
  int Sleeping() const { return cams->_sleepingRoomCam->Priority(); }
  int Training() const { return cams->_trainingRoomCam->Priority(); }
};

// One action passes two transitions: the main menu leads to the overworld, where the controller
// selects the training level, and that leads on to the puzzle selection. The room in view has
// camera priority 11 and the other 9; they swap when the match starts.
TEST_F(TutorialCamerasFixture, FromTheMainMenuTheTrainingLevelIsSelectedAndTheSleepingRoomShowsWithTheVideoOnce) {
  handler->ChangeStateWithAction(MenuActions::OverworldSelected);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), selector);
  EXPECT_EQ(MenuStateHandler::CurrentState(), &puzzleSelection) << "the training room's puzzles are offered at once";
  EXPECT_EQ(Sleeping(), 11);
  EXPECT_EQ(Training(), 9);
  EXPECT_TRUE(Playing());
  handler->ChangeStateWithAction(MenuActions::LevelSelected);
  handler->ChangeStateWithAction(MenuActions::PuzzleSelected);
  EXPECT_EQ(Training(), 11) << "the match is in the training room";
  EXPECT_EQ(Sleeping(), 9);

  screen->CloseTutorialScreen();
  handler->ChangeStateWithAction(MenuActions::EscapePressed);  // no transition from the match: nothing
  MenuStateHandler::MenuChangedAction.Raise(&overworld);       // the controller's own check: last is "IngameState"
  EXPECT_FALSE(screen->IsShowing());
}

// Closing the puzzle selection leads back to the overworld, and the controller answers with
// EscapePressed, which leads on to the main menu. The player therefore never rests in the
// overworld, and neither the level selection nor the video is repeated.
TEST_F(TutorialCamerasFixture, ArrivingFromThePuzzleSelectionSendsEscapeAtOnce) {
  handler->ChangeStateWithAction(MenuActions::OverworldSelected);
  handler->ChangeStateWithAction(MenuActions::LevelSelected);
  EXPECT_EQ(Sleeping(), 11) << "picking a puzzle is read in the sleeping room";
  screen->CloseTutorialScreen();
  // Drops the actions of the way in, so index 0 is MenuClosed and index 1 is what the controller
  // added.
  actions.clear();
  handler->ChangeStateWithAction(MenuActions::MenuClosed);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1], MenuActions::EscapePressed);
  EXPECT_EQ(MenuStateHandler::CurrentState(), &mainMenu);
  EXPECT_EQ(selected, 1) << "no second selection";
  EXPECT_FALSE(screen->IsShowing());
}

}  // namespace
}  // namespace rb
