// The map chooser of a free match: steps through every map of every biome (wrapping round at
// both ends), remembers the last one under "NumberOfLastMap", and offers the colour buttons of
// both sides. Before its first frame it chooses the stored map (the map shown is the map played)
// and, given a board and start positions, sets a preview board up.
//
// Choosing a map also chooses its biome (PlayerOptions::ChosenBiom): the map objects belong to
// the chooser's scene, the biome outlives it, so the match scene reads the landscape from there.
#pragma once

#include <memory>
#include <vector>

#include "overworld/Biom.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "platform/ui/Widgets.h"

namespace rb {

class Board;
class ColorCollection;
class Map;
class PieceCollection;
class Player;
class StartpositionCollection;

class MapMenu : public Behaviour {
 public:
  BiomCollection Maps;
  Ref<PieceCollection> Kingdom;
  Ref<Player> DarkPlayer, LightPlayer;
  ColorCollection* Colors = nullptr;  // a data asset (none: no colour buttons)
  Template ColorChoserPrefab;          // builds an object with a ColorChoseScript
  Ref<GameObject> LightPlayerButtons, DarkPlayerButtons;
  Ref<Board> BoardScript;
  MaterialPtr _DarkMaterial, _LightMaterial;
  std::shared_ptr<StartpositionCollection> _startPositions;
  std::vector<Ref<Map>> _mapList;
  int _positionInMapList = 0;

  void GetNextMap();
  void GetPreviousMap();
  void ToggleDarkMAterial();
  void ToggleLightMaterial();

  // The map at the chooser's position (none when there are no maps).
  Map* CurrentMap() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Choose(int position);
  void MakeColorButtons(const MaterialPtr& material, GameObject* holder);

  std::vector<Biom*> _mapBioms;  // the biome of each entry of _mapList
};

class MapButton : public Behaviour {
 public:
  Ref<Button> _myButton;
  Ref<Map> _myMap;

  void InitButton(Map* map);
  void ChooseMap();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace rb
