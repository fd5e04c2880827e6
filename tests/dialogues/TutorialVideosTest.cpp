// The tutorial screen and its videos: the first visit (once per installation), the unsolved
// puzzle (every time until solved), and the screen's own rules.
#include <gtest/gtest.h>

#include "dialogues/TutorialVideos.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

struct TutorialFixture : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  TutorialTextController* screen = nullptr;
  MenueState overworld{"OverworldState"}, puzzleSelection{"PuzzleSelectionState"};
  std::shared_ptr<VideoClip> video;

  void SetUp() override {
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
  bool Playing() const { return screen->IsShowing() && screen->_videoPlayer->IsPlaying(); }
};

TEST_F(TutorialFixture, TheScreenIsHiddenUntilAskedAndIgnoresAMissingVideoOrCaption) {
  EXPECT_FALSE(screen->IsShowing()) << "hidden when created";
  screen->ShowTutorialScreen(video, "", VideoAspectMode::FitInside);
  screen->ShowTutorialScreen(std::shared_ptr<VideoClip>{}, "a caption", VideoAspectMode::FitInside);
  screen->ShowTutorialScreen(std::string{}, "a caption", VideoAspectMode::FitInside);
  EXPECT_FALSE(screen->IsShowing());

  TutorialTextController::ShowTutorialScreenGlobal("knight.de.webm", "Springer", VideoAspectMode::Stretch);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(screen->_textBox->text, "Springer");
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

TEST_F(TutorialFixture, TheFirstVisitVideoPlaysOnceAlsoAfterARestartWithTheSameStore) {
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

  driver.runtime().DestroyImmediate(first->gameObject());  // a later start: a new controller, the same store
  makeController();
  MenuStateHandler::MenuChangedAction.Raise(&overworld);
  EXPECT_FALSE(screen->IsShowing());
}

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
  Preferences::SetInt(lesson.Identifier, -1);
  EXPECT_FALSE(select(&lesson)) << "done for good";

  Preferences::DeleteKey("LessonVideo");
  EXPECT_TRUE(select(&setup)) << "a match set-up shows it once";
  EXPECT_EQ(Preferences::GetInt("LessonVideo"), 1);
  EXPECT_FALSE(select(&setup));
  PlayerOptions::SetChosenPuzzle(nullptr);
  (void)c;
}

}  // namespace
}  // namespace rb
