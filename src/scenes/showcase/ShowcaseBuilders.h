// The builders of the showcase, by the part of the screen they make. BuildShowcase calls them
// in the order declared here: that is the scene's object order (it seeds the flickering lights
// and decides what is drawn over what).
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace rb::showcase {

struct ShowcaseCameras {
  VirtualCamera* overview = nullptr;
  VirtualCamera* closeUp = nullptr;
};
// The main camera with its blending brain and the two virtual cameras (ShowcaseWorld.cpp).
ShowcaseCameras BuildCameras(GameObject& root);

// The landscape, the board's frame and the tile-map chessboard.
TileMap* BuildBoard(GameObject& root);

struct ShowcaseCharacters {
  std::vector<GameObject*> duellists;  // attacker, victim, attacker, victim, ...
  MaterialPtr lightTeam;
};
// Characters of two teams in their colours, one of them walking.
ShowcaseCharacters BuildCharacters(GameObject& root);

// The darker ambient, a flickering brazier, a cold moon light and a banner.
void BuildLights(GameObject& root);

// The team colours the panel offers.
struct ColourChoice {
  const char* name;
  Color main, highlight;
};
inline constexpr ColourChoice kColourChoices[] = {{"Blue", {0.16f, 0.34f, 0.9f}, {0.7f, 0.82f, 1.0f}},
                                                  {"Green", {0.1f, 0.6f, 0.2f}, {0.7f, 1.0f, 0.6f}},
                                                  {"Gold", {0.85f, 0.62f, 0.1f}, {1.0f, 0.9f, 0.55f}},
                                                  {"Purple", {0.5f, 0.15f, 0.7f}, {0.85f, 0.65f, 1.0f}}};

struct ShowcaseInterface {
  Text* cameraLabel = nullptr;
  Animator* panelAnim = nullptr;
  std::vector<Button*> colourButtons;  // one per kColourChoices entry
  Button* attack = nullptr;
  Button* help = nullptr;
  Button* switchCam = nullptr;
  Text* opacityLabel = nullptr;
  Slider* slider = nullptr;
  TextInput* nameField = nullptr;
  TextInput* greeting = nullptr;
  Animator* star = nullptr;
};
// The title, the camera label, the facilities panel with every widget, and the fade on top
// (ShowcasePanel.cpp).
ShowcaseInterface BuildInterface(Transform& canvas);

}  // namespace rb::showcase
