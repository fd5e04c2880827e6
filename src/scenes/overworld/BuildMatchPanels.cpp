#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/PanelKit.h"
#include "scenes/overworld/MapNavigation.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayLook.h"

namespace rb::overworld_scene {

namespace {

// The match scene's game-over screen, with the way back to the map beside "Play again".
void AddBackToMap(Built& scene) {
  Runtime& runtime = Runtime::Get();
  GameObject* host = runtime.FindObjectByName("Game over host");
  GameObject* content = runtime.FindObjectByName("Game over panel");
  GameObject* again = runtime.FindObjectByName("Play again");
  if (!host || !content || !again) throw std::runtime_error("the match scene's game-over screen has changed");
  again->GetComponent<RectTransform>()->anchoredPosition.x = 120;
  Button* toMap = panels::MakeLabelButton(content->transform(), "Back to the map", "BackToMap", {210, 44}, {-120, 26},
                                          {0.5f, 0}, "ui.button.large");
  toMap->OnClick.Add(scene.canvas->gameObject()->GetComponent<MapNavigation>(), &MapNavigation::BackToMap);
}

}  // namespace

// The match scene's panels (in-game menu, promotion, game over, the questions, the fade) and its
// menu state machine, which also opens the overworld's own panels.
void BuildMatchMenus(Built& scene, MenueState* initialState) {
  play::BuildMenus(*scene.root, *scene.canvas, scene.gm, initialState);
  AddBackToMap(scene);
  auto* menus = scene.root->transform()->Find("Menus")->gameObject()->GetComponent<MenuStateHandler>();
  const Panels& p = scene.panels;
  menus->StarCounter = p.starCounter;
  menus->CloseLevelButton = p.closeLevel;
  menus->GoToMainMenuButton = p.toTitle;
  menus->MainMenu = p.title;
  menus->CreditsMenu = p.credits;
  menus->BurgerButton = p.burger;
  scene.canvas->gameObject()->GetComponent<MapNavigation>()->menus = menus;
}

}  // namespace rb::overworld_scene
