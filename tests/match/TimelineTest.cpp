// The scenes of captures and special moves, against their timelines (frame times add a little,
// so times are checked to a few frames).
#include <gtest/gtest.h>

#include "match/MatchWorld.h"

namespace rb::testing {
namespace {

// Six frames at 60 per second, so 0.1 s. Waits and walks may each end up to a frame late, and the
// error adds up over the steps of a scene. Events closer together than this need their own order
// check, as in the knight's spell capture.
constexpr double kFrames = 6.0 / 60.0;  // tolerance: a few frames

// The journal stores absolute game times, so every test takes a start time first and compares
// differences. Expected times are counted from the taps, not from the start of the match.
struct Timeline : MatchWorld {
  // Plays from→to and returns the game time of the first tap's frame.
  double Begin(const char* from, const char* to) {
    // The clock must be read before the taps: a move reported in the frame of the taps then has a
    // time difference of zero.
    double t0 = driver.Now();
    Play(from, to);
    return t0;
  }
  // Runs until `ref` reads none; returns the time, or -1 after `maxSeconds`.
  template <class T>
  double TimeOfDestruction(const Ref<T>& ref, double maxSeconds = 8) {
    // A Ref reads none once its object is destroyed, which a raw pointer could not show. On a
    // timeout the -1 gives a negative difference from the start time, so the caller's comparison
    // fails instead of passing by chance.
    if (!driver.RunUntil([&] { return !ref; }, maxSeconds)) return -1;
    return driver.Now();
  }
};

// The turn passes 0.75 s before the victim disappears, so the next player may already move while
// the death is still being shown. The checks follow that order in time, since each one runs the
// clock forward from where the last one stopped.
TEST_F(Timeline, QueenCaptureEndsItsTurnAt2_75AndTheVictimGoesAt3_5) {
  Start("4k3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1");
  Ref<ChessPiece> victim = CharacterAt("d5");
  Ref<ChessPiece> queen = CharacterAt("d4");
  // Copied before the move, because the victim steps aside during the scene and its height is
  // later compared with this value.
  Vec3 victimStart = victim->transform()->Position();
  double t0 = Begin("d4", "d5");

  ASSERT_EQ(journal.moves.size(), 1u);
  EXPECT_EQ(journal.moves[0].from, Sq("d4"));
  EXPECT_EQ(journal.moves[0].to, Sq("d5"));
  EXPECT_EQ(journal.moves[0].special, SpecialMoves::None);
  EXPECT_EQ(journal.moves[0].extra, -1);
  EXPECT_NEAR(journal.moves[0].at, t0, 1e-9) << "reported at the start of the scene";
  EXPECT_EQ(ModelAt("d5")->PieceType(), PieceTypes::Queen) << "the model moves at once";

  // By 0.3 s both have reached their places for the fight but the strike is not over. With the
  // square's centre at x = 3, the queen would stand at 2.5 and the victim at 3.5.
  driver.RunFor(0.3);
  // Both stand half a square above the square, one unit apart, the white one on the left.
  Vec3 target = TileAt(Sq("d5"))->transform()->Position();
  EXPECT_NEAR(queen->transform()->Position().x, target.x - 0.5f, 1e-4);
  EXPECT_NEAR(victim->transform()->Position().x, target.x + 0.5f, 1e-4);
  EXPECT_NEAR(victim->transform()->Position().y, victimStart.y + 0.5f, 1e-4);

  ASSERT_TRUE(FinishTurn());
  EXPECT_NEAR(journal.rounds[0] - t0, 2.75, kFrames);
  // The queen fought from half a square to the left, so this shows that she walked back to the
  // centre before the turn passed.
  EXPECT_NEAR(queen->transform()->Position().x, target.x, 1e-4);
  EXPECT_NEAR(TimeOfDestruction(victim) - t0, 3.5, kFrames);
  // The tile must already name the queen as its piece, although the victim was drawn there until a
  // moment ago.
  EXPECT_EQ(TileAt(Sq("d5"))->Piece.get(), queen.get());
}

TEST_F(Timeline, KnightSpellCaptureEndsAtAbout2_9BeforeTheVictimIsRemoved) {
  Start("4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1");
  Ref<ChessPiece> victim = CharacterAt("c5");
  Ref<ChessPiece> knight = CharacterAt("b3");
  double t0 = Begin("b3", "c5");
  // Early enough that the spell is still present; it is gone one frame after the turn ends.
  driver.RunFor(0.45);
  EXPECT_EQ(FindObjectsOfType<Spell>().size(), 1u) << "the spell shows on the victim's square";
  ASSERT_TRUE(FinishTurn());
  EXPECT_NEAR(journal.rounds[0] - t0, 2.9, kFrames);
  // Turn end and removal are only 0.05 s apart, about three frames and less than the tolerance.
  // The two time checks would pass in either order, so this line alone proves which comes first.
  EXPECT_TRUE(victim) << "the turn ends before the victim is removed";
  driver.Step();
  EXPECT_TRUE(FindObjectsOfType<Spell>().empty()) << "the spell is destroyed after the teleport";
  EXPECT_NEAR(TimeOfDestruction(victim) - t0, 2.95, kFrames);
  // Exact equality is meant: a teleport places the knight on the centre.
  EXPECT_EQ(knight->transform()->Position(), TileAt(Sq("c5"))->transform()->Position());
}

TEST_F(Timeline, MeleeKnightCaptureEndsAtAbout4_6) {
  // The position and move are those of the spell test; only the knight's style differs, and with
  // it the turn's length, 4.6 s instead of 2.9 s.
  Start("4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", GameModes::LocalMultiplayer, KnightStyle::Melee);
  double t0 = Begin("b3", "c5");
  ASSERT_EQ(journal.moves.size(), 1u) << "the move is reported at once";
  ASSERT_TRUE(FinishTurn());
  EXPECT_NEAR(journal.rounds[0] - t0, 4.6, kFrames);
}

TEST_F(Timeline, KnightMoveTeleportsAndEndsAfterTheTeleport) {
  Start("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
  Ref<ChessPiece> knight = CharacterAt("b1");
  Vec3 start = knight->transform()->Position();
  double t0 = Begin("b1", "c3");
  // Stops 0.1 s short of the jump. The exact comparison that follows also rules out a slow walk
  // towards the target, which would have changed the position by now.
  driver.RunFor(1.0);
  EXPECT_EQ(knight->transform()->Position(), start) << "still on its square until the jump at 1.1 s";
  ASSERT_TRUE(FinishTurn());
  // The jump comes at 1.1 s and the turn passes a second later, so arriving does not end the turn
  // by itself.
  EXPECT_NEAR(journal.rounds[0] - t0, 2.1, kFrames);
  EXPECT_EQ(knight->transform()->Position(), TileAt(Sq("c3"))->transform()->Position());
}

TEST_F(Timeline, BishopShootsAnArrowAndWalksOntoTheSquare) {
  Start("4k3/8/8/8/3p4/8/1B6/4K3 w - - 0 1");
  Ref<ChessPiece> bishop = CharacterAt("b2");
  Ref<ChessPiece> victim = CharacterAt("d4");
  Vec3 victimStart = victim->transform()->Position();
  double t0 = Begin("b2", "d4");
  // Searched before the test lets more time pass: the arrow has to exist from the start of the
  // scene, not after the bishop's half second of waiting.
  std::vector<ShootArrow*> arrows = FindObjectsOfType<ShootArrow>();
  ASSERT_EQ(arrows.size(), 1u);
  Ref<ShootArrow> arrow = arrows[0];
  auto* arrowSprite = arrow->GetComponent<SpriteRenderer>();
  // The victim stands at larger x and smaller y in the side view: no horizontal flip, a vertical one.
  EXPECT_FALSE(arrowSprite->FlipX());
  EXPECT_TRUE(arrowSprite->FlipY());
  EXPECT_EQ(victim->transform()->Position(), victimStart) << "the victim does not step aside";
  ASSERT_TRUE(FinishTurn());
  // 0.5 s, then a walk of two squares on both axes at speed 2.
  EXPECT_NEAR(journal.rounds[0] - t0, 1.5, kFrames);
  EXPECT_EQ(bishop->transform()->Position(), TileAt(Sq("d4"))->transform()->Position());
  // The turn passed at about 1.5 s, so this runs to about 4 s. Arrow and victim both outlive the
  // turn and can only be checked for removal now.
  driver.RunFor(2.5);
  EXPECT_FALSE(arrow) << "the arrow removes itself after the hit";
  EXPECT_FALSE(victim);
}

// One castling: where the king goes, the rook's way, and what the match must report and when.
struct CastlingCase {
  const char* name;
  const char* kingTo;
  const char* rookFrom;
  const char* rookTo;
  // Goes out with the reported move and tells the sides apart: 0 for the king's side, 1 for the
  // queen's side.
  int extra;
  // Follows the rook's walk at two squares a second: h1 to f1 is two squares, 1.0 s, and a1 to d1
  // is three, 1.5 s. The king walks two squares either way, so the queen's side case shows that
  // the rook ends the turn.
  double turnEnds;
};

class Castling : public Timeline, public ::testing::WithParamInterface<CastlingCase> {};

// Two characters move in one turn, so the work is split: the king makes the single report, and the
// rook passes the turn. If both did either job, the counts of moves or rounds below would be 2.
TEST_P(Castling, TheKingReportsTheRookWalksAndTheRookEndsTheTurn) {
  const CastlingCase& c = GetParam();
  Start("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
  Ref<ChessPiece> king = CharacterAt("e1");
  Ref<ChessPiece> rook = CharacterAt(c.rookFrom);
  std::vector<BoardPosition> order;
  struct Watcher : Trackable {
  } watcher;
  // Subscribed after the board is set up and before the move, so the list holds only the model's
  // changes for this castling.
  board()->MyBoardModel()->PieceWasMoved.Add(&watcher, [&](const PieceModelPtr&, BoardPosition, BoardPosition to) {
    order.push_back(to);
  });
  double t0 = Begin("e1", c.kingTo);
  // Read with no time run in between, because the model is complete before the walks begin. On the
  // king's side the list is f1, g1.
  EXPECT_EQ(order, (std::vector<BoardPosition>{Sq(c.rookTo), Sq(c.kingTo)})) << "rook first";
  ASSERT_EQ(journal.moves.size(), 1u) << "only the king reports";
  EXPECT_EQ(journal.moves[0].special, SpecialMoves::Castle);
  EXPECT_EQ(journal.moves[0].extra, c.extra);
  EXPECT_EQ(journal.moves[0].from, Sq("e1"));
  EXPECT_EQ(journal.moves[0].to, Sq(c.kingTo));
  ASSERT_TRUE(FinishTurn());
  EXPECT_NEAR(journal.rounds[0] - t0, c.turnEnds, kFrames);
  EXPECT_EQ(journal.rounds.size(), 1u);
  EXPECT_EQ(rook->transform()->Position(), TileAt(Sq(c.rookTo))->transform()->Position());
  EXPECT_EQ(king->transform()->Position(), TileAt(Sq(c.kingTo))->transform()->Position());
  // The flag must be down again when the scene is over, or a later move of this king could be
  // taken for part of a castling.
  EXPECT_FALSE(static_cast<King*>(king.get())->IsCastleing());
  EXPECT_EQ(TileAt(Sq(c.rookTo))->Piece.get(), rook.get());
}

INSTANTIATE_TEST_SUITE_P(BothSides, Castling,
                         ::testing::Values(CastlingCase{"KingSide", "g1", "h1", "f1", 0, 1.0},
                                           CastlingCase{"QueenSide", "c1", "a1", "d1", 1, 1.5}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Follows the marker from its creation to its capture. The piece struck stands on e4 while the
// move goes to e3, so model, tiles and characters each have to remove a pawn from a square that is
// not the target.
TEST_F(Timeline, ADoubleStepLeavesAMarkerThatAnEnPassantCaptureStrikes) {
  Start("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  Ref<ChessPiece> whitePawn = CharacterAt("e2");
  Ref<ChessPiece> blackPawn = CharacterAt("d4");
  PlayTurn("e2", "e4");
  ChessPiece* marker = CharacterAt("e3");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(IsExactly<EnPassantPiece>(marker));
  EXPECT_EQ(TileAt(Sq("d4"))->ActualState, TileStates::Selectable);

  // The taps are made singly instead of through Begin, so that the tile can be checked between
  // choosing the pawn and moving it.
  Tap("d4");
  EXPECT_EQ(TileAt(Sq("e3"))->ActualState, TileStates::Attackable) << "a pawn sees the marker as a victim";
  // Taken after the pawn is chosen, since the scene starts with the taps on e3.
  double t0 = driver.Now();
  Tap("e3");
  Tap("e3");
  // The double step was the first report, so the capture is entry 1, in the moves and in the
  // rounds.
  ASSERT_EQ(journal.moves.size(), 2u);
  EXPECT_EQ(journal.moves[1].special, SpecialMoves::EnPassant);
  EXPECT_EQ(journal.moves[1].from, Sq("d4"));
  EXPECT_EQ(journal.moves[1].to, Sq("e3"));
  EXPECT_EQ(ModelAt("e4"), nullptr) << "the model removes the pawn taken en passant at once";
  ASSERT_TRUE(FinishTurn());
  // Walk of one square diagonally (0.5 s), hit and death (0.65 s), then one more second.
  EXPECT_NEAR(journal.rounds[1] - t0, 0.5 + 0.15 + 0.5 + 1.0, 3 * kFrames);
  // The capturing pawn has replaced the marker on the tile.
  EXPECT_EQ(TileAt(Sq("e3"))->Piece.get(), blackPawn.get());
  Settle();
  EXPECT_FALSE(whitePawn);
  EXPECT_TRUE(FindObjectsOfType<EnPassantPiece>().empty());
  // Four pieces started; both kings and the black pawn are left. The marker must not remain in the
  // model as a piece.
  EXPECT_EQ(board()->MyBoardModel()->Pieces().size(), 3u);
}

// The main menu draws its board at 0.65: a castling or a double step is still two squares long
// there (measured in world units it was 1.3, so the king walked as an ordinary move and the
// turn passed twice, and a double step left no en passant marker).
TEST_F(Timeline, OnABoardDrawnSmallerCastlingAndDoubleStepsStillCount) {
  Start("4k3/8/8/8/3p4/8/4P3/R3K2R w - - 0 1");
  // Scaled after the match has started, with one frame run before the first move, so the moves are
  // measured on the smaller board.
  board()->transform()->SetLocalScale({0.65f, 0.65f, 1});
  driver.Step();
  PlayTurn("e2", "e4");
  EXPECT_EQ(FindObjectsOfType<EnPassantPiece>().size(), 1u) << "the double step leaves its marker";
  // A filler move that gives White the turn again for the castling.
  PlayTurn("e8", "f8");
  Play("e1", "g1");
  ASSERT_EQ(journal.moves.size(), 3u);
  EXPECT_EQ(journal.moves[2].special, SpecialMoves::Castle);
  ASSERT_TRUE(FinishTurn());
  // Gives a second, late passing of the turn time to appear in the journal before the rounds are
  // counted.
  Settle();
  EXPECT_EQ(journal.rounds.size(), 3u) << "one castling, one turn";
  // White, Black and White have moved. A turn passed twice would have made White active again.
  EXPECT_EQ(GameManager::ActivePlayer(), Black());
  EXPECT_EQ(CharacterAt("f1"), AsChessPiece(TileAt(Sq("f1"))->Piece.get()));
  EXPECT_TRUE(IsExactly<Rook>(CharacterAt("f1")));
}

TEST_F(Timeline, TheMarkerLastsExactlyOneTurnOfTheOpponent) {
  Start("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  PlayTurn("e2", "e4");
  ASSERT_EQ(FindObjectsOfType<EnPassantPiece>().size(), 1u);
  PlayTurn("e8", "f8");
  // The marker is looked for one frame after Black's turn, when its removal has taken effect.
  driver.Step();
  EXPECT_TRUE(FindObjectsOfType<EnPassantPiece>().empty());
  EXPECT_EQ(TileAt(Sq("e3"))->Piece.get(), nullptr);
  // White makes a neutral move so that Black can choose the d4 pawn again, one turn too late for
  // en passant.
  PlayTurn("e1", "f1");
  Tap("d4");
  EXPECT_EQ(TileAt(Sq("e3"))->ActualState, TileStates::Nothing) << "no en passant any more";
  // Shows that the pawn really was chosen and can move; otherwise the empty state of e3 would
  // prove nothing.
  EXPECT_EQ(TileAt(Sq("d3"))->ActualState, TileStates::Moveable);
}

// In the side view a pawn advances along x, so e2 and e4 share a height and the skipped square
// lies midway between them. The expected place comes from the tiles, because the pawn itself is
// about to walk.
TEST_F(Timeline, ASideViewDoubleStepPutsTheMarkerHalfwayAlongX) {
  Start("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  Vec3 from = TileAt(Sq("e2"))->transform()->Position();
  Vec3 to = TileAt(Sq("e4"))->transform()->Position();
  Play("e2", "e4");
  auto markers = FindObjectsOfType<EnPassantPiece>();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_FLOAT_EQ(markers[0]->transform()->Position().x, (from.x + to.x) / 2);
  EXPECT_FLOAT_EQ(markers[0]->transform()->Position().y, from.y);
}

// A side the match controller takes for an engine; it never moves by itself (the test moves).
class SilentEngine : public Player, public EngineOpponent {
 public:
  // Both setup calls do nothing, so no search starts and no move can arrive while the test is
  // checking the board.
  void InitAI(GameManager*) override {}
  void InitAIBoard(float, const std::string&) override {}
};

// The stored orientation and the game mode are separate, because the mode can override what is
// stored.
struct MarkerCase {
  const char* name;
  const char* orientation;
  GameModes mode;
};

class EnPassantMarker : public Timeline, public ::testing::WithParamInterface<MarkerCase> {};

// A simulation is always laid out one way, also while "Classic" is the stored orientation.
TEST_P(EnPassantMarker, StandsOnTheSkippedSquareWhereverTheBoardPutIt) {
  // Has to be stored before Start, which lays out the board.
  PlayerOptions::SetBoardOrientation(GetParam().orientation);
  extraSetUp = [this] { gm->AIController = Template("Engine", [](GameObject& go) { go.AddComponent<SilentEngine>(); }); };
  Start("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", GetParam().mode);
  // Moves the character directly instead of tapping, so the same step works in a simulation, where
  // engines hold the sides.
  CharacterAt("e2")->MovePiece(Sq("e4"));
  auto markers = FindObjectsOfType<EnPassantPiece>();
  ASSERT_EQ(markers.size(), 1u);
  // The marker must be found through the tile e3 as well as in the scene; a marker drawn correctly
  // but linked to another square would fail here.
  EXPECT_EQ(CharacterAt("e3"), markers[0]);
  // The expected place is the tile's own, not a midpoint along one axis, so one check holds for
  // every layout.
  Vec3 e3 = TileAt(Sq("e3"))->transform()->Position();
  EXPECT_FLOAT_EQ(markers[0]->transform()->Position().x, e3.x);
  EXPECT_FLOAT_EQ(markers[0]->transform()->Position().y, e3.y);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EnPassantMarker,
                         ::testing::Values(MarkerCase{"Jrpg", "JRPG", GameModes::LocalMultiplayer},
                                           MarkerCase{"Classic", "Classic", GameModes::LocalMultiplayer},
                                           MarkerCase{"ClassicStoredInASimulation", "Classic", GameModes::Simulation}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The choice splits the move in two. The pawn walks and the request goes out; after that, report,
// new piece and turn all wait for TradePiece, which does them within the call.
TEST_F(Timeline, APromotionWaitsForTheMenuThenReportsAndEndsTheTurn) {
  TradePieceMenu* menu = nullptr;
  // Only sets up the hook: the menu is created during Start, so the pointer stays null until then.
  extraSetUp = [&] { menu = GameObject::Create("TradePieceMenu")->AddComponent<TradePieceMenu>(); };
  Start("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  driver.Step();  // the menu subscribes when it starts
  Ref<ChessPiece> pawn = CharacterAt("a7");
  Play("a7", "a8");
  driver.RunFor(1.0);
  ASSERT_EQ(journal.promotionRequests.size(), 1u);
  EXPECT_TRUE(journal.moves.empty()) << "no report before the choice";
  EXPECT_TRUE(journal.rounds.empty());
  driver.RunFor(2.0);
  EXPECT_TRUE(journal.rounds.empty()) << "nothing happens until a button is pressed";

  menu->TradePiece("Rook");
  ASSERT_EQ(journal.moves.size(), 1u);
  EXPECT_EQ(journal.moves[0].special, SpecialMoves::Promotion);
  // For a promotion the extra value carries the chosen piece type, so whoever gets the report can
  // repeat the choice.
  EXPECT_EQ(journal.moves[0].extra, static_cast<int>(PieceTypes::Rook));
  EXPECT_EQ(journal.moves[0].from, Sq("a7"));
  EXPECT_EQ(journal.moves[0].to, Sq("a8"));
  EXPECT_EQ(journal.rounds.size(), 1u);
  EXPECT_EQ(ModelAt("a8")->PieceType(), PieceTypes::Rook);
  EXPECT_TRUE(IsExactly<Rook>(CharacterAt("a8")));
  // The new rook stands on a8 at once, but the old pawn's destruction is complete only after a
  // frame.
  driver.Step();
  EXPECT_FALSE(pawn);
  // The new rook moves like one.
  PlayTurn("e8", "f7");
  // The rook on a8 gave check along the rank, so Black's king had to step off it first. Now it is
  // White's turn, and b8 is a square no pawn could reach from a8.
  Tap("a8");
  EXPECT_EQ(TileAt(Sq("b8"))->ActualState, TileStates::Moveable);
}

TEST_F(Timeline, APromotingCaptureStrikesFirstAndAsksAfterTheReturnWalk) {
  TradePieceMenu* menu = nullptr;
  extraSetUp = [&] { menu = GameObject::Create("TradePieceMenu")->AddComponent<TradePieceMenu>(); };
  Start("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  driver.Step();
  Ref<ChessPiece> victim = CharacterAt("a8");
  double t0 = driver.Now();
  Play("b7", "a8");
  // The capture is already being played, yet nothing is reported, since the move is incomplete
  // without the chosen piece.
  EXPECT_TRUE(journal.moves.empty());
  ASSERT_TRUE(driver.RunUntil([&] { return !journal.promotionRequests.empty(); }, 5));
  // The diagonal approach to the attack spot is 1.5 squares long on one axis (0.75 s), then the
  // melee attack as the queen's: the request follows the return walk.
  EXPECT_NEAR(driver.Now() - t0, 0.75 + 0.5 + 0.6 + 0.65 + 0.5 + 0.25, kFrames);
  menu->TradePiece("Queen");
  ASSERT_EQ(journal.moves.size(), 1u);
  EXPECT_EQ(journal.moves[0].extra, static_cast<int>(PieceTypes::Queen));
  EXPECT_TRUE(IsExactly<Queen>(CharacterAt("a8")));
  // The victim may outlast the turn, as in the queen's capture, so its removal is checked only
  // after the scene has run out.
  Settle();
  EXPECT_FALSE(victim);
}

}  // namespace
}  // namespace rb::testing
