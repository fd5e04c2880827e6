// The marks on the board: the last move's two squares until the next move, and the king in
// check until the check is gone, on the right squares in either orientation.
#include <gtest/gtest.h>

#include "match/BoardMarks.h"
#include "match/MatchWorld.h"

namespace rb::testing {
namespace {

// Adds BoardMarks to the board template and a promotion menu to the shared match scene. Marks 0
// and 1 are the squares the last move left and reached; mark 2 is the glow under a checked king.
// The pointers are filled in by StartAt, so a test calls it before using them.
struct Marks : MatchWorld {
  BoardMarks* marks = nullptr;
  TradePieceMenu* trade = nullptr;
  void SetUp() override {
    MatchWorld::SetUp();
    extraSetUp = [this] {
      gm->BoardPrefab = Template("Board", [](GameObject& go) {
        go.AddComponent<Board>([](Board& b) { b._tilePrefab = TileTemplate(); });
        go.AddComponent<BoardMarks>();
      });
      trade = GameObject::Create("Trade")->AddComponent<TradePieceMenu>();
    };
  }
  void StartAt(const std::string& fen) {
    Start(fen);
    driver.Step();
    marks = board()->GetComponent<BoardMarks>();
    ASSERT_NE(marks, nullptr);
  }
  // Whether mark `index` is shown, on the square's tile.
  bool Shown(int index, const char* square) {
    GameObject* mark = marks->Mark(index);
    if (!mark || !mark->ActiveInHierarchy()) return false;
    // Only x and y are compared, so a mark may lie at another depth than its tile.
    Vec3 at = mark->transform()->Position(), tile = WorldOf(square);
    return std::abs(at.x - tile.x) < 1e-4f && std::abs(at.y - tile.y) < 1e-4f;
  }
  // Unlike Shown, this needs the mark object to exist, so the marks must be there, inactive,
  // before the first move.
  bool Hidden(int index) { return !marks->Mark(index)->ActiveInHierarchy(); }
};

TEST_F(Marks, TheLastMoveIsTintedUntilTheNextMove) {
  StartAt(kStartFen);
  EXPECT_TRUE(Hidden(0));
  EXPECT_TRUE(Hidden(1));
  Play("e2", "e4");
  EXPECT_TRUE(Shown(0, "e2")) << "from the start of the scene";
  EXPECT_TRUE(Shown(1, "e4"));
  ASSERT_TRUE(FinishTurn());
  EXPECT_TRUE(Shown(1, "e4")) << "while the other side thinks";
  PlayTurn("g8", "f6");
  EXPECT_TRUE(Shown(0, "g8"));
  EXPECT_TRUE(Shown(1, "f6"));
  EXPECT_EQ(marks->LastMove()->first, Sq("g8"));
}

TEST_F(Marks, ThePromotionThatChecksLightsTheKingUntilTheCheckIsGone) {
  // The move found when playing: axb8=Q+ left the king looking like any other piece.
  StartAt("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(Hidden(2));
  Play("a7", "b8");
  ASSERT_TRUE(driver.RunUntil([&] { return !journal.promotionRequests.empty(); }, 6));
  EXPECT_TRUE(Hidden(2)) << "no check before the choice";
  // Until the choice is made there is no queen on b8. Once she stands there, c8 and d8 are empty
  // and she checks e8 along the rank.
  trade->TradePiece("Queen");
  driver.Step();
  EXPECT_TRUE(Shown(2, "e8"));
  EXPECT_EQ(marks->CheckedKing(), Sq("e8"));
  EXPECT_TRUE(Shown(0, "a7"));
  EXPECT_TRUE(Shown(1, "b8"));
  // From b8 the queen covers the eighth rank, the b-file and the diagonal through c7 and d6, none
  // of which includes e7.
  PlayTurn("e8", "e7");
  EXPECT_TRUE(Hidden(2)) << "the king stepped out of check";
  EXPECT_FALSE(marks->CheckedKing());
}

TEST_F(Marks, AMateKeepsTheGlow) {
  StartAt(kStartFen);
  PlayTurn("f2", "f3");
  PlayTurn("e7", "e5");
  PlayTurn("g2", "g4");
  PlayTurn("d8", "h4");
  // The queen on h4 strikes e1 through g3 and f2. No further move follows that could clear the
  // mark.
  EXPECT_TRUE(Shown(2, "e1"));
}

TEST_F(Marks, TheMarksFollowTheClassicOrientation) {
  // The orientation is chosen before StartAt, so the board is already built with it.
  PlayerOptions::SetBoardOrientation("Classic");
  StartAt(kStartFen);
  PlayTurn("g1", "f3");
  EXPECT_TRUE(Shown(0, "g1"));
  EXPECT_TRUE(Shown(1, "f3"));
  EXPECT_NE(WorldOf("g1").x, WorldOf("f3").x) << "a different place than in the side view";
}

TEST_F(Marks, TheyLieAboveTheBoardAndAroundTheTilesOverlays) {
  StartAt(kStartFen);
  auto* tint = marks->Mark(0)->GetComponent<SpriteRenderer>();
  auto* glow = marks->Mark(2)->GetComponent<SpriteRenderer>();
  auto* overlay = TileAt("e2")->GetComponent<SpriteRenderer>();
  // The stacking from bottom to top is move tint, tile overlay, king glow.
  EXPECT_EQ(tint->SortingLayerName(), "Tiles");
  EXPECT_LT(tint->SortingOrder(), overlay->SortingOrder()) << "a selectable overlay stays readable over the tint";
  EXPECT_GT(glow->SortingOrder(), overlay->SortingOrder());
}

}  // namespace
}  // namespace rb::testing
