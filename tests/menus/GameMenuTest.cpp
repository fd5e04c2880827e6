// The main menu's ways out and the match set-up screen: what each mode shows, the computer's
// name and picture per level, and exactly which keys Start keeps.
#include <gtest/gtest.h>

#include "engine/OpponentNames.h"
#include "match/GameManager.h"
#include "menus/GameMenu.h"
#include "menus/MainMenu.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb::testing {
namespace {

// Drives the match set-up screen and the main menu through real components and checks what reaches
// the widgets, PlayerOptions and Preferences. SetUp empties the preference store and resets
// PlayerOptions, because both are static and would carry values from one test to the next. Build
// then makes the widgets, hands them to a GameMenu and runs one frame, while the fixture keeps raw
// pointers to them for the checks. A preference that the screen is meant to show must therefore be
// stored before Build is called.
class SetUpScreen : public ::testing::Test {
 public:
  void SetUp() override {
    Preferences::DeleteAll();
    PlayerOptions::ResetForNewProcess();
    // "Overworld" is absent from this list, and the last test depends on that: it expects a
    // warning instead of a scene change.
    for (const char* scene : {"PlayScene", "MainMenu", "MatchSetup"}) driver.runtime().RegisterScene(scene, [] {});
  }

  GameMenu* Build(GameModes mode, int pictures = 10) {
    // GameMenu gets no mode from the lambda below, so the mode has to be in PlayerOptions before
    // the component is made.
    PlayerOptions::SetChosenGameMode(mode);
    // This appends, so a test that builds twice clears the list first; otherwise the second screen
    // would get both sets and its level bands would narrow.
    for (int i = 0; i < pictures; ++i) sprites.push_back(std::make_shared<Sprite>());
    GameObject* canvas = ui::MakeCanvas("Set-up");
    Transform* c = canvas->transform();
    name1 = ui::MakeTextInput(c, "Name 1", "", {200, 40}, {0, 100});
    name2 = ui::MakeTextInput(c, "Name 2", "", {200, 40}, {0, 50});
    area = ui::MakeElement(c, "Difficulty area", {400, 120}, {0, -60})->gameObject();
    slider = ui::MakeSlider(area->transform(), "Slider", 0, 100, true, {300, 30}, {0, 0});
    number = ui::MakeText(area->transform(), "Number", "", 20, {80, 30}, {0, 40});
    picture = ui::MakeImage(area->transform(), "Picture", nullptr, {64, 64}, {-200, 0});
    feather = ui::MakeImage(c, "Feather", nullptr, {30, 30}, {120, 50})->gameObject();
    auto* menu = canvas->AddComponent<GameMenu>([&](GameMenu& g) {
      g.NameP1 = name1;
      g.NameP2 = name2;
      g._difficultySlider = slider;
      g.DifficultyText = number;
      g.DifficultySprites = sprites;
      g.DifficultyImage = picture;
      g.DifficultyArea = area;
      g.NameEditableFeather = feather;
    });
    driver.Step();
    return menu;
  }

  FrameDriver driver;
  std::vector<std::shared_ptr<Sprite>> sprites;
  TextInput *name1 = nullptr, *name2 = nullptr;
  GameObject *area = nullptr, *feather = nullptr;
  Slider* slider = nullptr;
  Text* number = nullptr;
  Image* picture = nullptr;
};

TEST_F(SetUpScreen, AgainstTheComputerShowsItsNameAndPicturePerLevel) {
  Preferences::Set(keys::Difficulty, 57);
  Preferences::Set(keys::LastNameP1, "Ada");
  Build(GameModes::SinglePlayer);
  EXPECT_TRUE(area->ActiveSelf());
  EXPECT_FALSE(feather->ActiveSelf());
  EXPECT_FALSE(name2->Interactable()) << "the computer's name is not for editing";
  EXPECT_EQ(slider->Value(), 57);
  EXPECT_EQ(number->text, "57");
  EXPECT_EQ(name1->GetText(), "Ada");
  EXPECT_EQ(name2->GetText(), OpponentNames::NameAt(57));
  // Level 57 falls in the sixth band of ten, 51 to 60, hence index 5.
  EXPECT_EQ(picture->GetSprite(), sprites[5]);
  struct Case {
    int level;
    std::string name;
    int picture;
  };
  // The cases sit on band edges. With ten pictures a band ends on its upper level: 10 still shows
  // picture 0 and 11 the next one, while 0 shares the first picture and 100 stays on the last,
  // index 9.
  for (const Case& c : {Case{0, "Aimon", 0}, Case{100, "Gunter", 9}, Case{10, "Adair", 0}, Case{11, "Adaisha", 1}}) {
    // No frame runs between this call and the checks, so the slider's handler has to update the
    // option, name, number and picture within SetValue.
    slider->SetValue(static_cast<float>(c.level));
    EXPECT_EQ(PlayerOptions::Difficulty(), c.level);
    EXPECT_EQ(name2->GetText(), c.name);
    EXPECT_EQ(number->text, std::to_string(c.level));
    EXPECT_EQ(picture->GetSprite(), sprites[static_cast<std::size_t>(c.picture)]) << c.level;
  }
}

TEST_F(SetUpScreen, FivePicturesChangeBetweenTwentyAndTwentyOne) {
  // Five pictures make each band 100 / 5 = 20 levels wide, so 20 is the last level of the first
  // band.
  Build(GameModes::SinglePlayer, 5);
  slider->SetValue(20);
  EXPECT_EQ(picture->GetSprite(), sprites[0]);
  slider->SetValue(21);
  EXPECT_EQ(picture->GetSprite(), sprites[1]);
}

TEST_F(SetUpScreen, TwoPlayersEditBothNamesAndPuzzleModeLeavesTheGroupAlone) {
  Preferences::Set(keys::LastNameP1, "Ada");
  Preferences::Set(keys::LastNameP2, "Bo");
  Build(GameModes::LocalMultiplayer);
  EXPECT_FALSE(area->ActiveSelf());
  EXPECT_TRUE(feather->ActiveSelf());
  EXPECT_TRUE(name2->Interactable());
  EXPECT_EQ(name1->GetText(), "Ada");
  EXPECT_EQ(name2->GetText(), "Bo");
  slider->SetValue(80);
  // The missing key proves something because SetUp emptied the store and this test writes nothing
  // but the two names.
  EXPECT_FALSE(Preferences::HasKey(keys::Difficulty.key)) << "no slider handler in a two-player match";

  // Removes the first screen before the second is built; Build then points the fixture's members
  // at the new widgets.
  driver.runtime().LoadSceneNow("MainMenu");
  sprites.clear();
  Build(GameModes::Puzzle);
  // New objects start out active, and each of the other two modes switches one of these off. Both
  // being active shows that puzzle mode touched neither.
  EXPECT_TRUE(area->ActiveSelf()) << "neither shown nor hidden";
  EXPECT_TRUE(feather->ActiveSelf());
  slider->SetValue(30);
  EXPECT_FALSE(Preferences::HasKey(keys::Difficulty.key));
}

TEST_F(SetUpScreen, StartKeepsExactlyTheKeysOfItsMode) {
  struct Case {
    GameModes mode;
    bool name2Kept, difficultyKept;
  };
  for (const Case& c : {Case{GameModes::SinglePlayer, false, true}, Case{GameModes::LocalMultiplayer, true, false}}) {
    Preferences::DeleteAll();
    PlayerOptions::ResetForNewProcess();
    driver.runtime().LoadSceneNow("MainMenu");
    sprites.clear();
    GameMenu* menu = Build(c.mode);
    Preferences::DeleteAll();  // only what Start writes counts
    name1->SetText("Ada");
    // The second name is typed only with two players, since against the computer that field is not
    // editable.
    if (c.mode == GameModes::LocalMultiplayer) name2->SetText("Bo");
    menu->StartGame();
    EXPECT_EQ(Preferences::Get(keys::LastNameP1), "Ada");
    EXPECT_EQ(Preferences::HasKey(keys::LastNameP2.key), c.name2Kept);
    EXPECT_EQ(Preferences::HasKey(keys::Difficulty.key), c.difficultyKept);
    EXPECT_EQ(PlayerOptions::NameP1(), "Ada");
    // StartGame only asks for the scene; the change is carried out during the next frame.
    driver.Step();
    EXPECT_EQ(driver.runtime().ActiveSceneName(), "PlayScene");
  }
}

TEST_F(SetUpScreen, BackClosesTheScreenForASecondThenOpensTheMainMenu) {
  GameMenu* menu = Build(GameModes::SinglePlayer);
  menu->GoToMainMenu();
  // The second call comes before any frame has run and must not bring the change forward or upset
  // it. The checks then look at 0.9 s and at 1.1 s, on either side of the one-second close.
  menu->GoToMainMenu();
  driver.RunFor(0.9);
  EXPECT_NE(driver.runtime().ActiveSceneName(), "MainMenu");
  driver.RunFor(0.2);
  EXPECT_EQ(driver.runtime().ActiveSceneName(), "MainMenu");
}

TEST_F(SetUpScreen, TheMainMenuChoosesTheModeAndSaysWhenThereAreNoPuzzlesYet) {
  auto* menu = GameObject::Create("Main menu")->AddComponent<MainMenu>();
  driver.Step();
  {
    ScopedLogCapture log;
    menu->PuzzleMode();
    driver.Step();
    // The mode is stored even though the scene for it cannot be loaded.
    EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
    EXPECT_EQ(log.Count("no \"Overworld\" scene", LogLevel::Warning), 1);
    EXPECT_NE(driver.runtime().ActiveSceneName(), "Overworld");
  }
  menu->LocalMultiplayerMode();
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::LocalMultiplayer);
  driver.Step();
  EXPECT_EQ(driver.runtime().ActiveSceneName(), "MatchSetup");

  // The change to MatchSetup took the old menu with it, so the pointer must be given a new one
  // before it is used again.
  menu = GameObject::Create("Main menu")->AddComponent<MainMenu>();
  driver.Step();
  menu->SinglePlayerMode();
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::SinglePlayer);
  menu->QuitGame();  // without a leave-game dialog it leaves at once
  EXPECT_TRUE(Application::QuitRequested());
  // The request is static in Application and would otherwise still be set for later tests in the
  // same process.
  Application::CancelQuit();
}

}  // namespace
}  // namespace rb::testing
