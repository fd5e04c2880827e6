// A new player's way into the tutorial, on the deterministic clock from a fresh store, through
// the real pointer path and keys: the logo, the crossroads, the tutorial way into the world
// scene's tutorial world (its first-visit video), a lesson chosen from a mentor with its video
// and won on the training room's board against the engine at the tutorial's level, back to the
// sleeping room and out to the worlds; then a later start. Pictures land in
// test-output/tutorial-world/.
#include <gtest/gtest.h>

#include "common/PlayerMovement.h"
#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "e2e/OverworldWorld.h"
#include "engine/StockfishDemo.h"
#include "platform/render/Screen.h"
#include "scenes/overworld/TutorialWorld.h"

namespace rb::testing {
namespace {

constexpr const char* kFirstVisitKey = "TutorialFirstVisitVideoShown";

struct TutorialWorld : OverworldWorld {
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
    overworld_scene::TutorialArrival::ResetForNewProcess();
    StartAFreshProcess();
    Screen::SetSize(1280, 720);
  }

  std::string Scene() { return driver.runtime().ActiveSceneName(); }
  TutorialTextController* TutorialScreen() { return TutorialTextController::Instance(); }
  std::string VideoShown() {
    TutorialTextController* screen = TutorialScreen();
    if (!screen || !screen->IsShowing() || !screen->_videoPlayer->Clip()) return "";
    return screen->_videoPlayer->Clip()->Name();
  }
  void PressButton(Component* c) {
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->gameObject()->ActiveInHierarchy()) << c->gameObject()->name();
    input.Tap(c->GetComponent<RectTransform>()->ScreenRect().Center());
    driver.Step();
  }
  // The map's leave button, whose label must fit it.
  std::string LeaveLabel() {
    Text* label = Named<Button>("Leave map")->GetComponentInChildren<Text>(true);
    Rect box = label->Rect()->CanvasRect();
    Vec2 need = label->PreferredSize(1, box.width);
    EXPECT_LE(need.x, box.width + 1) << "\"" << label->text << "\" is wider than its button";
    EXPECT_LE(need.y, box.height + 1) << "\"" << label->text << "\" is taller than its button";
    return label->text;
  }
  void CloseTheVideo() { PressButton(TutorialScreen()->_holder->transform()->Find("Close")->gameObject()->GetComponent<Button>()); }
  DialogManager* Mentor(const std::string& name) { return Named<DialogManager>("Character " + name); }
  VirtualCamera* Camera(const std::string& name) { return Named<VirtualCamera>(name); }
  void ShotOf(const std::string& file) {
    renderer->DrawFrame();
    renderer->Capture()->SavePng(OutputDir("tutorial-world") / file);
  }

  // Up the road from the walker's start, then left to the tent, until a scene opens.
  void WalkToTheTutorial() {
    input.PressKey(Key::UpArrow);
    ASSERT_TRUE(driver.RunUntil([&] { return PlayerMovement::instance->transform()->Position().y > -1.9f; }, 5.0));
    input.ReleaseKey(Key::UpArrow);
    input.PressKey(Key::LeftArrow);
    ASSERT_TRUE(driver.RunUntil([&] { return Scene() != "ChooseDirectionScene"; }, 6.0));
    input.ReleaseKey(Key::LeftArrow);
  }
};

TEST_F(TutorialWorld, AFreshPlayerWalksIntoTheTutorialWinsALessonAndALaterStartOpensTheLastWorld) {
  const int levelBefore = PlayerOptions::Difficulty();
  driver.runtime().LoadSceneNow("Logo");
  driver.RunFor(1.9);
  EXPECT_EQ(Scene(), "Logo");
  driver.RunFor(0.2);
  ASSERT_EQ(Scene(), "ChooseDirectionScene") << "a fresh store: the crossroads after 2 s";
  driver.Step();
  WalkToTheTutorial();
  ASSERT_EQ(Scene(), "Overworld");
  driver.RunFor(1.5);

  // Past the title, into the sleeping room, where the first-visit video plays.
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Training Grounds");
  EXPECT_EQ(VirtualCamera::Live(), Camera("Sleeping room camera"));
  EXPECT_EQ(PlayerOptions::Difficulty(), 0) << "the tutorial is played at level 0";
  EXPECT_EQ(VideoShown(), "king.en");
  EXPECT_EQ(TutorialScreen()->_textBox->text, Localization::Translate("Tutorial.FirstVisit"));
  EXPECT_EQ(Preferences::Get(IntPreference{kFirstVisitKey, 0}), 1);
  ShotOf("first-visit-video.png");
  CloseTheVideo();
  EXPECT_FALSE(TutorialScreen()->IsShowing());
  EXPECT_EQ(LeaveLabel(), "To the worlds") << "here the button leads out of the tutorial";

  // Delfador's first lesson: castling, with its video, played on the training room's board.
  DialogManager* delfador = Mentor("Delfador");
  ASSERT_NE(delfador, nullptr);
  EXPECT_TRUE(delfador->DialogAvaiableObject->ActiveInHierarchy()) << "a lesson waits";
  input.TapWorld(delfador->transform()->Position());
  driver.Step();
  ASSERT_TRUE(delfador->IsOpen());
  PressButton(delfador->NextButton.get());
  ASSERT_EQ(delfador->AnswerButtons().size(), 3u);
  EXPECT_FALSE(delfador->AnswerButtons()[1]->IsUnlocked()) << "en passant waits for castling";
  driver.RunFor(0.3);
  ShotOf("mentor-dialogue.png");
  PressButton(delfador->AnswerButtons()[0].get());
  driver.RunFor(0.5);
  EXPECT_EQ(VideoShown(), "castling.en");
  EXPECT_EQ(TutorialScreen()->_textBox->text, Localization::Translate("LessonTask.Castling"));
  {
    // Every lesson's task fits the line under the video, in both languages.
    Text* line = TutorialScreen()->_textBox.get();
    const std::string shown = line->text;
    const Rect box = line->Rect()->CanvasRect();
    for (const char* language : {"German", "English"}) {
      Localization::SetLanguage(language);
      for (const char* key : {"LessonTask.FirstMoves", "LessonTask.Capture", "LessonTask.Castling", "LessonTask.EnPassant",
                              "LessonTask.Promotion", "LessonTask.Check", "LessonTask.Mate", "Tutorial.FirstVisit"}) {
        line->text = Localization::Translate(key);
        const Vec2 need = line->PreferredSize(1, box.width);
        EXPECT_LE(need.x, box.width + 1) << language << " " << key;
        EXPECT_LE(need.y, box.height + 1) << language << " " << key;
      }
    }
    line->text = shown;
  }
  ASSERT_EQ(StateName(), "IngameState");
  EXPECT_EQ(VirtualCamera::Live(), Camera("Training room camera"));
  EXPECT_EQ(PlayerOptions::ChosenPuzzle()->Identifier, "00_01_03");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
  EXPECT_EQ(PlayerOptions::Difficulty(), 0);
  GameManager* gm = FindObjectOfType<GameManager>();
  ASSERT_TRUE(gm && gm->GetBoard());
  EXPECT_EQ(gm->GetBoard()->transform()->Position(), Named<Transform>("Training board")->Position());
  ShotOf("lesson-video.png");
  // The computer's first move (a7a6) waits for the video to be closed, or the player would miss it.
  driver.RunFor(3.0);
  ASSERT_NE(GameManager::ActivePlayer(), nullptr);
  EXPECT_FALSE(GameManager::ActivePlayer()->IsHuman()) << "the opening move was played under the video";
  CloseTheVideo();
  driver.RunFor(0.3);
  EXPECT_FALSE(GameManager::ActivePlayer()->IsHuman()) << "a moment to look at the board first";

  ASSERT_TRUE(RunWithEngineUntil([] { return GameManager::ActivePlayer() && GameManager::ActivePlayer()->IsHuman(); }, 10));
  driver.RunFor(0.3);
  PlayMove(Puzzle::GetVector2FromClassicNotation("e1"), Puzzle::GetVector2FromClassicNotation("g1"));
  ASSERT_TRUE(RunWithEngineUntil([&] { return StateName() == "GameOverState"; }, 15)) << StateName();
  driver.RunFor(1.0);
  EXPECT_TRUE(PlayerOptions::ChosenPuzzle()->IsSolved()) << "castled into mate";
  ShotOf("lesson-won.png");

  // Back in the sleeping room the next lesson is open; leaving it leads to the worlds.
  Press("Back to the map");
  driver.RunFor(1.5);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(VirtualCamera::Live(), Camera("Sleeping room camera"));
  EXPECT_TRUE(delfador->DialogAvaiableObject->ActiveInHierarchy()) << "en passant now waits";
  Press("Leave map");
  driver.RunFor(1.5);
  EXPECT_EQ(StateName(), "OverworldState");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Green Marches");
  EXPECT_EQ(VirtualCamera::Live(), Camera("Overview camera"));
  EXPECT_EQ(PlayerOptions::Difficulty(), levelBefore) << "the player's level is back";
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  ASSERT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(LeaveLabel(), "Leave map") << "on a world's map";
  Press("Leave map");
  driver.RunFor(1.6);
  ShotOf("back-in-the-overworld.png");

  // A later start with the same store: the logo opens the world scene played last, and the
  // tutorial's first-visit video stays done.
  StartAFreshProcess();
  driver.runtime().LoadSceneNow("Logo");
  driver.RunFor(2.1);
  EXPECT_EQ(Scene(), "Overworld");
  driver.RunFor(0.5);
  Press("ModeTutorial");
  driver.RunFor(1.0);
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_EQ(VideoShown(), "") << "once per installation";
  EXPECT_TRUE(Mentor("Delfador")->AnswerButtons()[0]->Puzzle->IsSolved());
}

// The mentors speak German, and a lesson's video follows the language.
TEST_F(TutorialWorld, TheLessonsFollowTheLanguage) {
  Localization::SetLanguage("German");
  Preferences::Set(IntPreference{kFirstVisitKey, 0}, 1);
  driver.runtime().LoadSceneNow("Overworld");
  driver.RunFor(0.5);
  Press("ModeTutorial");
  driver.RunFor(1.0);
  EXPECT_EQ(VideoShown(), "") << "the first visit was done before";
  EXPECT_EQ(LeaveLabel(), "Zu den Welten");
  DialogManager* lisar = Mentor("Li'sar");
  ASSERT_NE(lisar, nullptr);
  input.TapWorld(lisar->transform()->Position());
  driver.Step();
  EXPECT_EQ(lisar->TextBox->text, "Am Ende entscheidet ein einziger Zug jede Partie: das Matt.");
  PressButton(lisar->NextButton.get());
  ASSERT_EQ(lisar->AnswerButtons().size(), 1u);
  EXPECT_EQ(lisar->AnswerButtons()[0]->GetComponentInChildren<Text>(true)->text, "Matt in einem Zug");
  driver.RunFor(0.3);
  ShotOf("mentor-dialogue-de.png");
  PressButton(lisar->AnswerButtons()[0].get());
  driver.RunFor(0.5);
  EXPECT_EQ(VideoShown(), "mate.de");
  ShotOf("lesson-video-de.png");
}

}  // namespace
}  // namespace rb::testing
