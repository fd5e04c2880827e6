/*
 * Drives the "Tutorial" scene with simulated taps and stepped frames, then checks the mentors'
 * dialogues, the video screen an answer leads to, the figures' colours and the greeting line. The
 * fixture prepares language, screen size, an offscreen renderer and the scenes, but loads nothing
 * itself: a test calls Open first and then looks objects up by name. Input takes effect in the
 * driver step that follows it, so the click helpers step once before a test reads the widgets.
 * Language and screen size are shared by the whole process, so the language is put back to English
 * after each test.
 */
#include <gtest/gtest.h>

#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TeamMarkers.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

struct TutorialRoomFixture : ::testing::Test {
  // Members are destroyed in reverse order: the preference store outlives the runtime, and the
  // runtime outlives the input system that points to it.
  ScopedPreferenceStore store;
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer;

  void SetUp() override {
    // A skip here leaves renderer null. The test body does not run, but TearDown still does.
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    Localization::ReadTables();
    Localization::SetLanguage("English");
    Screen::SetSize(1280, 720);
    renderer = SceneRenderer::Offscreen(1280, 720);
    // The runtime gets a bare pointer while the fixture keeps ownership. The renderer member dies
    // before the driver, so TearDown has to remove it from the runtime first.
    driver.runtime().AddSystem(renderer.get());
    RegisterAllScenes(driver.runtime());
  }
  void TearDown() override {
    if (renderer) driver.runtime().RemoveSystem(renderer.get());
    Localization::SetLanguage("English");
  }
  void Open() {
    driver.runtime().LoadSceneNow("Tutorial");
    driver.StepFrames(2);
  }
  // Gives null both when no object has the name and when the object carries no dialogue.
  DialogManager* Mentor(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    return go ? go->GetComponent<DialogManager>() : nullptr;
  }
  // A mentor stands in the world and is tapped by world position; Press is for widgets, which are
  // hit at the centre of their screen rectangle.
  void Click(DialogManager* mentor) {
    input.TapWorld(mentor->transform()->Position());
    driver.Step();
  }
  void Press(GameObject* button) {
    input.Tap(button->GetComponent<RectTransform>()->ScreenRect().Center());
    driver.Step();
  }
  void Shot(const std::string& file) {
    renderer->RequestScreenshot(testing::OutputDir("tutorial") / file);
    driver.Step();
  }
};

TEST_F(TutorialRoomFixture, AMentorTalksThenAnswersWithAVideoOnTheTutorialScreen) {
  Open();
  DialogManager* delfador = Mentor("Delfador");
  ASSERT_NE(delfador, nullptr);
  EXPECT_FALSE(delfador->IsOpen());
  Click(delfador);
  ASSERT_TRUE(delfador->IsOpen()) << "a click on the character opens its dialogue";
  EXPECT_EQ(delfador->TextBox->text, Localization::Translate("Tutorial.Delfador.1"));
  Press(delfador->NextButton->gameObject());
  Click(delfador);  // the character itself goes on too
  EXPECT_EQ(delfador->TextBox->text, Localization::Translate("Tutorial.Delfador.3"));
  ASSERT_EQ(delfador->AnswerButtons().size(), 6u);
  driver.RunFor(0.2);
  Shot("dialogue-en.png");

  Press(delfador->AnswerButtons()[1]->gameObject());  // the knight
  EXPECT_FALSE(delfador->IsOpen()) << "an answer closes the dialogue";
  auto* screen = TutorialTextController::Instance();
  ASSERT_TRUE(screen && screen->IsShowing());
  EXPECT_EQ(screen->_videoPlayer->Url().filename(), "knight.en.webm");
  EXPECT_EQ(screen->_textBox->text, Localization::Translate("Video.Knight"));
  driver.RunFor(2.5);
  EXPECT_TRUE(screen->_videoPlayer->IsPlaying());
  // More than 30 pictures in 2.5 s asks for just over 12 a second, so the check does not depend on
  // the video's exact rate.
  EXPECT_GT(screen->_videoPlayer->Frame(), 30);
  Shot("tutorial-screen-video.png");
  Press(driver.runtime().FindObjectByName("Close"));
  EXPECT_FALSE(screen->IsShowing());
}

// The mentors' art marks sashes and plumes in magenta; each wears its own colours.
TEST_F(TutorialRoomFixture, TheMentorsWearTheirColoursInsteadOfTheArtsMagenta) {
  Open();
  for (const char* name : {"Delfador", "Lisar"}) {
    auto* figure = Mentor(name)->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(figure && figure->GetSprite()) << name;
    // Without markers in the source texture, the zero expected of the recoloured one would prove
    // nothing.
    EXPECT_GT(testing::MarkerPixels(*figure->GetSprite()->texture), 0) << name << ": the art has markers";
    EXPECT_EQ(testing::MarkerPixels(*figure->EffectiveTexture()), 0) << name;
  }
}

TEST_F(TutorialRoomFixture, TheRoomGreetsForItsSoundAndOneSecondThenKeepsItsHint) {
  Open();
  auto* greeting = driver.runtime().FindObjectByName("Greeting")->GetComponent<Text>();
  EXPECT_EQ(greeting->text, Localization::Translate("Tutorial.Welcome"));
  // The greeting is due to change at 3.51 + 1 = 4.51 s. The checks stand on both sides of that, at
  // about 4.3 s and 4.7 s.
  driver.RunFor(4.3);  // morning.ogg lasts 3.51 s
  EXPECT_EQ(greeting->text, Localization::Translate("Tutorial.Welcome"));
  driver.RunFor(0.4);
  EXPECT_EQ(greeting->text, Localization::Translate("Tutorial.Hint"));
  driver.RunFor(3);
  EXPECT_EQ(greeting->text, Localization::Translate("Tutorial.Hint")) << "the last line stays";
}

TEST_F(TutorialRoomFixture, OneMentorAtATimeAndTheLessonsFollowTheLanguage) {
  // Set before Open, so the room is loaded with German already chosen.
  Localization::SetLanguage("German");
  Open();
  DialogManager* delfador = Mentor("Delfador");
  DialogManager* lisar = Mentor("Lisar");
  Click(delfador);
  Click(lisar);
  EXPECT_FALSE(lisar->IsOpen()) << "the other mentor listens only once the dialogue is closed";
  EXPECT_TRUE(delfador->IsOpen());
  Press(delfador->NextButton->gameObject());
  Press(delfador->NextButton->gameObject());
  Press(delfador->DeclineButton->gameObject());
  EXPECT_FALSE(delfador->IsOpen());
  Click(lisar);
  EXPECT_TRUE(lisar->IsOpen());
  // Lisar needs only one step after opening to reach the answers, one fewer than Delfador.
  Click(lisar);
  ASSERT_EQ(lisar->AnswerButtons().size(), 5u);
  EXPECT_EQ(lisar->AnswerButtons()[1]->GetComponentInChildren<Text>()->text, "En passant");
  EXPECT_EQ(lisar->AnswerButtons()[2]->GetComponentInChildren<Text>()->text, "Umwandlung");
  driver.RunFor(0.2);
  Shot("dialogue-de.png");
  Press(lisar->AnswerButtons()[4]->gameObject());
  EXPECT_EQ(TutorialTextController::Instance()->_videoPlayer->Url().filename(), "mate.de.webm");
  Press(driver.runtime().FindObjectByName("Close"));
  Press(driver.runtime().FindObjectByName("Back"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ChooseDirectionScene");
}

}  // namespace
}  // namespace rb
