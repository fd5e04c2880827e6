// The game-mode buttons, label and switches, the burger button, and the in-match switches
// that know their map.
#include "overworld/IngameActivation.h"
#include "overworld/BurgerEventRegistration.h"
#include "menus/GameModeSelection.h"
#include "menus/MenuController.h"
#include "overworld/OverworldFixture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb::testing {
namespace {

using ModeControls = OverworldFixture;

TEST_F(ModeControls, TheButtonOfTheCurrentModeIsGreyedOutAndTheLabelNamesTheMode) {
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  auto* puzzles = GameObject::Create("Puzzles")->AddComponent<Button>();
  puzzles->gameObject()->AddComponent<GameModeSelection>();
  auto* versus = GameObject::Create("Vs AI")->AddComponent<Button>();
  auto* versusMode = versus->gameObject()->AddComponent<GameModeSelection>(
      [](GameModeSelection& g) { g.MyGameMode = GameModesOverworld::SinglePlayer; });
  auto* label = GameObject::Create("Mode")->AddComponent<Text>();
  label->gameObject()->AddComponent<GameModeText>();
  driver.Step();
  EXPECT_FALSE(puzzles->Interactable());
  EXPECT_TRUE(versus->Interactable());
  EXPECT_EQ(label->text, "Puzzle Mode");
  versusMode->SetGameMode();
  EXPECT_TRUE(puzzles->Interactable());
  EXPECT_FALSE(versus->Interactable());
  EXPECT_EQ(label->text, "Vs AI");
  const std::pair<GameModesOverworld, const char*> labels[] = {{GameModesOverworld::Tutorial, "Tutorial"},
                                                               {GameModesOverworld::LocalMultiplayer, "Local Multiplayer"}};
  for (auto [mode, text] : labels) {
    PlayerOptions::SetChosenGameModeOverworld(mode);
    EXPECT_EQ(label->text, text);
  }
  PlayerOptions::SetChosenGameModeOverworld(static_cast<GameModesOverworld>(7));
  EXPECT_EQ(label->text, "Local Multiplayer") << "an unknown mode leaves the text";
}

TEST_F(ModeControls, ASwitchShowsItsObjectExactlyWhenTheModeMatchesAsAsked) {
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
  GameObject* shown = GameObject::Create("Hidden in puzzles");
  GameObject::Create("Switch")->AddComponent<EnabledForGameMode>([&](EnabledForGameMode& e) {
    e.IsEnabledInChosenGameMode = false;
    e.ChosenGameMode = GameModesOverworld::Puzzle;
    e.ObjectToHandle = shown;
  });
  driver.Step();
  for (auto mode : {GameModesOverworld::Tutorial, GameModesOverworld::Puzzle, GameModesOverworld::SinglePlayer,
                    GameModesOverworld::LocalMultiplayer}) {
    PlayerOptions::SetChosenGameModeOverworld(mode);
    EXPECT_EQ(shown->ActiveSelf(), mode != GameModesOverworld::Puzzle) << static_cast<int>(mode);
  }
}

TEST_F(ModeControls, OnlyTheMapOfTheStartingMatchShowsItsInMatchObjects) {
  Menus();
  WorldParts w = MakeWorld("Green", 0, {{0, {Record("a")}}, {0, {Record("b")}}});
  GameObject* own = GameObject::Create("Own retry sign", w.maps[0].map->transform());
  auto* ownSwitch = own->AddComponent<IngameActivationHandler>();
  GameObject* other = GameObject::Create("Other retry sign", w.maps[1].map->transform());
  other->AddComponent<IngameActivationHandler>();
  EXPECT_FALSE(own->ActiveSelf()) << "shown only in a match, it hides itself when created";
  own->SetActive(true);
  other->SetActive(true);
  driver.Step();  // both start and listen
  own->SetActive(false);
  other->SetActive(false);
  w.maps[0].flag->SelectLevel();
  OverworldManager::GameStarted.Raise();
  EXPECT_TRUE(own->ActiveSelf());
  EXPECT_FALSE(other->ActiveSelf());
  ownSwitch->HandleGameLeft();
  EXPECT_FALSE(own->ActiveSelf());
}

MenuController* Panel(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  GameObject* content = GameObject::Create(name + " content", go->transform());
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {{"Open_Menu", ParameterType::Trigger, 0}, {"Close_Menu", ParameterType::Trigger, 0}};
  AnimatorState idle;
  idle.name = "Idle";
  idle.clip = std::make_shared<AnimationClip>();
  controller->states.push_back(idle);
  go->AddComponent<Animator>([&](Animator& an) { an.SetController(controller); });
  return go->AddComponent<MenuController>([&](MenuController& m) { m._holder = content; });
}

TEST_F(ModeControls, TheBurgerPanelOpensWhenAMapIsFocusedAndClosesWhenAMatchStarts) {
  MenuController* burger = Panel("Burger");
  burger->gameObject()->AddComponent<BurgerEventRegistration>();
  MenuController* banner = Panel("Banner");
  auto* bannerSwitch = banner->gameObject()->AddComponent<IngameActivationAnimator>();
  (void)bannerSwitch;
  driver.Step();
  LevelSelector::LevelSelected.Raise({});
  EXPECT_TRUE(burger->IsOpen());
  OverworldManager::GameStarted.Raise();
  EXPECT_FALSE(burger->IsOpen());
  EXPECT_TRUE(banner->IsOpen()) << "a map-less in-match panel opens for every match";
}

}  // namespace
}  // namespace rb::testing
