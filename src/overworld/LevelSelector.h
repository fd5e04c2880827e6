// The flag of a map on the landscape. Its picture tells how many of the map's puzzles are
// solved (or that the map offers a match); clicking it in the overworld state focuses the map:
// the menu state changes, then LevelSelected carries the flag's position to the world, which
// moves the board there and switches to the map's camera. At most one flag is selected; it is
// hidden while selected.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"

namespace rb {

class Map;
class MenuStateHandler;
class PuzzleSelectionManager;
class SpriteRenderer;

class LevelSelector : public Behaviour, public PointerHandler {
 public:
  Ref<PuzzleSelectionManager> _puzzleSelectionManager;
  // Entry n shows n solved puzzles.
  std::vector<std::shared_ptr<Sprite>> _levelSelectSprites;
  std::shared_ptr<Sprite> _skirmishSprite;

  void SelectLevel();
  void DeSelectThisLevel();
  void SetRightSprite();
  void SetPuzzleSprite();
  void SetSkirmishSprite();
  static void StartActiveLevel();
  static void DeselectLevel();

  Map* GetMap() const { return _map.get(); }

  static inline Event<Vec3> LevelSelected;
  static inline Event<> LevelDeSelected;
  static LevelSelector* ActiveLevelSelected() { return _activeLevelSelected.get(); }

  // A new process: nothing selected, no listeners (tests).
  static void ResetForNewProcess();

  void OnPointerClick() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  MenuStateHandler* Handler();

  Ref<MenuStateHandler> _menuStateHandler;
  Ref<Map> _map;
  Ref<SpriteRenderer> _spriteRenderer;
  static inline Ref<LevelSelector> _activeLevelSelected;
  static inline Ref<LevelSelector> _activeLevel;
};

}  // namespace rb
