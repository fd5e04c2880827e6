/*
 * Builds the help screen: a tile legend on the left, and the players' names with the piece symbols
 * on the right. Two objects share the work. The screen holds what is seen and is switched on and
 * off, while a separate holder carries the components that run it: HelpMenuController, the F1 key,
 * and the names display with its refresher. The key and the help button both go through
 * ToggleHelpScreen, and the HelpMenuToggled event then lets the names be read again.
 */
#include <memory>
#include <string>
#include <vector>

#include "menus/HelpSymbols.h"
#include "menus/NamesDisplay.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKit.h"

namespace rb::panels {

namespace {

// Clear of the match's buttons at the bottom right.
constexpr Vec2 kSideSize{300, 556};

// F1 shows and hides the help screen, as the help button does.
class HelpKey : public Behaviour {
 protected:
  // Finds the controller on its own object, so this component must sit on the same holder. Without
  // a controller the key does nothing.
  void Update() override {
    if (!Input::GetKeyDown(Key::F1)) return;
    if (auto* help = GetComponent<HelpMenuController>()) help->ToggleHelpScreen();
  }
};

// The names are read again whenever the help screen is shown (a new match may have new players).
class NamesOnShow : public Behaviour {
 protected:
  // The event belongs to the class, not to one controller, so it can outlast this object. The
  // matching Remove in OnDestroy keeps it from calling a destroyed listener.
  void Start() override { HelpMenuController::HelpMenuToggled.Add(this, &NamesOnShow::Shown); }
  void OnDestroy() override { HelpMenuController::HelpMenuToggled.Remove(this, &NamesOnShow::Shown); }

 private:
  // The names are refreshed on showing, not on hiding. NamesDisplay must be on the same object, or
  // the event is ignored.
  void Shown(bool shown) {
    if (auto* names = GetComponent<NamesDisplay>(); names && shown) names->UpdateNames();
  }
};

// Pass 0 for the left edge or 1 for the right. The pivot equals the anchor, so the panel's own
// corner sits 10 units in from the screen's corner; the sign of the x offset turns with the side.
Image* SidePanel(Transform* screen, const std::string& name, float anchorX) {
  Image* panel = ui::MakePanel(screen, name, kSideSize, {anchorX == 0 ? 10.0f : -10.0f, -10}, "ui.panel", {anchorX, 1});
  panel->GetComponent<RectTransform>()->pivot = {anchorX, 1};
  return panel;
}

Text* Heading(Transform* parent, const std::string& key, float top) {
  Text* t = MakeLabel(parent, key, key, kHeadingSize, {270, 28}, {0, -top}, TextAnchor::MiddleCenter, {0.5f, 1});
  t->font = "ui.bold";
  t->color = ui::kGold;
  return t;
}

// One picture with its explanation beside it.
void LegendLine(Transform* parent, const std::shared_ptr<Sprite>& picture, const std::string& key, float top, Vec2 pictureSize) {
  // Images are placed by their centre, so half the width is added to keep the left edge at 18. A
  // 50 wide picture is centred at 43 and ends at 68, clear of the text that starts at 82.
  Image* image = ui::MakeImage(parent, key + " picture", picture, pictureSize, {18 + pictureSize.x / 2, -top}, {0, 1});
  image->preserveAspect = true;
  image->raycastTarget = false;
  Text* text = MakeLabel(parent, key, key, kBodySize - 1, {200, 54}, {82, -top}, TextAnchor::MiddleLeft, {0, 1});
  text->GetComponent<RectTransform>()->pivot = {0, 0.5f};
}

void TilesPanel(Transform* screen, const HelpLegend& legend) {
  Transform* p = SidePanel(screen, "Help tiles", 0)->transform();
  Heading(p, "HelpTilesHeading", 30);
  const std::pair<std::shared_ptr<Sprite>, const char*> lines[] = {
      {legend.selected, "HelpTileSelected"},         {legend.moveable, "HelpTileMoveable"},
      {legend.attackable, "HelpTileAttackable"},     {legend.markedToMove, "HelpTileMarkedToMove"},
      {legend.markedToAttack, "HelpTileMarkedToAttack"},
  };
  // Five lines, 58 apart, stand at 82, 140, 198, 256 and 314. That leaves top at 372, so the next
  // heading lands at 376 and its text starts at 412.
  float top = 82;
  for (const auto& [sprite, key] : lines) {
    LegendLine(p, sprite, key, top, {50, 50});
    top += 58;
  }
  Heading(p, "HelpMoveHeading", top + 4);
  Text* how = MakeLabel(p, "HelpMoveBody", "HelpMoveBody", kBodySize - 1, {266, 120}, {0, -(top + 40)},
                        TextAnchor::UpperLeft, {0.5f, 1});
  // Pivoting on the top edge makes the offset mark where the text begins, whatever the height of
  // its box.
  how->GetComponent<RectTransform>()->pivot = {0.5f, 1};
}

// Who plays White and who Black, each beside its king's symbol.
void PlayerNames(Transform* panel, GameObject& holder, const std::vector<std::shared_ptr<Sprite>>& symbols, float top) {
  Text* names[2] = {};
  for (int colour = 0; colour < 2; ++colour) {
    PlayerColors side = colour == 0 ? PlayerColors::WhitePlayer : PlayerColors::BlackPlayer;
    // The unsigned cast turns a negative index into a huge one, so the size check below rejects it
    // along with an index past the end. The name is still made when the symbol is left out.
    auto index = static_cast<std::size_t>(PieceHelpScript::SpriteIndex(PieceTypes::King, side));
    // White's column starts at 20 and Black's at 152. The symbol takes 28 units and the name
    // begins 32 in.
    float x = 20.0f + 132 * colour;
    if (index < symbols.size()) {
      Image* king = ui::MakeImage(panel, colour == 0 ? "White player symbol" : "Black player symbol", symbols[index],
                                  {28, 28}, {x + 14, -top}, {0, 1});
      king->raycastTarget = false;
    }
    names[colour] = ui::MakeText(panel, colour == 0 ? "White player name" : "Black player name", "", kBodySize - 1,
                                 {100, 28}, {x + 32, -top}, TextAnchor::MiddleLeft, {0, 1});
    names[colour]->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    names[colour]->color = ui::kParchment;
  }
  // Both components go on the shared holder because NamesOnShow looks for NamesDisplay on its own
  // object.
  holder.AddComponent<NamesDisplay>([&](NamesDisplay& d) {
    d.WhitePlayerName = names[0];
    d.BlackPlayerName = names[1];
  });
  holder.AddComponent<NamesOnShow>();
}

void SymbolsPanel(Transform* screen, GameObject& holder) {
  Transform* p = SidePanel(screen, "Help symbols", 1)->transform();
  Heading(p, "HelpSymbolsHeading", 30);
  const auto& symbols = PieceSymbols::Sprites();
  PlayerNames(p, holder, symbols, 66);
  // White's six in the order a chess player names them, with Black's beside each.
  const std::pair<PieceTypes, const char*> pieces[] = {
      {PieceTypes::King, "King"},     {PieceTypes::Queen, "Queen"},   {PieceTypes::Rook, "Rook"},
      {PieceTypes::Bishop, "Bishop"}, {PieceTypes::Knight, "Knight"}, {PieceTypes::Pawn, "Pawn"},
  };
  float top = 106;
  for (const auto& [type, key] : pieces) {
    for (int colour = 0; colour < 2; ++colour) {
      int index = PieceHelpScript::SpriteIndex(type, colour == 0 ? PlayerColors::WhitePlayer : PlayerColors::BlackPlayer);
      // Skips a symbol the set does not contain; the piece's name is still written, so the rows
      // keep their places.
      if (index >= static_cast<int>(symbols.size())) continue;
      // The two colours are centred at 40 and 90. The second ends at 112, before the name at 130.
      Image* image = ui::MakeImage(p, std::string(key) + " symbol " + std::to_string(colour),
                                   symbols[static_cast<std::size_t>(index)], {44, 44}, {40.0f + 50 * colour, -top}, {0, 1});
      image->raycastTarget = false;
    }
    Text* name = MakeLabel(p, key, key, kHeadingSize - 1, {150, 36}, {130, -top}, TextAnchor::MiddleLeft, {0, 1});
    name->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    top += 52;
  }
  Text* hint = MakeLabel(p, "HelpSymbolsHint", "HelpSymbolsHint", kBodySize - 1, {266, 120}, {0, -(top + 8)},
                         TextAnchor::UpperLeft, {0.5f, 1});
  hint->GetComponent<RectTransform>()->pivot = {0.5f, 1};
}

}  // namespace

HelpMenuController* BuildHelpScreen(Transform* canvas, const HelpLegend& legend) {
  RectTransform* screen = ui::MakeElement(canvas, "Help screen", {0, 0}, {0, 0});
  screen->Stretch();
  TilesPanel(screen->transform(), legend);
  // The holder is a sibling of the screen, not its child, so hiding the screen leaves HelpKey on
  // an active object, able to bring it back.
  GameObject* holder = GameObject::Create("Help", canvas);
  SymbolsPanel(screen->transform(), *holder);
  screen->gameObject()->SetActive(false);
  // The controller is given just the screen object to toggle, which was switched off above so that
  // the scene starts without help showing.
  auto* help = holder->AddComponent<HelpMenuController>([&](HelpMenuController& h) { h.CanvasToToggle = screen->gameObject(); });
  holder->AddComponent<HelpKey>();
  return help;
}

Button* HelpButton(Transform* parent, HelpMenuController* help, Vec2 size, Vec2 position, Vec2 anchor) {
  Button* b = ui::MakeIconButton(parent, "Help button", "icon.help", size, position, anchor);
  AddClickFeedback(b);
  b->OnClick.Add(help, &HelpMenuController::ToggleHelpScreen);
  return b;
}

}  // namespace rb::panels
