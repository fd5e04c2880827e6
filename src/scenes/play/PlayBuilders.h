// The builders of the match scene, one per part of the screen. BuildPlayScene (BuildPlayScene.cpp)
// calls them in the order they are declared here; the order is the scene's object order, which
// decides who subscribes to the match's events first and what is drawn over what.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace rb {
class GameManager;
class GameObject;
class MenuController;
class MenueState;
class RectTransform;
class Transform;
}  // namespace rb

namespace rb::play {

// Camera and its framing, the landscape, the ambient light, the two braziers and the clock that
// keeps the characters' idles in step (BuildStage.cpp).
void BuildStage(GameObject& root);

// The match controller with its round limit; the board view comes from PlayBoardTemplate().
GameManager* BuildMatch(GameObject& root);

// Twinkles, a golden light and a fanfare where the winner's king stands (BuildEffects.cpp).
void BuildWinEffects(GameObject& root);

// The two name plates and the round counter (BuildPlates.cpp).
void BuildPlates(Transform& canvas, GameManager* gm);

// The in-game menu, the promotion choice, the game-over screen, the menu state machine, the
// match buttons and the fade around a restart (BuildMenus.cpp).
void BuildMenus(GameObject& root, Transform& canvas, GameManager* gm, MenueState* initialState);

// A menu panel: host → animated (MenuController, slides and fades) → content (shown and hidden).
struct MenuPanel {
  RectTransform* host = nullptr;   // where the panel hangs
  GameObject* animated = nullptr;  // the controller, animator and group
  MenuController* controller = nullptr;
  Transform* content = nullptr;    // the framed panel with everything in it
};
MenuPanel MakeMenuPanel(Transform* canvas, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 position,
                        const std::string& frame);

}  // namespace rb::play
