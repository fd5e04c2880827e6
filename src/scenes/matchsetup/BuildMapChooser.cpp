/*
 * Lets the player step through the maps of a world collection and shows the current one's name.
 * BuildMapChooser turns the map content into templates, hands them to a MapMenu and wires the two
 * arrows to it. The label is not told about clicks directly: it listens to
 * PlayerOptions::ChosenMapChanged and then asks the menu for its current map.
 */
#include "match/PieceCollection.h"
#include "overworld/Map.h"
#include "overworld/MapMenu.h"
#include "overworld/WorldContent.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "scenes/matchsetup/MapChooser.h"
#include "settings/PlayerOptions.h"

namespace rb {

void ChosenMapLabel::Start() {
  PlayerOptions::ChosenMapChanged.Add(this, &ChosenMapLabel::Show);
  Show();
}

void ChosenMapLabel::OnDestroy() { PlayerOptions::ChosenMapChanged.Remove(this, &ChosenMapLabel::Show); }

// Reads the name afresh from the menu on every call, and puts "-" in the translated text when
// there is no current map.
void ChosenMapLabel::Show() {
  MapMenu* m = menu.get();
  Text* text = label.get();
  if (!m || !text) return;
  Map* map = m->CurrentMap();
  text->text = Localization::Translate("SetupMap", map ? map->Name : std::string("-"));
}

MapMenu* BuildMapChooser(Transform* parent, Vec2 position, const std::string& worldsAsset) {
  const WorldCollectionContent& worlds = WorldCollectionContent::Load(worldsAsset);
  BiomCollection bioms = FileMapsUnderBiomes(
      worlds,
      [](const WorldContent&, const MapContent& m) {
        // The map content is captured by value because the template's function can run after this
        // callback has returned.
        return Template("Map " + m.Name, [m](GameObject& go) {
          go.AddComponent<Map>([&](Map& x) {
            x.Identifier = m.Identifier;
            x.Name = m.Name;
            x.IsUnlocked = true;
          });
        });
      },
      TutorialMaps::LeftOut);
  RectTransform* row = ui::MakeElement(parent, "Map chooser", {660, 56}, position, {0.5f, 1});
  Text* name = ui::MakeText(row->transform(), "Map name", "", 24, {480, 48}, {0, 0}, TextAnchor::MiddleCenter);
  name->color = ui::kParchment;
  Button* previous = ui::MakeButton(row->transform(), "Previous map", "\u25C0", {56, 48}, {-290, 0});
  Button* next = ui::MakeButton(row->transform(), "Next map", "\u25B6", {56, 48}, {290, 0});
  auto* menu = row->gameObject()->AddComponent<MapMenu>([&](MapMenu& m) {
    m.Maps = bioms;
    m.Kingdom = PlayerOptions::ChosenTeamP1();
  });
  // Added after the MapMenu, since the label needs a reference to it.
  row->gameObject()->AddComponent<ChosenMapLabel>([&](ChosenMapLabel& l) {
    l.label = name;
    l.menu = menu;
  });
  previous->OnClick.Add(menu, &MapMenu::GetPreviousMap);
  next->OnClick.Add(menu, &MapMenu::GetNextMap);
  return menu;
}

}  // namespace rb
