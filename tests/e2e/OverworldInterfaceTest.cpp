// The options panel in the "Overworld" scene: from the title, and from the burger button on the
// overview and on a focused map; every way back leads to where the player was, in the language
// chosen there.
#include <gtest/gtest.h>

#include "e2e/OverworldWorld.h"
#include "engine/StockfishDemo.h"

namespace rb::testing {
namespace {

struct OverworldOptions : OverworldWorld {
  bool Open(const std::string& panel) {
    auto* c = Named<MenuController>(panel);
    return c && c->IsOpen();
  }
  void PressAndWait(const std::string& name) {
    Press(name);
    driver.RunFor(1.2);
  }
};

TEST_F(OverworldOptions, TheTitleOpensTheOptionsAndComesBackInTheLanguageChosenThere) {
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
  Shot("title-German.png");
}

TEST_F(OverworldOptions, TheBurgerButtonOpensTheOptionsOnTheOverviewAndOnAMapButNotInAMatch) {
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

}  // namespace
}  // namespace rb::testing
