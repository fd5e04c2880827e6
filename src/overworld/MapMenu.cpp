/*
 * Builds a hidden map object from each template of each biome, then keeps an index into that list
 * in step with the chosen map, its biome and the stored position. Awake fills two parallel lists,
 * Start restores the stored index from them, and the next and previous steps go through the same
 * Choose. MapButton is a separate way in: it hands its own map to PlayerOptions and leaves the
 * index and the stored position alone.
 */
#include "overworld/MapMenu.h"

#include "match/Board.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "overworld/Map.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Preferences.h"
#include "positions/StartpositionCollection.h"
#include "rules/BoardModel.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "settings/display/TeamColors.h"

namespace rb {

void MapMenu::Awake() {
  LogAndPassOn("MapMenu.Awake", [&] {
    // The biomes hold map templates; the chooser keeps one (hidden) map object of each.
    _mapList.clear();
    // Cleared and filled together with _mapList, because Choose reads both lists at the same
    // index.
    _mapBioms.clear();
    for (Biom* biom : Maps.GetBioms()) {
      for (const Template& t : biom->GetMaps()) {
        GameObject* go = Instantiate(t, transform());
        go->SetActive(false);
        Map* map = go->GetComponent<Map>();
        // Thrown before either list gets an entry for this template, so the two stay equally long.
        if (!map) throw std::runtime_error("the map template \"" + t.Name() + "\" has no Map");
        _mapList.emplace_back(map);
        _mapBioms.push_back(biom);
      }
    }
    // Only a starting value: Choose, called from Start, replaces it with the biome of the restored
    // map when there is one.
    if (!Maps.GetBioms().empty()) PlayerOptions::SetChosenBiom(Maps.GetBioms().front());
    if (!Kingdom) return;  // no team of its own: the sides keep the teams they have
    PlayerOptions::SetChosenTeamP1(Kingdom);
    PlayerOptions::SetChosenTeamP2(Kingdom);
    if (Player* dark = DarkPlayer.get()) {
      dark->ChoosenTeam = Kingdom;
      dark->SetPlayerNumber(2);
    }
    if (Player* light = LightPlayer.get()) {
      light->ChoosenTeam = Kingdom;
      light->SetPlayerNumber(1);
    }
  });
}

void MapMenu::Start() {
  LogAndPassOn("MapMenu.Start", [&] {
    _positionInMapList = Preferences::Get(keys::NumberOfLastMap);
    // A stored position from a longer list (content changed since) starts at the first map.
    if (_positionInMapList < 0 || _positionInMapList >= static_cast<int>(_mapList.size())) _positionInMapList = 0;
    // The map shown is the map played, also before the first step.
    Choose(_positionInMapList);
    Board* board = BoardScript.get();
    // The preview needs all four parts; the colour buttons below are built with or without it.
    if (board && _startPositions && LightPlayer && DarkPlayer) {
      auto model = std::make_shared<BoardModel>(8, 8, _startPositions->GetStartPositionsAsPieceModels());
      board->InitBoardPieces(LightPlayer.get(), DarkPlayer.get(), model);
    }
    MakeColorButtons(_LightMaterial, LightPlayerButtons.get());
    MakeColorButtons(_DarkMaterial, DarkPlayerButtons.get());
  });
}

// Adds one button per colour under the holder and removes none, so a second call for the same
// holder would double them.
void MapMenu::MakeColorButtons(const MaterialPtr& material, GameObject* holder) {
  if (!Colors || !holder) return;
  for (const ColorVariation& variation : Colors->GetColors()) {
    GameObject* go = Instantiate(ColorChoserPrefab, holder->transform());
    go->transform()->SetLocalScale({1, 1, 1});
    if (auto* button = go->GetComponent<ColorChoseScript>()) button->InitScript(variation, material);
  }
}

Map* MapMenu::CurrentMap() const {
  if (_mapList.empty()) return nullptr;
  return _mapList[static_cast<std::size_t>(_positionInMapList)].get();
}

void MapMenu::Choose(int position) {
  if (_mapList.empty()) return;
  const int count = static_cast<int>(_mapList.size());
  // The % operator keeps the sign of its left side, so count is added before the second one. With
  // 5 maps, -1 stays -1, becomes 4 and ends as 4; 5 becomes 0, then 5, then 0.
  _positionInMapList = ((position % count) + count) % count;
  const auto at = static_cast<std::size_t>(_positionInMapList);
  PlayerOptions::SetChosenBiom(_mapBioms[at]);
  PlayerOptions::SetChosenMap(_mapList[at]);
  Preferences::Set(keys::NumberOfLastMap, _positionInMapList);
}

void MapMenu::GetNextMap() {
  LogAndPassOn("MapMenu.GetNextMap", [&] { Choose(_positionInMapList + 1); });
}

void MapMenu::GetPreviousMap() {
  LogAndPassOn("MapMenu.GetPreviousMap", [&] { Choose(_positionInMapList - 1); });
}

void MapMenu::ToggleDarkMAterial() {
  if (GameObject* holder = DarkPlayerButtons.get()) holder->SetActive(!holder->ActiveSelf());
}

void MapMenu::ToggleLightMaterial() {
  if (GameObject* holder = LightPlayerButtons.get()) holder->SetActive(!holder->ActiveSelf());
}

// ---------------------------------------------------------------- one map's button

void MapButton::Awake() {
  // A button assigned beforehand is kept; otherwise the search takes in inactive children too.
  if (!_myButton) _myButton = GetComponentInChildren<Button>(true);
  if (Button* b = _myButton.get()) b->OnClick.Add(this, &MapButton::ChooseMap);
}

void MapButton::OnDestroy() {
  if (Button* b = _myButton.get()) b->OnClick.Remove(this, &MapButton::ChooseMap);
}

// The map may be set after Awake, since it is read only when the button is clicked.
void MapButton::InitButton(Map* map) { _myMap = map; }

void MapButton::ChooseMap() {
  LogAndPassOn("MapButton.ChooseMap", [&] { PlayerOptions::SetChosenMap(_myMap); });
}

}  // namespace rb
