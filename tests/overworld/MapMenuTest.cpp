// The map chooser: every map of every biome in order, wrapping round both ways, the position
// kept under "NumberOfLastMap", the colour button holders toggled, and a map button's choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/PieceCollection.h"
#include "match/Player.h"
#include "overworld/Biom.h"
#include "overworld/Map.h"
#include "overworld/MapMenu.h"
#include "overworld/OverworldFixture.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "settings/display/TeamColors.h"

namespace rb::testing {
namespace {

Template MapTemplate(const std::string& name) {
  return Template("Map " + name, [name](GameObject& go) {
    go.AddComponent<Map>([&](Map& m) {
      m.Identifier = name;
      m.Name = name;
    });
  });
}

class MapChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOverworldState();
    grass.Maps = {MapTemplate("A"), MapTemplate("B")};
    snow.Maps = {MapTemplate("C")};
    swamp.Maps = {MapTemplate("D"), MapTemplate("E")};
  }
  void TearDown() override { ResetOverworldState(); }

  MapMenu* Make() {
    GameObject* go = GameObject::Create("Map chooser");
    light = GameObject::Create("Light")->AddComponent<Player>();
    dark = GameObject::Create("Dark")->AddComponent<Player>();
    lightButtons = GameObject::Create("Light buttons");
    darkButtons = GameObject::Create("Dark buttons");
    colors.Colors = {{{1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}}, {{0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}}, {{0, 1, 0, 1}, {0.5f, 1, 0.5f, 1}}};
    auto* menu = go->AddComponent<MapMenu>([&](MapMenu& m) {
      m.Maps.Bioms = {&grass, &snow, &swamp};
      m.Kingdom = &kingdom;
      m.LightPlayer = light;
      m.DarkPlayer = dark;
      m.Colors = &colors;
      m.ColorChoserPrefab = Template("Colour", [](GameObject& b) { b.AddComponent<ColorChoseScript>(); });
      m.LightPlayerButtons = lightButtons;
      m.DarkPlayerButtons = darkButtons;
      m._LightMaterial = Material::TeamColour("Light", {0, 0, 1}, {1, 1, 1});
      m._DarkMaterial = Material::TeamColour("Dark", {1, 0, 0}, {1, 1, 1});
    });
    driver.Step();
    return menu;
  }
  std::string Chosen() const { return PlayerOptions::ChosenMap() ? PlayerOptions::ChosenMap()->Name : "none"; }

  ScopedPreferenceStore store;
  FrameDriver driver{1.0 / 60.0};
  Biom grass{"Grassland"}, snow{"Snow"}, swamp{"Swamp"};
  PieceCollection kingdom;
  ColorCollection colors;
  Player *light = nullptr, *dark = nullptr;
  GameObject *lightButtons = nullptr, *darkButtons = nullptr;
};

TEST_F(MapChooser, CollectsEveryMapOfEveryBiomeAndSetsTheSidesUp) {
  MapMenu* menu = Make();
  ASSERT_EQ(menu->_mapList.size(), 5u);
  std::string order;
  for (const Ref<Map>& m : menu->_mapList) order += m->Name;
  EXPECT_EQ(order, "ABCDE") << "biome by biome, in order";
  EXPECT_EQ(PlayerOptions::ChosenBiom(), &grass) << "the first biome";
  EXPECT_EQ(PlayerOptions::ChosenTeamP1(), &kingdom);
  EXPECT_EQ(PlayerOptions::ChosenTeamP2(), &kingdom);
  EXPECT_EQ(light->PlayerNumber(), 1);
  EXPECT_EQ(dark->PlayerNumber(), 2);
  EXPECT_EQ(light->ChoosenTeam.get(), &kingdom);
  // One button per scheme on each side, for that side's material, at scale 1.
  for (auto [holder, material] : {std::pair{lightButtons, menu->_LightMaterial}, std::pair{darkButtons, menu->_DarkMaterial}}) {
    auto buttons = holder->GetComponentsInChildren<ColorChoseScript>(true);
    ASSERT_EQ(buttons.size(), 3u);
    for (ColorChoseScript* b : buttons) {
      EXPECT_EQ(b->GetMaterial(), material);
      EXPECT_EQ(b->transform()->LocalScale(), (Vec3{1, 1, 1}));
    }
  }
}

TEST_F(MapChooser, StepsWrapRoundBothWaysAndTheLastPositionIsStored) {
  MapMenu* menu = Make();
  struct Step {
    bool next;
    const char* map;
    int stored;
  } steps[] = {{false, "E", 4}, {false, "D", 3}, {true, "E", 4}, {true, "A", 0}, {true, "B", 1}, {true, "C", 2}};
  for (const Step& s : steps) {
    if (s.next) menu->GetNextMap();
    else menu->GetPreviousMap();
    EXPECT_EQ(Chosen(), s.map);
    EXPECT_EQ(Preferences::Get(keys::NumberOfLastMap), s.stored);
  }
  EXPECT_EQ(PlayerOptions::ChosenBiom(), &snow) << "the chosen map's biome goes with it";
}

TEST_F(MapChooser, StartsAtTheStoredPositionAndIgnoresOneOutOfRange) {
  Preferences::Set(keys::NumberOfLastMap, 3);
  MapMenu* menu = Make();
  EXPECT_EQ(menu->_positionInMapList, 3);
  EXPECT_EQ(Chosen(), "D") << "the map shown is the map played";
  EXPECT_EQ(PlayerOptions::ChosenBiom(), &swamp);
  menu->GetNextMap();
  EXPECT_EQ(Chosen(), "E");
  Preferences::Set(keys::NumberOfLastMap, 17);
  EXPECT_EQ(Make()->_positionInMapList, 0) << "content with fewer maps than before";
}

TEST_F(MapChooser, WithoutMapsTheStepsDoNothing) {
  grass.Maps.clear();
  snow.Maps.clear();
  swamp.Maps.clear();
  MapMenu* menu = Make();
  menu->GetNextMap();
  menu->GetPreviousMap();
  EXPECT_EQ(PlayerOptions::ChosenMap(), nullptr);
  EXPECT_EQ(menu->CurrentMap(), nullptr);
}

TEST_F(MapChooser, TheColourButtonHoldersToggleEachOnItsOwn) {
  MapMenu* menu = Make();
  menu->ToggleDarkMAterial();
  EXPECT_FALSE(darkButtons->ActiveSelf());
  EXPECT_TRUE(lightButtons->ActiveSelf());
  menu->ToggleLightMaterial();
  menu->ToggleDarkMAterial();
  EXPECT_TRUE(darkButtons->ActiveSelf());
  EXPECT_FALSE(lightButtons->ActiveSelf());
}

TEST_F(MapChooser, AMapButtonChoosesItsMapOnAClick) {
  MapMenu* menu = Make();
  GameObject* go = GameObject::Create("Map button");
  Button* button = ui::MakeButton(go->transform(), "Button", "D", {100, 40}, {0, 0});
  auto* mapButton = go->AddComponent<MapButton>();
  EXPECT_EQ(mapButton->_myButton.get(), button) << "found among its children";
  mapButton->InitButton(menu->_mapList[3].get());
  button->OnClick.Raise();
  EXPECT_EQ(Chosen(), "D");
}

}  // namespace
}  // namespace rb::testing
