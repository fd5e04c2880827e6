/*
 * Builds the menus of the match and wires them together. MakeMenuPanel gives the in-game menu,
 * promotion choice, game-over screen and both questions the same frame of host, animated child and
 * content, and small helpers fill each one. BuildMenus then hands the panels' controllers to one
 * MenuStateHandler and the buttons to one MatchControls. The order matters twice over: components
 * can only be linked once both ends exist, and what is created later on the canvas lies above what
 * came before.
 */
#include "audio/SoundeffectController.h"
#include "match/MatchComponents.h"
#include "match/PieceCollection.h"
#include "menus/CloseGameMenu.h"
#include "menus/HelpSymbols.h"
#include "menus/IngameMenu.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/TradePieceMenu.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKit.h"
#include "scenes/play/ConfirmPanel.h"
#include "scenes/play/GameOverSummary.h"
#include "scenes/play/MatchControls.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayBoard.h"
#include "scenes/play/PlayLook.h"
#include "scenes/play/PromotionPortraits.h"
#include "settings/PlayerOptions.h"
#include "scenes/play/SimulationLoop.h"
#include "settings/UIData.h"

namespace rb::play {

namespace {

// The first call makes the data and loads the clip; later calls return the same object. All panels
// made by MakeMenuPanel share it, so a change to it through one panel would reach the others.
std::shared_ptr<UIData> TransitionSound() {
  static std::shared_ptr<UIData> data = [] {
    auto d = std::make_shared<UIData>();
    d->SoundEffect = SoundLibrary::Get().Load("../sounds/expand.wav");
    return d;
  }();
  return data;
}

// Promotion choice: exactly the four names the menu takes.
TradePieceMenu* MakePromotionChoice(const MenuPanel& promo) {
  // Its menu state handler is not set yet, since that object is created later; BuildMenus fills it
  // in through the returned pointer.
  auto* trade = promo.animated->AddComponent<TradePieceMenu>();
  Text* promoTitle = ui::MakeText(promo.content, "Promotion title", "", 20, {560, 40}, {0, -32},
                                  TextAnchor::MiddleCenter, {0.5f, 1});
  promoTitle->color = ui::kGold;
  auto* portraits = promo.animated->AddComponent<PromotionPortraits>([&](PromotionPortraits& p) { p.title = promoTitle; });
  const char* choices[] = {"Queen", "Rook", "Bishop", "Knight"};
  for (int i = 0; i < 4; ++i) {
    std::string kind = choices[i];
    // The name serves as object name, label key and, below, as the argument of TradePiece, so it
    // must stay one of the names that call takes. The centres lie at -201, -67, 67 and 201; with
    // buttons 124 wide that leaves gaps of 10 and a row 526 wide in the panel of 600.
    Button* b = panels::MakeLabelButton(promo.content, kind, kind, {124, 170}, {-201.0f + 134.0f * i, -22});
    if (auto* label = b->transform()->Find("Label")) {
      auto* lr = label->gameObject()->GetComponent<RectTransform>();
      // Moves the label from the middle to the foot of the button, to make room for the picture.
      // The anchors span the full width and the -8 takes 4 off each side, so on a button 124 wide
      // the label is 116 wide, standing 8 above the lower edge.
      lr->SetAnchors({0, 0}, {1, 0});
      lr->pivot = {0.5f, 0};
      lr->sizeDelta = {-8, 34};
      lr->anchoredPosition = {0, 8};
      label->gameObject()->GetComponent<Text>()->fontSize = 18;
    }
    // Made without a sprite and handed to PromotionPortraits. The index follows the order of
    // choices, so picture 0 belongs to the queen and picture 3 to the knight; both must change
    // together.
    portraits->pictures[i] = ui::MakeImage(b->transform(), "Picture", nullptr, {100, 100}, {0, 18});
    // Captures kind by value, because the string ends with this turn of the loop while the
    // listener lives on until the click.
    b->OnClick.Add(trade, [trade, kind] { trade->TradePiece(kind); });
  }
  return trade;
}

// The widgets that BuildMenus connects later: the two texts go to IngameMenu and the buttons to
// MatchControls, neither of which exists while the screen is being built.
struct GameOverParts {
  Text* text = nullptr;
  Text* reason = nullptr;
  Button* playAgain = nullptr;
  Button* mainMenu = nullptr;
};

// See-through, so the final position stays readable behind it.
GameOverParts MakeGameOverScreen(const MenuPanel& over, GameManager* gm) {
  GameOverParts parts;
  ui::MakeImage(over.content, "Laurel", ArtLibrary::Get().Sprite("star.laurel"), {56, 56}, {0, -36}, {0.5f, 1});
  parts.text = ui::MakeText(over.content, "Game over text", "", 28, {530, 40}, {0, -86}, TextAnchor::MiddleCenter,
                            {0.5f, 1});
  parts.text->font = "title";
  parts.text->color = ui::kGold;
  // How it ended; two lines fit (the stalemate's reason is the longest).
  parts.reason = ui::MakeText(over.content, "Game over reason", "", 18, {520, 50}, {0, -132}, TextAnchor::MiddleCenter,
                              {0.5f, 1});
  parts.reason->color = ui::kParchment;
  parts.playAgain = panels::MakeLabelButton(over.content, "Play again", "PlayAgain", {210, 44}, {-115, 26}, {0.5f, 0},
                                            "ui.button.large");
  parts.mainMenu = panels::MakeLabelButton(over.content, "Game over main menu", "MainMenuButton", {210, 44}, {115, 26},
                                           {0.5f, 0}, "ui.button.large");
  // BuildMenus also gives this headline to IngameMenu as GameOverText, so two components hold the
  // same text.
  over.animated->AddComponent<GameOverSummary>([&](GameOverSummary& s) {
    s.gm = gm;
    s.headline = parts.text;
  });
  return parts;
}

// "Leave the game?": Cancel goes back to where the menus were, Leave quits.
MenuPanel MakeLeaveDialog(Transform* c, CloseGameMenu*& dialogOut) {
  MenuPanel leave = MakeMenuPanel(c, "Leave dialog", {420, 170}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  Text* title = panels::MakeLabel(leave.content, "Leave title", "LeaveTitle", 26, {380, 40}, {0, -40},
                                  TextAnchor::MiddleCenter, {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  Button* cancel = panels::MakeLabelButton(leave.content, "Cancel", "Cancel", {150, 44}, {-85, 34}, {0.5f, 0});
  Button* confirm = panels::MakeLabelButton(leave.content, "Leave", "Leave", {150, 44}, {85, 34}, {0.5f, 0});
  // The dialog leaves here only half wired. It knows its own panel, but its menu state handler is
  // set by BuildMenus through dialogOut, which must happen before a button is pressed.
  dialogOut = leave.animated->AddComponent<CloseGameMenu>([&](CloseGameMenu& d) { d._menuController = leave.controller; });
  cancel->OnClick.Add(dialogOut, &CloseGameMenu::OnCancelPressed);
  confirm->OnClick.Add(dialogOut, &CloseGameMenu::OnConfirmPressed);
  return leave;
}

// "Give up this match?": Yes or No.
ConfirmPanel* MakeConfirmPanel(Transform* c) {
  // This panel is not registered with MenuStateHandler. MatchControls receives the ConfirmPanel
  // instead and asks the question through it.
  MenuPanel ask = MakeMenuPanel(c, "Confirm", {420, 160}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  Text* question = ui::MakeText(ask.content, "Question", "", 22, {380, 60}, {0, -34}, TextAnchor::MiddleCenter, {0.5f, 1});
  question->color = ui::kGold;
  auto* panel = ask.animated->AddComponent<ConfirmPanel>([&](ConfirmPanel& p) {
    p.panel = ask.controller;
    p.question = question;
  });
  Button* yes = panels::MakeLabelButton(ask.content, "Yes", "Yes", {150, 44}, {-85, 30}, {0.5f, 0});
  Button* no = panels::MakeLabelButton(ask.content, "No", "No", {150, 44}, {85, 30}, {0.5f, 0});
  yes->OnClick.Add(panel, &ConfirmPanel::Yes);
  no->OnClick.Add(panel, &ConfirmPanel::No);
  return panel;
}

// The fade over everything: in at the opening, out and in around a restart.
void MakeFade(Transform& canvas) {
  Image* fade = ui::MakeColorRect(&canvas, "Fade", Color::Black(), {0, 0}, {0, 0});
  fade->GetComponent<RectTransform>()->Stretch();
  // The image covers the whole canvas, so as a raycast target it would take the clicks meant for
  // the controls below it.
  fade->raycastTarget = false;
  auto* fadeAnim =
      fade->gameObject()->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Fade")); });
  fade->gameObject()->AddComponent<RetryFadeHandler>([&](RetryFadeHandler& r) { r._anim = fadeAnim; });
}

}  // namespace

// Splits a panel into layers. The host alone holds size, anchor and position; the animated child
// fills it and carries the components, so an animation can move or scale that child without losing
// the panel's place. The content inside is what callers fill. For example, anchor and pivot {1, 0}
// with position {-18, 18} put the lower right corner 18 units in from the canvas corner.
MenuPanel MakeMenuPanel(Transform* canvas, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 position,
                        const std::string& frame) {
  MenuPanel p;
  p.host = ui::MakeElement(canvas, name + " host", size, position, anchor);
  p.host->pivot = pivot;
  RectTransform* animated = ui::MakeElement(p.host->transform(), name, {0, 0}, {0, 0});
  animated->Stretch();
  p.animated = animated->gameObject();
  p.animated->AddComponent<CanvasGroup>();
  p.animated->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Panel")); });
  p.animated->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  p.animated->AddComponent<SoundeffectController>([](SoundeffectController& s) { s.uiData = TransitionSound(); });
  Image* content = ui::MakePanel(animated->transform(), name + " panel", {0, 0}, {0, 0}, frame);
  content->GetComponent<RectTransform>()->Stretch();
  p.content = content->transform();
  // The holder is the content, not the animated object, so switching it off leaves this controller
  // and its animator active. Panels start closed.
  p.controller = p.animated->AddComponent<MenuController>([&](MenuController& m) {
    m._holder = content->gameObject();
    m._startsActive = false;
  });
  return p;
}

void BuildMenus(GameObject& root, Transform& canvas, GameManager* gm, MenueState* initialState) {
  Transform* c = &canvas;
  // In-game menu: scene speed, surrender, restart, back to the main menu; help and options just above.
  MenuPanel ingame = MakeMenuPanel(c, "In-game menu", {570, 62}, {1, 0}, {1, 0}, {-18, 18}, "ui.panel.translucent");
  // Captioned at once: MatchControls keeps it up to date only while the match is shown.
  Button* speed = ui::MakeButton(ingame.content, "Speed", Localization::Translate("SceneSpeed", PlayerOptions::SceneSpeed()),
                                 {118, 38}, {-212, 0});
  // The row is laid out by hand: speed spans -271 to -153, surrender -141 to -9, restart -1 to 131
  // and main menu 139 to 271, within a panel reaching from -285 to 285. A wider button needs the
  // others moved.
  Button* surrender = panels::MakeLabelButton(ingame.content, "Surrender", "Surrender", {132, 38}, {-75, 0});
  Button* restart = panels::MakeLabelButton(ingame.content, "Restart", "Restart", {132, 38}, {65, 0});
  Button* mainMenu = panels::MakeLabelButton(ingame.content, "Main menu", "MainMenuButton", {132, 38}, {205, 0});
  // A child of the in-game menu's content, so it is shown and hidden with it. Anchor {1, 1} and
  // pivot {1, 0} set its lower right corner 6 above the menu's upper right one.
  Image* corner = ui::MakePanel(ingame.content, "Help and options", {104, 56}, {0, 6}, "ui.panel.translucent", {1, 1});
  corner->GetComponent<RectTransform>()->pivot = {1, 0};
  Button* optionsButton = ui::MakeIconButton(corner->transform(), "Options button", "icon.settings", {36, 36}, {24, 0});
  panels::AddClickFeedback(optionsButton);
  panels::SendAction(optionsButton, MenuActions::OptionsOpened);

  MenuPanel promo = MakeMenuPanel(c, "Promotion", {600, 270}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  TradePieceMenu* trade = MakePromotionChoice(promo);

  MenuPanel over = MakeMenuPanel(c, "Game over", {560, 216}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel.translucent");
  GameOverParts gameOver = MakeGameOverScreen(over, gm);
  // Behind the two questions: dims the match and keeps taps off the board while one is asked.
  Image* shade = ui::MakeColorRect(c, "Modal shade", {0, 0, 0, 0.35f}, {0, 0}, {0, 0});
  shade->GetComponent<RectTransform>()->Stretch();
  // Starts switched off; MatchControls gets it together with the holders of the two questions. It
  // is created before both of them so that they lie above it, and after the promotion and
  // game-over panels so that it covers those.
  shade->gameObject()->SetActive(false);
  ConfirmPanel* confirm = MakeConfirmPanel(c);
  CloseGameMenu* leaveDialog = nullptr;
  MenuPanel leave = MakeLeaveDialog(c, leaveDialog);

  // The help screen explains the board's own overlays; the options recolour the sides' materials.
  const TileOverlays& o = TileOverlays::Get();
  HelpMenuController* help = panels::BuildHelpScreen(c, {o.moveable, o.attackable, o.markedToMove, o.markedToAttack, o.selected});
  panels::HelpButton(corner->transform(), help, {36, 36}, {-24, 0}, {0.5f, 0.5f});
  // Relies on MakeRecord having stored the chosen teams before the menus are built. The first side
  // is coloured through its light material and the second through its dark one; a side without a
  // team passes a null material.
  PieceCollection* team1 = PlayerOptions::ChosenTeamP1();
  PieceCollection* team2 = PlayerOptions::ChosenTeamP2();
  panels::Panel options =
      panels::BuildOptionsPanel(c, {team1 ? team1->LightMaterial : nullptr, team2 ? team2->DarkMaterial : nullptr});
  panels::Panel credits = panels::BuildCreditsPanel(c);

  // The menu state machine and the in-game menu (on one object).
  GameObject* menusObj = GameObject::Create("Menus", root.transform());
  menusObj->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
    h.InGameMenu = ingame.controller;
    h.GameOverMenu = over.controller;
    h.TradePieceMenu = promo.controller;
    h.OptionsMenu = options.controller;
    h.CreditsMenu = credits.controller;
    h.LeaveGameMenu = leave.controller;
    h._initialState = initialState;
  });
  auto* handler = menusObj->GetComponent<MenuStateHandler>();
  // Closes the circle: the handler needed the controllers of these panels, so the panels had to be
  // made first and learn of the handler afterwards.
  leaveDialog->_menuStateHandler = handler;
  trade->_menuStateHandler = handler;
  auto* ingameMenu = menusObj->AddComponent<IngameMenu>([&](IngameMenu& m) {
    m.GameOverText = gameOver.text;
    m.GameOverReasonText = gameOver.reason;
  });

  // Sits on the canvas object rather than in a panel, so closing a menu does not switch it off.
  auto* controls = canvas.gameObject()->AddComponent<MatchControls>([&](MatchControls& m) {
    m.gm = gm;
    m.menu = ingameMenu;
    m.promotion = trade;
    m.surrender = surrender;
    m.restart = restart;
    m.playAgain = gameOver.playAgain;
    m.confirm = confirm;
    m.speed = speed;
    m.shade = shade->gameObject();
    m.dialogs[0] = confirm->panel ? confirm->panel->_holder : Ref<GameObject>();
    m.dialogs[1] = leave.controller->_holder;
  });
  // Surrender and restart interrupt a running match, so they ask first; play again on the
  // game-over screen calls Retry directly.
  surrender->OnClick.Add(controls, &MatchControls::AskGiveUp);
  restart->OnClick.Add(controls, &MatchControls::AskRetry);
  speed->OnClick.Add(controls, &MatchControls::CycleSpeed);
  gameOver.playAgain->OnClick.Add(controls, &MatchControls::Retry);
  mainMenu->OnClick.Add(controls, &MatchControls::ToMainMenu);
  gameOver.mainMenu->OnClick.Add(controls, &MatchControls::ToMainMenu);
  canvas.gameObject()->AddComponent<SimulationLoop>([&](SimulationLoop& s) { s.controls = controls; });

  // Comes last so that the fade lies over every panel made above.
  MakeFade(canvas);
}

}  // namespace rb::play
