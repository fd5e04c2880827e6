// "MainMenu": the backdrop with its match, the title, the buttons and the leave-game dialog.
#include <string>

#include "audio/SoundeffectController.h"
#include "audio/StopAllOtherAudioSources.h"
#include "characters/TeamContent.h"
#include "menus/MainMenu.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKit.h"
#include "scenes/mainmenu/BackgroundGameLoader.h"
#include "scenes/mainmenu/MenuBackdrop.h"
#include "scenes/mainmenu/MenuFraming.h"
#include "settings/UIData.h"

namespace rb {
namespace {

// Built on the first call and kept for the whole run, so later visits to the menu reuse the loaded
// clip.
std::shared_ptr<UIData> OpeningSound() {
  static std::shared_ptr<UIData> data = [] {
    auto d = std::make_shared<UIData>();
    d->SoundEffect = SoundLibrary::Get().Load("../sounds/expand.wav");
    return d;
  }();
  return data;
}

// Both texts are anchored to the middle of the canvas's top edge, so -70 and -178 are distances
// down from there and hold at any canvas height.
void MakeTitle(Transform* canvas) {
  Text* title = ui::MakeText(canvas, "Title", "Runeboard", 96, {900, 120}, {0, -70}, TextAnchor::MiddleCenter, {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  Text* subtitle = panels::MakeLabel(canvas, "Subtitle", "MenuSubtitle", 24, {900, 40}, {0, -178},
                                     TextAnchor::MiddleCenter, {0.5f, 1});
  subtitle->color = ui::kParchment;
}

void MakeButtons(Transform* canvas, const nlohmann::json& buttons, MainMenu* menu) {
  const float rowHeight = 66;
  // The panel grows with the number of buttons: 66 for each row and 20 of margin at top and
  // bottom. Four buttons give 304.
  const float height = rowHeight * static_cast<float>(buttons.size()) + 40;
  Image* panel = ui::MakePanel(canvas, "Menu panel", {420, height}, {0, -70}, "ui.panel.translucent");
  // The middle of the first row, measured from the panel's centre. For four buttons that is 152 -
  // 20 - 33 = 99, and the rows then sit at 99, 33, -33 and -99.
  float y = height / 2 - 20 - rowHeight / 2;
  for (const nlohmann::json& b : buttons) {
    const std::string action = b.at("action").get<std::string>();
    Button* button = panels::MakeLabelButton(panel->transform(), b.at("name").get<std::string>(),
                                             b.at("label").get<std::string>(), {340, 52}, {0, y}, {0.5f, 0.5f},
                                             "ui.button.large");
    // The content names the action and this chain binds it: game modes and quitting call MainMenu
    // directly, options and credits are sent as menu actions. A new action needs a branch here,
    // since an unknown name stops the menu from being built.
    if (action == "PuzzleMode") button->OnClick.Add(menu, &MainMenu::PuzzleMode);
    else if (action == "SinglePlayerMode") button->OnClick.Add(menu, &MainMenu::SinglePlayerMode);
    else if (action == "LocalMultiplayerMode") button->OnClick.Add(menu, &MainMenu::LocalMultiplayerMode);
    else if (action == "QuitGame") button->OnClick.Add(menu, &MainMenu::QuitGame);
    else if (action == "OptionsOpened") panels::SendAction(button, MenuActions::OptionsOpened);
    else if (action == "CreditsOpened") panels::SendAction(button, MenuActions::CreditsOpened);
    else throw std::runtime_error("mainmenu.json: the button \"" + b.value("name", "") + "\" has no known action \"" + action + "\"");
    y -= rowHeight;
  }
}

}  // namespace

// Builds the scene in dependency order: art and animations, then backdrop and match, then the menu
// object, and last the canvas with its panels. Later steps take pointers from earlier ones, so
// moving a step means checking what it reads.
void BuildMainMenu() {
  nlohmann::json content = menus::LoadScreenContent("mainmenu");
  // The panels slide like the match scene's; its animations name the teams' art.
  teams::EnsureArt();
  // Loaded from the "play" content folder, and only after EnsureArt, because the animations refer
  // to that art.
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");

  GameObject* root = GameObject::Create("MainMenu");
  root->AddComponent<StopAllOtherAudioSources>();
  menus::BuildBackdrop(*root, content);
  BuildBackgroundMatch(*root, content);

  GameObject* menuObj = GameObject::Create("Main menu", root->transform());
  menuObj->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  menuObj->AddComponent<SoundeffectController>([](SoundeffectController& s) { s.uiData = OpeningSound(); });
  // Made before the buttons because their OnClick handlers are bound to this object.
  auto* menu = menuObj->AddComponent<MainMenu>();

  GameObject* canvas = ui::MakeCanvas("Main menu interface");
  Transform* c = canvas->transform();
  MakeTitle(c);
  MakeButtons(c, content.at("buttons"), menu);
  // The shared options and credits, opened through the menu states from "MainMenuState".
  panels::Panel options = panels::BuildOptionsPanel(c);
  panels::Panel credits = panels::BuildCreditsPanel(c);
  // Picked by name from the loaded states; it stays null when none is called "MainMenuState".
  MenueState* initial = nullptr;
  for (MenueState* s : MenueState::LoadStates("Menus/States"))
    if (s->Name() == "MainMenuState") initial = s;
  // Added after both panels exist, as it takes their controllers.
  menuObj->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
    h.OptionsMenu = options.controller;
    h.CreditsMenu = credits.controller;
    h._initialState = initial;
  });
  menu->LeaveGameDialog = menus::MakeLeaveDialog(c);  // over the buttons
  // Searches below the root, so a camera must already have been created there; the result is used
  // without a null check.
  Camera* camera = root->GetComponentInChildren<Camera>();
  camera->gameObject()->AddComponent<menus::MenuFraming>([&](menus::MenuFraming& f) {
    f.camera = camera;
    f.canvas = canvas->GetComponent<Canvas>();
    // Records the size the camera has at this moment, so anything that sets the camera's initial
    // size has to run before this.
    f.orthographicSize = camera->OrthographicSize();
  });
}

}  // namespace rb
