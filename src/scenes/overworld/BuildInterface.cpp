/*
 * Builds the overworld's screen interface: title, world and mode controls, star displays, and the
 * smaller panels for leaving a map, returning to the title and credits. BuildCanvas must run
 * first, because BuildInterface hangs its panels on the canvas stored in the Built scene. Buttons
 * act by sending a menu action, calling a component or switching scene. The controllers of the
 * animated panels are collected in scene.panels, so that other code can open and close them.
 */
#include "menus/GameModeSelection.h"
#include "menus/SmallWidgets.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "overworld/BurgerEventRegistration.h"
#include "overworld/LevelNameScript.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/Stars.h"
#include "overworld/UnlockPoints.h"
#include "overworld/WorldSelectorScript.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKit.h"
#include "scenes/overworld/LeaveMapLabel.h"
#include "scenes/overworld/MapNavigation.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/overworld/ShownInMenuStates.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayLook.h"
#include "settings/PlayerOptions.h"

namespace rb::overworld_scene {

using play::MakeMenuPanel;
using play::MenuPanel;

namespace {

// The key is both the button's object name and the text key of its label.
struct ModeEntry {
  GameModesOverworld mode;
  const char* key;
};
// Shared by the title and the overview's mode row, so a new entry appears in both. Their sizes are
// fixed for the present number of entries and have to be adjusted with it.
constexpr ModeEntry kModes[] = {{GameModesOverworld::Tutorial, "ModeTutorial"},
                                {GameModesOverworld::Puzzle, "ModePuzzles"},
                                {GameModesOverworld::SinglePlayer, "ModeVsAI"},
                                {GameModesOverworld::LocalMultiplayer, "ModeLocal"}};

// The title over the landscape in the main-menu state: the four game modes, options, credits,
// free play and quit. Its words follow a change of language made in the options.
MenuController* BuildTitle(Transform* canvas) {
  MenuPanel title = MakeMenuPanel(canvas, "Title", {460, 470}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  Text* name = ui::MakeText(title.content, "Game name", "Runeboard", 46, {420, 60}, {0, -54}, TextAnchor::MiddleCenter,
                            {0.5f, 1});
  name->font = "title";
  name->color = ui::kGold;
  Text* season = ui::MakeText(title.content, "Season", "", 17, {420, 26}, {0, -98}, TextAnchor::MiddleCenter, {0.5f, 1});
  season->color = ui::kParchment;
  // The text is created empty; the script on the same object is there to deal with it.
  season->gameObject()->AddComponent<Seasonscript>();
  // Steps of 56 put the buttons at -146, -202, -258 and -314. The last one ends at -337, which
  // clears the row at 76 above the bottom, or -394 from the top of the 470 panel.
  float y = -146;
  for (const ModeEntry& e : kModes) {
    Button* b = panels::MakeLabelButton(title.content, e.key, e.key, {300, 46}, {0, y}, {0.5f, 1}, "ui.button.large");
    // A copy for the click handler, which runs long after the loop variable has gone.
    GameModesOverworld mode = e.mode;
    b->OnClick.Add(b, [mode] {
      // The mode is stored before the state changes, so whatever reacts to the new state already
      // reads the chosen mode.
      PlayerOptions::SetChosenGameModeOverworld(mode);
      // Looked up at the click, not while building, so the handler need not exist yet when the
      // title is made. Without one the mode is still stored, but the state stays as it is.
      if (auto* menus = FindObjectOfType<MenuStateHandler>()) menus->ChangeStateWithAction(MenuActions::OverworldSelected);
    });
    y -= 56;
  }
  // Two rows under the modes: the panels, then the ways out.
  panels::ActionButton(title.content, "Title options", "Options", MenuActions::OptionsOpened, {180, 38}, {-96, 76},
                       {0.5f, 0});
  panels::ActionButton(title.content, "Credits", "Credits", MenuActions::CreditsOpened, {180, 38}, {96, 76}, {0.5f, 0});
  Button* free = panels::MakeLabelButton(title.content, "Free play", "FreePlay", {180, 38}, {-96, 30}, {0.5f, 0});
  auto* toMainMenu = free->gameObject()->AddComponent<SceneSwitcher>([](SceneSwitcher& s) { s.sceneToGo = "MainMenu"; });
  free->OnClick.Add(toMainMenu, &SceneSwitcher::GoToScene);
  // The button stays visible but cannot be pressed when this program has no scene of that name
  // registered.
  free->SetInteractable(Runtime::Get().HasScene("MainMenu"));
  Button* quit = panels::MakeLabelButton(title.content, "Quit", "Quit", {180, 38}, {96, 30}, {0.5f, 0});
  quit->OnClick.Add(quit, [] { Application::Quit(); });
  return title.controller;
}

// The burger button in the bottom right corner opens the options; it is there on the overview
// and on a focused map (the match has its own in the in-game menu).
MenuController* BuildBurgerButton(Transform* canvas) {
  MenuPanel burger = MakeMenuPanel(canvas, "Burger button", {62, 62}, {1, 0}, {1, 0}, {-18, 18}, "ui.panel.translucent");
  Button* open = ui::MakeIconButton(burger.content, "Burger options", "icon.settings", {44, 44}, {0, 0});
  // Called here by hand for this icon button, before its action is attached.
  panels::AddClickFeedback(open);
  panels::SendAction(open, MenuActions::OptionsOpened);
  burger.animated->AddComponent<BurgerEventRegistration>();
  return burger.controller;
}

MenuController* BuildStarCounter(Transform* canvas) {
  MenuPanel stars = MakeMenuPanel(canvas, "Star counter", {150, 62}, {0, 1}, {0, 1}, {18, -18}, "ui.panel.translucent");
  ui::MakeImage(stars.content, "Star", ArtLibrary::Get().Sprite("star.laurel"), {46, 46}, {-40, 0});
  Text* count = ui::MakeText(stars.content, "Stars", "0", 26, {70, 40}, {28, 0});
  count->font = "ui.bold";
  count->color = ui::kGold;
  // The counter writes into the text it shares an object with; the "0" is only what stands there
  // until then.
  count->gameObject()->AddComponent<StarCounter>([&](StarCounter& s) { s.CounterText = count; });
  return stars.controller;
}

// The unlock points, flying in from the top right when they grow.
void BuildBigStar(Transform* canvas) {
  RectTransform* big = ui::MakeElement(canvas, "Big star", {170, 170}, {-20, -20}, {1, 1});
  // With anchor and pivot both in the top right corner, the offset of -20 keeps the same margin
  // from the edges at any screen size.
  big->pivot = {1, 1};
  RectTransform* holder = ui::MakeElement(big->transform(), "Big star holder", {170, 170}, {0, 0});
  // The animator sits on the inner holder, so it can move or scale the star while the outer
  // element keeps its place in the corner.
  auto* anim = holder->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Overworld.BigStar")); });
  ui::MakePanel(holder->transform(), "Big star backdrop", {150, 150}, {0, 0}, "ui.panel.translucent");
  Image* star = ui::MakeImage(holder->transform(), "Big star picture", ArtLibrary::Get().Sprite("star.laurel"), {96, 96},
                              {0, 14});
  Text* points = ui::MakeText(holder->transform(), "Unlock points", "", 28, {140, 36}, {0, -46});
  points->font = "ui.bold";
  points->color = ui::kGold;
  // The scripts sit on the outer element, not on the holder they are given. Switching the holder
  // off would hide the star and leave them running.
  big->gameObject()->AddComponent<BigStarScript>([&](BigStarScript& b) {
    b._starHolder = holder->gameObject();
    b._star = star->transform();
    b.CounterText = points;
    b._animator = anim;
    b._startSizeChange = {0.25f, 0.25f, 0};
  });
  big->gameObject()->AddComponent<CollectUnlockPoints>();
}

// The overview's own controls: world arrows, the world's name, the game modes and their label.
void BuildOverviewControls(Transform* canvas, OverworldCollectionscript& worlds) {
  // A stretched, invisible group that lets the controls be shown and hidden together while each
  // keeps its own anchor.
  RectTransform* group = ui::MakeElement(canvas, "Overview controls", {0, 0}, {0, 0});
  group->Stretch();
  // Placed on the canvas, not on the group it controls. On the group, it would stop updating as
  // soon as it had hidden itself.
  canvas->gameObject()->AddComponent<ShownInMenuStates>([&](ShownInMenuStates& s) {
    s.states = {"OverworldState"};
    s.content = group->gameObject();
  });
  Transform* g = group->transform();
  // The tutorial is no world among the others: in its mode the arrows would step out of it into
  // a world whose flags ignore every click until another mode is chosen.
  RectTransform* arrows = ui::MakeElement(g, "World arrows", {0, 0}, {0, 0});
  // Stretched over the whole group, so the arrows' top-centre anchors still refer to the screen
  // and line up with the name plate.
  arrows->Stretch();
  group->gameObject()->AddComponent<EnabledForGameMode>([&](EnabledForGameMode& e) {
    e.ChosenGameMode = GameModesOverworld::Tutorial;
    e.IsEnabledInChosenGameMode = false;
    e.ObjectToHandle = arrows->gameObject();
  });
  Transform* a = arrows->transform();
  Button* previous = ui::MakeIconButton(a, "Previous world", "icon.arrow.left", {56, 56}, {-250, -46}, {0.5f, 1});
  // Binds to the caller's object by address, so the collection has to live as long as these
  // buttons.
  previous->OnClick.Add(&worlds, &OverworldCollectionscript::GoToPreviouisOverworld);
  Button* next = ui::MakeIconButton(a, "Next world", "icon.arrow.right", {56, 56}, {250, -46}, {0.5f, 1});
  next->OnClick.Add(&worlds, &OverworldCollectionscript::GoToNextOverworld);
  Image* plate = ui::MakePanel(g, "World name plate", {400, 60}, {0, -46}, "ui.panel.translucent", {0.5f, 1});
  Text* label = ui::MakeText(plate->transform(), "World name", "", 28, {380, 46}, {0, 0});
  label->font = "title";
  label->color = ui::kGold;
  label->gameObject()->AddComponent<LevelNameScript>([&](LevelNameScript& l) { l.LevelNameHolder = label; });

  Image* modes = ui::MakePanel(g, "Game modes", {690, 64}, {0, 16}, "ui.panel.translucent", {0.5f, 0});
  // Pivoted on its bottom edge, the row starts 16 above the screen's edge and ends at 16 + 64 =
  // 80. The mode label at 98 therefore sits just above it.
  modes->Rect()->pivot = {0.5f, 0};
  // Steps of 170 give -255, -85, 85 and 255, which is symmetrical. With buttons 160 wide the row
  // reaches 335 either side, within the panel's 345.
  float x = -255;
  for (const ModeEntry& e : kModes) {
    Button* b = panels::MakeLabelButton(modes->transform(), e.key, e.key, {160, 40}, {x, 0});
    // Each button holds its own mode. Unlike the title's buttons, these send no menu action from
    // here.
    auto* selection = b->gameObject()->AddComponent<GameModeSelection>([&](GameModeSelection& s) { s.MyGameMode = e.mode; });
    b->OnClick.Add(selection, &GameModeSelection::SetGameMode);
    x += 170;
  }
  Text* current = ui::MakeText(g, "Game mode", "", 19, {300, 26}, {0, 98}, TextAnchor::MiddleCenter, {0.5f, 0});
  current->font = "ui.bold";
  current->color = ui::kParchment;
  current->gameObject()->AddComponent<GameModeText>([&](GameModeText& t) { t.GamemodeNameHolder = current; });
}

}  // namespace

// The map labels become the canvas's first child, so the panels added later are drawn over them.
// Both transforms are kept in the scene for the builders that follow.
void BuildCanvas(Built& scene) {
  GameObject* canvas = ui::MakeCanvas("Overworld interface");
  RectTransform* labels = ui::MakeElement(canvas->transform(), "Map labels", {0, 0}, {0, 0});
  labels->Stretch();
  scene.canvas = canvas->transform();
  scene.labels = labels->transform();
}

// Expects scene.canvas and scene.gm to be set already. Later panels are drawn over earlier ones,
// which puts the credits, built last, on top of the title in the same central spot.
void BuildInterface(Built& scene, OverworldCollectionscript& worlds) {
  Transform* c = scene.canvas;
  Panels& p = scene.panels;
  p.title = BuildTitle(c);
  p.burger = BuildBurgerButton(c);
  p.starCounter = BuildStarCounter(c);
  BuildBigStar(c);
  BuildOverviewControls(c, worlds);
  auto* nav = c->gameObject()->AddComponent<MapNavigation>([&](MapNavigation& n) { n.gm = scene.gm; });
  // Hangs in the star counter's corner, below it: the counter covers 18 to 80 from the top, and
  // this panel starts at 92.
  MenuPanel close = MakeMenuPanel(c, "Close level", {200, 58}, {0, 1}, {0, 1}, {18, -92}, "ui.panel.translucent");
  Button* leave = panels::MakeLabelButton(close.content, "Leave map", "LeaveMap", {180, 40}, {0, 0});
  leave->OnClick.Add(nav, &MapNavigation::LeaveMap);
  leave->gameObject()->AddComponent<LeaveMapLabel>();
  p.closeLevel = close.controller;
  // The title stands over the first world scene, where every visit of it begins.
  MenuPanel back = MakeMenuPanel(c, "To the title", {200, 58}, {0, 0}, {0, 0}, {18, 18}, "ui.panel.translucent");
  Button* toTitle = panels::MakeLabelButton(back.content, "Title button", "TitleScreen", {180, 40}, {0, 0});
  // Goes to the scene by name rather than sending a menu action, so the overworld is entered anew.
  auto* switcher = toTitle->gameObject()->AddComponent<SceneSwitcher>([](SceneSwitcher& w) { w.sceneToGo = "Overworld"; });
  toTitle->OnClick.Add(switcher, &SceneSwitcher::GoToScene);
  p.toTitle = back.controller;
  MenuPanel credits = MakeMenuPanel(c, "Credits", {640, 380}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  Text* text = panels::MakeLabel(credits.content, "Credits text", "CreditsText", 17, {580, 280}, {0, 24}, TextAnchor::MiddleCenter);
  text->color = ui::kParchment;
  // Closing goes through the menu state, as opening does from the title's button, so the state and
  // the visible panel do not drift apart.
  panels::MakeLabelButton(credits.content, "Close credits", "Close", {160, 40}, {0, 30}, {0.5f, 0})
      ->OnClick.Add(credits.animated, [] {
        if (auto* menus = FindObjectOfType<MenuStateHandler>()) menus->ChangeStateWithAction(MenuActions::MenuClosed);
      });
  p.credits = credits.controller;
}

}  // namespace rb::overworld_scene
