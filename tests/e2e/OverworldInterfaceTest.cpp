// The interface of the "Overworld" scene: the options panel from the title and from the burger
// button on the overview and on a focused map (every way back leads to where the player was, in
// the language chosen there), and the framing of its cameras in windows of other shapes.
#include <gtest/gtest.h>

#include "e2e/OverworldWorld.h"
#include "engine/StockfishDemo.h"
#include "platform/render/Screen.h"
#include "scenes/overworld/LeaveMapLabel.h"

namespace rb::testing {
namespace {

struct OverworldInterface : OverworldWorld {
  bool Open(const std::string& panel) {
    auto* c = Named<MenuController>(panel);
    return c && c->IsOpen();
  }
  void PressAndWait(const std::string& name) {
    Press(name);
    driver.RunFor(1.2);
  }
};

TEST_F(OverworldInterface, TheTitleOpensTheOptionsAndComesBackInTheLanguageChosenThere) {
  PressAndWait("Title options");
  EXPECT_EQ(StateName(), "OptionsState");
  EXPECT_TRUE(Open("Options"));
  EXPECT_FALSE(Open("Title"));
  PressAndWait("Flag German");
  Shot("options-from-the-title-German.png");
  PressAndWait("Options close");
  EXPECT_EQ(StateName(), "MainMenuState");
  EXPECT_TRUE(Open("Title"));
  EXPECT_FALSE(Open("Options"));
  // The title's words follow the language at once.
  auto label = [&](const std::string& button) {
    return Named<Transform>(button)->Find("Label")->gameObject()->GetComponent<Text>()->text;
  };
  EXPECT_EQ(label("Title options"), Localization::Translate("Options"));
  EXPECT_EQ(label("ModePuzzles"), Localization::Translate("ModePuzzles"));
  EXPECT_NE(label("ModePuzzles"), "Puzzles") << "still English";
  // So do the panels not shown at the switch.
  // (A fresh store's title stands over the tutorial, where the leave button says where it leads.)
  EXPECT_EQ(label("Leave map"),
            Localization::Translate(overworld_scene::LeaveMapLabel::KeyFor(PlayerOptions::ChosenGameModeOverworld())));
  EXPECT_EQ(label("Title button"), Localization::Translate("TitleScreen"));
  EXPECT_EQ(Named<Text>("Credits text")->text, Localization::Translate("CreditsText"));
  Shot("title-German.png");
}

TEST_F(OverworldInterface, TheBurgerButtonOpensTheOptionsOnTheOverviewAndOnAMapButNotInAMatch) {
  EXPECT_FALSE(Open("Burger button")) << "not over the title";
  PressAndWait("ModePuzzles");
  EXPECT_TRUE(Open("Burger button")) << "on the overview";
  PressAndWait("Burger options");
  EXPECT_EQ(StateName(), "OptionsState");
  PressAndWait("Options close");
  EXPECT_EQ(StateName(), "OverworldState");

  TapFlag("Millbrook");
  driver.RunFor(1.6);
  ASSERT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_TRUE(Open("Burger button")) << "on a focused map";
  Shot("map-with-burger.png");
  PressAndWait("Burger options");
  EXPECT_EQ(StateName(), "OptionsState");
  Shot("options-from-the-burger.png");
  PressAndWait("Options close");
  EXPECT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_TRUE(Open("Burger button"));

  if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
  PressPuzzle(GridOf("Millbrook"), 0);
  driver.RunFor(1.5);
  EXPECT_EQ(StateName(), "IngameState");
  EXPECT_FALSE(Open("Burger button")) << "the match has its own options button";
}

// A 16:9 window shows what it always showed; a narrower one the same width (more above and
// below), after a resize too; a wider one than 2:1 the height of a 2:1 screen.
TEST_F(OverworldInterface, EveryWindowShapeKeepsTheWidthOfTheOverviewAndOfAMapsCloseUp) {
  PressAndWait("ModePuzzles");
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  ASSERT_EQ(StateName(), "PuzzleSelectionState");
  auto* overview = Named<VirtualCamera>("Overview camera");
  ASSERT_NE(overview, nullptr);
  auto* closeUp = MapOf("Millbrook")->LevelCam.get();
  ASSERT_NE(closeUp, nullptr);
  auto width = [](VirtualCamera* v) {
    return 2 * v->OrthographicSize() * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  };
  EXPECT_NEAR(overview->OrthographicSize(), 12.2f, 1e-4) << "16:9 as it was";
  EXPECT_NEAR(closeUp->OrthographicSize(), 5.8f, 1e-4);
  const float overviewWidth = width(overview), closeUpWidth = width(closeUp);
  struct Case {
    int w, h;
  } narrower[] = {{960, 720}, {720, 1280}, {1280, 800}};
  for (const Case& c : narrower) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::SetSize(c.w, c.h);
    driver.Step();
    EXPECT_NEAR(width(overview), overviewWidth, 1e-3);
    EXPECT_NEAR(width(closeUp), closeUpWidth, 1e-3);
  }
  Screen::SetSize(2560, 1080);
  driver.Step();
  EXPECT_NEAR(overview->OrthographicSize(), 12.2f / 1.125f, 1e-4);
  Screen::SetSize(1280, 720);
  driver.Step();
  EXPECT_NEAR(overview->OrthographicSize(), 12.2f, 1e-4);
}

}  // namespace
}  // namespace rb::testing
