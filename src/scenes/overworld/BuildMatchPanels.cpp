#include "menus/IngameMenu.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/TradePieceMenu.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "scenes/overworld/MapNavigation.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/play/GameOverSummary.h"
#include "scenes/play/MatchControls.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayLook.h"

namespace rb::overworld_scene {

using play::MakeMenuPanel;
using play::MenuPanel;
using play::Tr;

// The match on the map: surrender and restart, the promotion choice, the game-over screen with
// the way back to the map.
void BuildMatchPanels(Built& scene) {
  Transform* c = scene.canvas;
  Panels& p = scene.panels;
  MenuPanel ingame = MakeMenuPanel(c, "In-game menu", {300, 62}, {1, 0}, {1, 0}, {-18, 18}, "ui.panel.translucent");
  p.surrender = ui::MakeButton(ingame.content, "Surrender", Tr("Surrender"), {132, 38}, {-70, 0});
  p.restart = ui::MakeButton(ingame.content, "Restart", Tr("Restart"), {132, 38}, {70, 0});
  p.ingame = ingame.controller;

  MenuPanel promo = MakeMenuPanel(c, "Promotion", {600, 120}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  p.trade = promo.animated->AddComponent<TradePieceMenu>();
  const char* choices[] = {"Queen", "Rook", "Bishop", "Knight"};
  for (int i = 0; i < 4; ++i) {
    std::string kind = choices[i];
    TradePieceMenu* trade = p.trade;
    Button* b = ui::MakeButton(promo.content, kind, Tr(kind), {124, 60}, {-201.0f + 134.0f * i, 0});
    b->OnClick.Add(trade, [trade, kind] { trade->TradePiece(kind); });
  }
  p.promotion = promo.controller;

  MenuPanel over = MakeMenuPanel(c, "Game over", {560, 210}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel.translucent");
  p.gameOverText = ui::MakeText(over.content, "Game over text", "", 28, {530, 40}, {0, -44}, TextAnchor::MiddleCenter,
                                {0.5f, 1});
  p.gameOverText->font = "title";
  p.gameOverText->color = ui::kGold;
  Text* winner = ui::MakeText(over.content, "Winner", "", 19, {530, 28}, {0, -82}, TextAnchor::MiddleCenter, {0.5f, 1});
  over.animated->AddComponent<play::GameOverSummary>([&](play::GameOverSummary& s) {
    s.gm = scene.gm;
    s.winner = winner;
  });
  Button* toMap = ui::MakeButton(over.content, "Back to the map", Tr("BackToMap"), {220, 44}, {-120, 30},
                                 "ui.button.large", {0.5f, 0});
  toMap->OnClick.Add(c->gameObject()->GetComponent<MapNavigation>(), &MapNavigation::BackToMap);
  p.playAgain = ui::MakeButton(over.content, "Play again", Tr("PlayAgain"), {220, 44}, {120, 30}, "ui.button.large",
                               {0.5f, 0});
  p.gameOver = over.controller;
}

void BuildMenuStates(Built& scene, MenueState* initialState) {
  const Panels& p = scene.panels;
  GameObject* menusObj = GameObject::Create("Menus", scene.root->transform());
  auto* menus = menusObj->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
    h.StarCounter = p.starCounter;
    h.CloseLevelButton = p.closeLevel;
    h.GoToMainMenuButton = p.toTitle;
    h.InGameMenu = p.ingame;
    h.GameOverMenu = p.gameOver;
    h.MainMenu = p.title;
    h.TradePieceMenu = p.promotion;
    h.CreditsMenu = p.credits;
    h._initialState = initialState;
  });
  auto* ingameMenu = menusObj->AddComponent<IngameMenu>([&](IngameMenu& m) { m.GameOverText = p.gameOverText; });
  scene.canvas->gameObject()->GetComponent<MapNavigation>()->menus = menus;
  auto* controls = scene.canvas->gameObject()->AddComponent<play::MatchControls>([&](play::MatchControls& m) {
    m.gm = scene.gm;
    m.menu = ingameMenu;
    m.promotion = p.trade;
    m.surrender = p.surrender;
    m.restart = p.restart;
    m.playAgain = p.playAgain;
  });
  p.surrender->OnClick.Add(controls, &play::MatchControls::GiveUp);
  p.restart->OnClick.Add(controls, &play::MatchControls::Retry);
  p.playAgain->OnClick.Add(controls, &play::MatchControls::Retry);
}

}  // namespace rb::overworld_scene
