// The help screen and the piece symbols over the characters of a running match.
#include <gtest/gtest.h>

#include "match/MatchWorld.h"
#include "menus/HelpSymbols.h"
#include "platform/input/Input.h"

namespace rb {
namespace {

using rb::testing::MatchWorld;

// Checks how a piece symbol picks its picture and its angle, first through the static functions
// alone and then on the characters of a real match. StartWithSymbols sets the board orientation,
// starts the match, attaches one symbol to each character and adds the help controller last, so
// that its first frame meets a complete set. The tests then toggle the help screen or press Tab
// and count the visible symbols, or compare a symbol with the character it hangs on.
TEST(PieceSymbolIndex, FollowsThePieceTypeAndTheOwnersColour) {
  // The indices fit one order for both colours, Bishop, Rook, Queen, Pawn, Knight, King, with 6
  // added for White. A white knight is 4 + 6 = 10 and a black king 5 + 0. None gives the same
  // index as Bishop.
  struct Case {
    PieceTypes type;
    PlayerColors owner;
    int index;
  } cases[] = {
      {PieceTypes::Knight, PlayerColors::WhitePlayer, 10}, {PieceTypes::King, PlayerColors::BlackPlayer, 5},
      {PieceTypes::None, PlayerColors::BlackPlayer, 0},    {PieceTypes::None, PlayerColors::WhitePlayer, 6},
      {PieceTypes::Bishop, PlayerColors::BlackPlayer, 0},  {PieceTypes::Rook, PlayerColors::BlackPlayer, 1},
      {PieceTypes::Queen, PlayerColors::WhitePlayer, 8},   {PieceTypes::Pawn, PlayerColors::WhitePlayer, 9},
      {PieceTypes::Pawn, PlayerColors::BlackPlayer, 3},    {PieceTypes::King, PlayerColors::WhitePlayer, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(PieceHelpScript::SpriteIndex(c.type, c.owner), c.index) << static_cast<int>(c.type);
}

TEST(PieceSymbolDirection, TurnsAboutTheViewAxis) {
  EXPECT_FLOAT_EQ(PieceHelpScript::RotationFor({0, 1}), 0);
  EXPECT_FLOAT_EQ(PieceHelpScript::RotationFor({0, -1}), 180);
  EXPECT_FLOAT_EQ(PieceHelpScript::RotationFor({-1, 0}), 90);
  EXPECT_FLOAT_EQ(PieceHelpScript::RotationFor({1, 0}), -90);
  // On a diagonal the sideways part decides: the result is the same -90 as for {1, 0}, not an
  // angle in between.
  EXPECT_FLOAT_EQ(PieceHelpScript::RotationFor({1, 1}), -90);
}

class HelpSymbolsTest : public MatchWorld {
 public:
  InputSystem input{&driver.runtime()};
  std::vector<PieceHelpScript*> symbols;
  Ref<HelpMenuController> help;

  // Every character gets its symbol (as the character templates of the game do).
  void StartWithSymbols(const char* orientation) {
    PlayerOptions::SetBoardOrientation(orientation);
    // The event is static, so listeners left from an earlier test are dropped before new symbols
    // and a new controller are made.
    HelpMenuController::HelpMenuToggled.Clear();
    Start(rb::testing::kStartFen);
    for (ChessPiece* c : FindObjectsOfType<ChessPiece>()) {
      // The type is looked up in the board model by the number of the tile the character stands
      // on, so the match must have been started and its characters placed.
      PieceTypes type = board()->MyBoardModel()->Tile(c->MyTile()->NumberOnBoard).Piece()->PieceType();
      symbols.push_back(PieceSymbols::Attach(*c->gameObject(), type)->GetComponent<PieceHelpScript>());
    }
    GameObject* screen = GameObject::Create("Help screen");
    // The screen starts inactive, so the first toggle opens it.
    screen->SetActive(false);
    help = GameObject::Create("Help")->AddComponent<HelpMenuController>([&](HelpMenuController& h) { h.CanvasToToggle = screen; });
    driver.Step();
  }
  int Shown() const {
    int n = 0;
    for (PieceHelpScript* s : symbols) n += s->IsShown() ? 1 : 0;
    return n;
  }
  void PressTab() {
    input.PressKey(Key::Tab);
    // Press and release each get a frame of their own, so that a second PressTab is seen as a new
    // key press.
    driver.Step();
    input.ReleaseKey(Key::Tab);
    driver.Step();
  }
};

TEST_F(HelpSymbolsTest, TheHelpScreenShowsAndHidesEverySymbolAndTabTwiceChangesNothing) {
  StartWithSymbols("JRPG");
  ASSERT_EQ(symbols.size(), 32u);
  EXPECT_EQ(Shown(), 0) << "hidden at the start";
  help->ToggleHelpScreen();
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(Shown(), 32);
  PressTab();
  EXPECT_EQ(Shown(), 0);
  PressTab();
  EXPECT_EQ(Shown(), 32) << "Tab twice leaves every symbol as it was";
  help->ToggleHelpScreen();
  EXPECT_EQ(Shown(), 0);
}

TEST_F(HelpSymbolsTest, EachSymbolShowsItsPieceInItsOwnersColourOneStepAboveIt) {
  StartWithSymbols("JRPG");
  const auto& sprites = PieceSymbols::Sprites();
  // Six piece types in two colours.
  ASSERT_EQ(sprites.size(), 12u);
  driver.RunFor(0.1);  // physics steps copy the sorting
  ChessPiece* whiteKnight = CharacterAt("b1");
  ChessPiece* blackKing = CharacterAt("e8");
  auto symbolOf = [](ChessPiece* c) { return c->gameObject()->GetComponentInChildren<PieceHelpScript>(true); };
  EXPECT_EQ(symbolOf(whiteKnight)->GetComponent<SpriteRenderer>()->GetSprite(), sprites[10]);
  EXPECT_EQ(symbolOf(blackKing)->GetComponent<SpriteRenderer>()->GetSprite(), sprites[5]);
  for (PieceHelpScript* s : symbols) {
    auto* own = s->GetComponent<SpriteRenderer>();
    // The symbol is a child of its character, and the parent's renderer supplies the layer and
    // order to compare with: a piece at order 7 needs its symbol at 8.
    auto* piece = s->transform()->Parent()->gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_EQ(own->SortingLayerName(), piece->SortingLayerName());
    EXPECT_EQ(own->SortingOrder(), piece->SortingOrder() + 1);
  }
}

// JRPG puts White on the left: its symbols read from the left, Black's from the right.
// Classic puts player 1 (White) at the bottom: upright, and Black's upside down.
TEST_F(HelpSymbolsTest, SymbolsTurnWithTheBoardInJRPG) {
  StartWithSymbols("JRPG");
  // White stands on the left and faces right, direction {1, 0}, which RotationFor turns into -90;
  // Black faces the other way and gets 90.
  EXPECT_FLOAT_EQ(CharacterAt("e1")->GetComponentInChildren<PieceHelpScript>(true)->transform()->LocalRotation(), -90);
  EXPECT_FLOAT_EQ(CharacterAt("e8")->GetComponentInChildren<PieceHelpScript>(true)->transform()->LocalRotation(), 90);
}

TEST_F(HelpSymbolsTest, SymbolsTurnWithTheBoardInClassic) {
  StartWithSymbols("Classic");
  EXPECT_FLOAT_EQ(CharacterAt("e1")->GetComponentInChildren<PieceHelpScript>(true)->transform()->LocalRotation(), 0);
  // Black faces down the board, direction {0, -1}, hence 180.
  EXPECT_FLOAT_EQ(CharacterAt("e8")->GetComponentInChildren<PieceHelpScript>(true)->transform()->LocalRotation(), 180);
}

}  // namespace
}  // namespace rb
