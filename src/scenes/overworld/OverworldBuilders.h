// The builders of the overworld scene ("Overworld"), one per part. BuildOverworldScene
// (BuildOverworldScene.cpp) calls them in the order they are declared here; the order is the
// scene's object order. Layout numbers are scene units; the content is data/content/overworld/.
#pragma once

#include <memory>
#include <vector>

#include "overworld/WorldContent.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace rb {
class GameManager;
class GameObject;
class MenuStateHandler;
class MenueState;
class OverworldCollectionscript;
class OverworldManager;
class OverworldSceneContent;
class MenuController;
class Transform;
}  // namespace rb

namespace rb::overworld_scene {

inline constexpr float kLandscapeWidth = 44.0f;  // every landscape is drawn this wide
inline constexpr float kOverviewSize = 12.2f;    // half the height the overview shows (16:9)
inline constexpr float kCloseUpSize = 5.8f;      // a focused map: its board and its grid (16:9)
// The virtual cameras are built for a 2:1 screen and widened by CameraOrthoScaler on narrower
// ones, so every window keeps the width a 16:9 one shows (r = 2·9/16 there).
inline constexpr float k16To9Scale = 1.125f;
inline constexpr int kOverviewPriority = 8;      // between a map's 5 (overview) and 11 (focused)
inline constexpr float kGridScale = 0.55f;       // the puzzle grid beside the board...
inline constexpr Vec2 kGridOffset{7.4f, 0.0f};   // ...this far from the map's flag

// The overworld's own panels of the menu state machine.
struct Panels {
  MenuController *starCounter = nullptr, *closeLevel = nullptr, *toTitle = nullptr, *title = nullptr,
                 *credits = nullptr, *burger = nullptr;
};

struct Built {
  GameObject* root = nullptr;
  GameManager* gm = nullptr;
  Transform* canvas = nullptr;
  Transform* labels = nullptr;  // the interface's lowest layer: texts that follow the landscape
  Panels panels;
};

// The camera with its brain and the overview's virtual camera, the ambient light, the music
// player and the idle clock (BuildStage.cpp).
void BuildStage(Built& scene, const OverworldSceneContent& look);

// The match controller with its round limit; it moves onto the focused map.
void BuildMatch(Built& scene);

// The interface canvas and its lowest layer, the maps' labels (BuildInterface.cpp).
void BuildCanvas(Built& scene);

// One world: its landscape, maps with flags, locks, close-up cameras and puzzle grids, villages,
// wandering figures and the veil of a locked world (BuildWorlds.cpp).
OverworldManager* BuildWorld(Built& scene, const WorldContent& world, const OverworldSceneContent& look);
// The world's people who talk and offer its puzzles, when characters.json names the world
// (BuildCharacters.cpp); `overviewOnly` people give way to a focused map.
void BuildCharacters(Built& scene, Transform* world, const WorldContent& content, bool overviewOnly = true);
// The tutorial world: the sleeping room with its mentors (the view for text), the training room
// where the lessons are played (the view for the match), their two cameras, the first-visit
// video and the tutorial's level (BuildTutorialWorld.cpp). Also the scene's tutorial screen and
// the arrival from the crossroads' tutorial way.
OverworldManager* BuildTutorialWorld(Built& scene, const WorldContent& world);
// The flag pictures of a map with `puzzles` puzzles: entry n for n solved, from dull red to gold.
std::vector<std::shared_ptr<Sprite>> FlagPictures(int puzzles);

// The overworld's panels: the title of the main-menu state, the star counter and the big star,
// the overview's arrows, name and game modes, leaving a map, credits, the burger button that
// opens the options (BuildInterface.cpp).
void BuildInterface(Built& scene, OverworldCollectionscript& worlds);
// The signpost to another world scene and its change-world dialog, when the content has one
// (BuildTravel.cpp).
void BuildTravel(Built& scene, const OverworldSceneContent& look, const WorldCollectionContent& worlds,
                 const std::vector<Ref<OverworldManager>>& built);

// The match scene's own panels and the menu state machine over all of them, with the way back
// from a finished match to its map (BuildMatchPanels.cpp).
void BuildMatchMenus(Built& scene, MenueState* initialState);

}  // namespace rb::overworld_scene
