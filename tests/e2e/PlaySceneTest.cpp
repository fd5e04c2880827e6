// Whole two-player matches in the real "PlayScene": content-built characters, taps through the
// real pointer, the menus' buttons, the game-over screen, restart and fade, and the pictures
// a person looks at (test-output/play/).
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/Effects.h"
#include "e2e/PlayWorld.h"
#include "e2e/PlayWorldWithEngine.h"
#include "match/BoardMarks.h"
#include "menus/CloseGameMenu.h"
#include "menus/MenuStateHandler.h"
#include "platform/app/Application.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "settings/PlayerOptions.h"

namespace rb::testing {
namespace {

// Plays matches through simulated taps and button presses, and checks both what is on screen and
// what the game reports. A test opens a match from two teams and, if needed, a position, names and
// a round limit. It then plays whole turns with PlayTurn, or starts a move with Play when its
// middle matters and completes it with FinishTurn. The journal collects moves, turn ends,
// promotion requests and match ends, and scene lengths are measured from the game time of a move's
// report. Tables of cases drive the parameterised tests; the tolerance here is 0.1 s.
constexpr double kFrames = 6.0 / 60.0;  // timelines hold to a few frames

// Takes the spaces out of a team's name for use in a picture's file name: "Human Kingdom" becomes
// "HumanKingdom".
std::string Slug(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// 1 is a fully dark screen, 0 a clear one. The scene must hold an image named "Fade".
float FadeAlpha(PlayWorld& w) { return w.Named<Image>("Fade")->color.a; }

// The characters standing for pieces (the en passant marker is none).
std::size_t Characters() {
  // The marker turns up in a search for ChessPiece like any piece, so it is left out by its exact
  // type; the bool adds 0 or 1. A capture must lower this count by exactly one, whether or not a
  // marker vanishes with it.
  std::size_t n = 0;
  for (ChessPiece* c : FindObjectsOfType<ChessPiece>()) n += !IsExactly<EnPassantPiece>(c);
  return n;
}

// --- the start position in both orientations, with every pair of teams ---

class StartPosition : public PlayWorld, public ::testing::WithParamInterface<const char*> {};

// The parameter is the board orientation. One run opens a match for each pair of teams in turn,
// and the trace names the pair in a failure message.
TEST_P(StartPosition, ShowsBothTeamsInTheirColoursOnTheirSides) {
  const std::string orientation = GetParam();
  const char* teamNames[] = {"HumanKingdom", "UndeadLegion", "OrcishHorde", "ElvishHost"};
  // b starts above a, which gives six pairs from four teams: no pair comes twice and no team meets
  // itself.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      SCOPED_TRACE(std::string(teamNames[a]) + " vs " + teamNames[b]);
      Open({teamNames[a], teamNames[b]}, orientation);
      PieceCollection* one = teams::FindTeam(teamNames[a]);
      PieceCollection* two = teams::FindTeam(teamNames[b]);
      ASSERT_EQ(FindObjectsOfType<ChessPiece>().size(), 32u);
      for (Tile* t : board()->Tiles()) {
        ChessPiece* c = AsChessPiece(t->Piece.get());
        if (!c) continue;
        // The owner decides which team and which material to expect, so a piece given to the wrong
        // player fails here even when it stands on the right square.
        bool first = c->GetOwner() == gm->Player1();
        PieceCollection* team = first ? one : two;
        // Each character comes from its own team's template, in its side's material.
        EXPECT_EQ(c->gameObject()->name().rfind(team->TeamName, 0), 0u) << c->gameObject()->name();
        EXPECT_EQ(c->_Rendi()->GetMaterial(), first ? team->LightMaterial : team->DarkMaterial);
      }
      // White's king stands on e1: on the left in the side view, at the bottom in the classic one.
      Vec3 king = WorldOf("e1");
      // Squares are one unit wide and the board is centred on the origin, so the outer squares lie
      // at 3.5 either way. In the classic view file e, the fifth, has x = -3.5 + 4 = 0.5. In the
      // side view the files run downwards, so e has y = 3.5 - 4 = -0.5, and rank 1 is at x = -3.5.
      if (orientation == "JRPG") {
        EXPECT_FLOAT_EQ(king.x, -3.5f);
        EXPECT_FLOAT_EQ(king.y, -0.5f);
      } else {
        EXPECT_FLOAT_EQ(king.x, 0.5f);
        EXPECT_FLOAT_EQ(king.y, -3.5f);
      }
      EXPECT_TRUE(IsExactly<King>(CharacterAt("e1")));
      EXPECT_TRUE(Named<Text>("To move")->gameObject()->ActiveInHierarchy()) << "player 1 (White) is to move";
      EXPECT_EQ(Named<Text>("Name")->text, PlayerOptions::NameP1());
      Shot("start-" + orientation + "-" + Slug(one->TeamName) + "-vs-" + Slug(two->TeamName) + ".png");
      // One pair is enough to try the taps in each orientation. They come after the picture, which
      // must still show the start position.
      if (a == 0 && b == 1) {
        // Taps through the camera find their squares in this orientation too.
        PlayTurn("g1", "f3");
        PlayTurn("e7", "e5");
        EXPECT_TRUE(IsExactly<Knight>(CharacterAt("f3")));
        EXPECT_EQ(ModelAt("e5")->PieceType(), PieceTypes::Pawn);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, StartPosition, ::testing::Values("JRPG", "Classic"),
                         [](const auto& tp) { return std::string(tp.param); });

// --- captures: the content-built characters play their scenes on the shipped timelines ---

struct CaptureCase {
  // Becomes part of the test's name and of the picture's file name. The test also compares it with
  // "KnightSpell" and "BishopArrow", so renaming one of those rows drops its extra check.
  const char* name;
  // The attacking side, which plays White; every case meets the same opponent.
  const char* team1;
  const char* fen;
  const char* from;
  const char* to;
  SpecialMoves special;
  double turnEnds;   // after the report
  // Also counted in seconds from the move's report.
  double shotAt;     // a moment in the middle of the scene
  const char* stateAtShot;  // the victim's animator state then (empty: not checked)
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class Capture : public PlayWorld, public ::testing::WithParamInterface<CaptureCase> {};

// Follows a capture from its report through a moment in mid-scene to the end of the turn, then
// checks what is left on the board.
TEST_P(Capture, PlaysItsSceneAndEndsItsTurnOnTime) {
  const CaptureCase& c = GetParam();
  Open({c.team1, "UndeadLegion", c.fen});
  // In en passant the victim does not stand on the target square: the pawn moves to d6 and the
  // pawn on d5 is taken.
  const char* victimSquare = c.special == SpecialMoves::EnPassant ? "d5" : c.to;
  if (c.special == SpecialMoves::EnPassant) {
    // Black's double step leaves the marker the capture goes through.
    PlayTurn("e2", "e3");
    PlayTurn("d7", "d5");
    ASSERT_TRUE(IsExactly<EnPassantPiece>(CharacterAt("d6")));
  }
  // A Ref turns false once its object is destroyed; this is how the test later sees that the
  // victim has gone.
  Ref<ChessPiece> victim = CharacterAt(victimSquare);
  Ref<ChessPiece> attacker = CharacterAt(c.from);
  ASSERT_TRUE(victim && attacker);
  // Counted after the preparing moves: the en passant case already has two reports here and must
  // reach three, the others go from none to one.
  std::size_t before = journal->moves.size(), charactersBefore = Characters();
  Play(c.from, c.to);
  ASSERT_EQ(journal->moves.size(), before + 1);
  const auto& report = journal->moves.back();
  EXPECT_EQ(report.from, Sq(c.from));
  EXPECT_EQ(report.to, Sq(c.to));
  EXPECT_EQ(report.special, c.special);
  // An ordinary move carries -1 in extra; castling puts its side there and a promotion the chosen
  // piece.
  EXPECT_EQ(report.extra, -1);
  // The scene's clock starts at the report, not at the taps before it.
  double t0 = report.at;

  RunUntilTime(t0 + c.shotAt);
  ASSERT_TRUE(victim) << "the victim is still there in the middle of the scene";
  if (*c.stateAtShot) {
    EXPECT_EQ(victim->GetAnimator()->GetCurrentAnimatorStateInfo().name, c.stateAtShot);
  }
  // These two cases must also have their projectile or spell alive at this moment, exactly one of
  // it.
  if (std::string(c.name) == "KnightSpell") {
    EXPECT_EQ(FindObjectsOfType<Spell>().size(), 1u);
  }
  if (std::string(c.name) == "BishopArrow") {
    EXPECT_EQ(FindObjectsOfType<ShootArrow>().size(), 1u) << "the arrow flies";
  }
  Shot(std::string("capture-") + c.name + ".png");

  ASSERT_TRUE(FinishTurn());
  // Ending too early fails as much as ending too late: 2.75 s allows 2.65 to 2.85.
  EXPECT_NEAR(journal->rounds.back() - t0, c.turnEnds, kFrames);
  // Waited for separately, because the victim's object may outlast the turn that took it.
  EXPECT_TRUE(driver.RunUntil([&] { return !victim; }, 4.0)) << "the victim leaves the board";
  // The same object must arrive, not a new character of the same kind.
  EXPECT_EQ(CharacterAt(c.to), attacker.get());
  EXPECT_EQ(attacker->transform()->Position(), WorldOf(c.to));
  EXPECT_EQ(ModelAt(c.to)->PieceColor(), PlayerColors::WhitePlayer);
  // The target square says nothing about the victim's square in this case, so d5 is checked by
  // itself.
  if (c.special == SpecialMoves::EnPassant) {
    EXPECT_EQ(CharacterAt("d5"), nullptr);
  }
  EXPECT_EQ(Characters(), charactersBefore - 1);
  EXPECT_TRUE(FindObjectsOfType<EnPassantPiece>().empty());
}

// In each row shotAt is smaller than turnEnds, such as 3.3 against 4.6 for KnightMelee, so the
// picture falls inside the scene. A change to a scene's timing may need both numbers adjusted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Capture,
    ::testing::Values(
        // The queen's melee: walk up, strike, the victim recoils red, dies; back onto the square.
        CaptureCase{"QueenMelee", "HumanKingdom", "4k3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1", "d4", "d5", SpecialMoves::None,
                    2.75, 1.42, "GetHit"},
        // The spell-casting knight: the spell shows on the victim, the knight teleports there.
        CaptureCase{"KnightSpell", "HumanKingdom", "4k3/8/4p3/8/3N4/8/8/4K3 w - - 0 1", "d4", "e6", SpecialMoves::None,
                    2.9, 0.62, ""},
        // The melee knight (a wolf rider, a little faster on its feet): teleport beside, strike, walk in.
        CaptureCase{"KnightMelee", "OrcishHorde", "4k3/8/4p3/8/3N4/8/8/4K3 w - - 0 1", "d4", "e6", SpecialMoves::None,
                    4.6, 3.3, "GetHit"},
        // The bishop's arrow flies while the bishop walks onto the square.
        CaptureCase{"BishopArrow", "ElvishHost", "4k3/8/8/5p2/8/3B4/8/4K3 w - - 0 1", "d3", "f5", SpecialMoves::None,
                    1.5, 0.15, ""},
        // En passant through the marker: walk onto the skipped square, turn round, strike.
        CaptureCase{"EnPassant", "OrcishHorde", "4k3/3p4/8/4P3/8/8/4P3/4K3 w - - 0 1", "e5", "d6",
                    SpecialMoves::EnPassant, 2.15, 0.6, "GetHit"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The marker appears with Black's double step, can be taken during White's next turn only, and
// must be gone when that turn is over.
TEST_F(PlayWorld, TheEnPassantMarkerExpiresAfterTheOpponentsTurn) {
  Open({"HumanKingdom", "UndeadLegion", "4k3/3p4/8/4P3/8/8/4P3/4K3 w - - 0 1"});
  PlayTurn("e2", "e3");
  PlayTurn("d7", "d5");
  ASSERT_EQ(FindObjectsOfType<EnPassantPiece>().size(), 1u);
  EXPECT_EQ(TileAt("e5")->ActualState, TileStates::Selectable);
  TapSquare("e5");
  EXPECT_EQ(TileAt("d6")->ActualState, TileStates::Attackable) << "a pawn sees the marker as a victim";
  // The second tap on the same square drops the selection, so the next turn starts with nothing
  // selected.
  TapSquare("e5");  // changed its mind
  PlayTurn("e3", "e4");
  driver.Step();
  EXPECT_TRUE(FindObjectsOfType<EnPassantPiece>().empty()) << "gone once Black is to move again";
  EXPECT_EQ(CharacterAt("d6"), nullptr);
}

// --- castling: the rook walks first, the turn ends when it arrives ---

struct CastleCase {
  const char* name;
  const char* kingTo;
  const char* rookFrom;
  const char* rookTo;
  // 0 for the king's side, 1 for the queen's side.
  int extra;
  // Seconds from the report, set by the rook's walk at half a second a square: h1 to f1 is two
  // squares and 1.0 s, a1 to d1 is three and 1.5 s.
  double turnEnds;
};
void PrintTo(const CastleCase& c, std::ostream* os) { *os << c.name; }

class Castling : public PlayWorld, public ::testing::WithParamInterface<CastleCase> {};

// The player moves only the king, two squares from e1; the rook has to follow by itself, and Black
// gets the turn only once it has arrived.
TEST_P(Castling, ReportsItsSideAndEndsWithTheRook) {
  const CastleCase& c = GetParam();
  Open({"ElvishHost", "OrcishHorde", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"});
  // Both are remembered before the move, so the checks at the end prove that these same two
  // characters changed squares.
  Ref<ChessPiece> king = CharacterAt("e1");
  Ref<ChessPiece> rook = CharacterAt(c.rookFrom);
  Play("e1", c.kingTo);
  ASSERT_EQ(journal->moves.size(), 1u) << "only the king reports";
  EXPECT_EQ(journal->moves[0].special, SpecialMoves::Castle);
  EXPECT_EQ(journal->moves[0].extra, c.extra);
  EXPECT_EQ(journal->moves[0].to, Sq(c.kingTo));
  double t0 = journal->moves[0].at;
  ASSERT_TRUE(FinishTurn());
  EXPECT_NEAR(journal->rounds[0] - t0, c.turnEnds, kFrames);
  EXPECT_EQ(CharacterAt(c.kingTo), king.get());
  EXPECT_EQ(CharacterAt(c.rookTo), rook.get());
  EXPECT_EQ(rook->transform()->Position(), WorldOf(c.rookTo));
  EXPECT_EQ(ModelAt(c.rookTo)->PieceType(), PieceTypes::Rook);
  EXPECT_EQ(GameManager::ActivePlayer(), Black());
}

INSTANTIATE_TEST_SUITE_P(Sides, Castling,
                         ::testing::Values(CastleCase{"KingSide", "g1", "h1", "f1", 0, 1.0},
                                           CastleCase{"QueenSide", "c1", "a1", "d1", 1, 1.5}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// --- promotion through the menu's buttons ---

struct PromotionCase {
  const char* name;
  const char* fen;
  const char* to;
  // Used twice: as the name of the button to press and as the last word of the new character's
  // name, as in "Human Kingdom Knight". It has to agree with becomes.
  const char* button;
  PieceTypes becomes;
  bool capture;
};
void PrintTo(const PromotionCase& c, std::ostream* os) { *os << c.name; }

class Promotion : public PlayWorld, public ::testing::WithParamInterface<PromotionCase> {};

// Walks through a promotion in order: the move plays without a report, the menu asks, the match
// waits, and the choice brings the report and the end of the turn.
TEST_P(Promotion, OpensTheMenuAndBecomesTheChosenCharacter) {
  const PromotionCase& c = GetParam();
  Open({"HumanKingdom", "UndeadLegion", c.fen});
  // Each position needs a White pawn on b7, as the square is fixed here.
  Ref<ChessPiece> pawn = CharacterAt("b7");
  // Read before the move, while the victim still stands on the target square. A plain step has
  // none, and the Ref stays empty.
  Ref<ChessPiece> victim = c.capture ? CharacterAt(c.to) : nullptr;
  Play("b7", c.to);
  EXPECT_TRUE(journal->moves.empty()) << "a promotion reports only with the choice";
  // The request comes only after the pawn's walk or capture has played, hence the generous limit.
  ASSERT_TRUE(driver.RunUntil([&] { return !journal->promotionRequests.empty(); }, 6.0));
  driver.RunFor(0.6);  // the panel slides in
  ASSERT_TRUE(PanelOpen("Promotion"));
  EXPECT_NE(Named<Text>("Promotion title")->text.find(PlayerOptions::NameP1()), std::string::npos);
  for (const char* kind : {"Queen", "Rook", "Bishop", "Knight"})
    EXPECT_TRUE(Named<Button>(kind)->GetComponentInChildren<Image>()) << kind;
  driver.RunFor(1.0);
  EXPECT_TRUE(journal->rounds.empty()) << "nothing happens until a choice is made";
  EXPECT_EQ(GameManager::ActivePlayer(), White());
  if (!c.capture) Shot("promotion-menu.png");

  Press(c.button);
  ASSERT_EQ(journal->moves.size(), 1u);
  EXPECT_EQ(journal->moves[0].special, SpecialMoves::Promotion);
  EXPECT_EQ(journal->moves[0].extra, static_cast<int>(c.becomes));
  EXPECT_EQ(journal->moves[0].from, Sq("b7"));
  EXPECT_EQ(journal->moves[0].to, Sq(c.to));
  // The turn ends within the same press as the choice, with no scene in between.
  EXPECT_EQ(journal->rounds.size(), 1u);
  // The pawn's object is checked only after one more frame.
  driver.Step();
  EXPECT_FALSE(pawn) << "the pawn's character is gone";
  ChessPiece* promoted = CharacterAt(c.to);
  ASSERT_NE(promoted, nullptr);
  EXPECT_EQ(promoted->gameObject()->name(), "Human Kingdom " + std::string(c.button));
  EXPECT_EQ(ModelAt(c.to)->PieceType(), c.becomes);
  EXPECT_EQ(GameManager::ActivePlayer(), Black());
  // The captured piece may still be playing its end when the choice is made, so it gets up to 3 s
  // to disappear.
  if (c.capture) {
    EXPECT_TRUE(driver.RunUntil([&] { return !victim; }, 3.0));
  }
  driver.RunFor(1.1);
  EXPECT_FALSE(PanelOpen("Promotion"));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, Promotion,
    ::testing::Values(PromotionCase{"StepToKnight", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", "Knight", PieceTypes::Knight, false},
                      PromotionCase{"CaptureToQueen", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "a8", "Queen", PieceTypes::Queen, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- the end of a match, and starting it again ---

struct EndCase {
  const char* name;
  const char* fen;
  // Counted in single moves of either side, not full moves: 4 means two moves each, and 0 means no
  // limit.
  int maxRounds;
  std::vector<std::pair<const char*, const char*>> moves;
  // After the listed moves the side to move gives up; with e2 to e4 played, that is Black.
  bool surrender;
  const char* loser;  // "White", "Black" or "" for a draw
  const char* headline;
  const char* reason;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MatchEnd : public PlayWorld, public ::testing::WithParamInterface<EndCase> {};

// Plays the listed moves, gives up if the case says so, and expects exactly one reported end with
// the right loser, then compares the screen's texts, effects and buttons.
TEST_P(MatchEnd, ShowsTheGameOverScreenOnceWithTheWinnerAndTheReason) {
  const EndCase& c = GetParam();
  Open({"HumanKingdom", "OrcishHorde", c.fen, "Ada", "Bo", c.maxRounds});
  RectTransform* counter = Named<RectTransform>("Round counter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(Named<Text>("Round counter text")->gameObject()->ActiveInHierarchy(), c.maxRounds > 0);
  EXPECT_FALSE(Named<Image>("Round counter symbol")->gameObject()->ActiveInHierarchy())
      << "no win or loss symbol: a limit of the command line has no winner";
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    PlayTurn(c.moves[i].first, c.moves[i].second);
    // The counter shows full moves left after the limit has counted the ply.
    if (c.maxRounds > 0 && journal->ended.empty()) {
      driver.Step();
      // With a limit of 4, three single moves are left after the first: (3 + 1) / 2 gives 2 and
      // the text is "2/2". After the second and the third it is "1/2", as integer division rounds
      // a started full move up.
      int left = c.maxRounds - static_cast<int>(i) - 1;
      EXPECT_EQ(Named<Text>("Round counter text")->text, fmt::format("{}/{}", (left + 1) / 2, (c.maxRounds + 1) / 2));
    }
  }
  if (c.surrender) {
    driver.RunFor(0.5);  // the in-game menu is open
    ASSERT_TRUE(PanelOpen("In-game menu"));
    Press("Surrender");
    EXPECT_TRUE(journal->ended.empty()) << "it asks first";
    driver.RunFor(0.3);
    ASSERT_TRUE(PanelOpen("Confirm"));
    EXPECT_EQ(Named<Text>("Question")->text, "Give up this match?");
    Press("Yes");
  }
  ASSERT_EQ(journal->ended.size(), 1u);
  std::string loser = c.loser;
  // An empty loser becomes null, which is also what the journal holds for a draw.
  Player* lost = loser == "White" ? White() : loser == "Black" ? Black() : nullptr;
  EXPECT_EQ(journal->ended[0].first, lost);
  driver.RunFor(1.2);
  ASSERT_TRUE(PanelOpen("Game over"));
  EXPECT_EQ(Named<Text>("Game over text")->text, c.headline);
  EXPECT_EQ(Named<Text>("Game over reason")->text, c.reason);
  GameObject* effects = driver.runtime().FindObjectByName("Win effects");
  EXPECT_EQ(effects->ActiveSelf(), lost != nullptr) << "a draw has no winner to celebrate";
  if (lost) {
    // Switched while the effects are showing, to prove that a running fanfare obeys the setting.
    // It is switched back so the rest of the test runs with sound effects on.
    PlayerOptions::SetSoundFXMuted(true);
    EXPECT_TRUE(effects->GetComponent<AudioSource>()->Mute()) << "the fanfare follows the sound mute";
    PlayerOptions::SetSoundFXMuted(false);
  }
  Player* winner = lost ? (lost == White() ? Black() : White()) : nullptr;
  // Only x and y are compared, so the effects may lie at another depth than the king.
  for (King* king : FindObjectsOfType<King>())
    if (winner && king->GetOwner() == winner) {
      EXPECT_EQ(effects->transform()->Position().xy(), king->transform()->Position().xy()) << "at the winner's king";
    }
  EXPECT_FALSE(Named<Text>("Round counter text")->gameObject()->ActiveInHierarchy());
  EXPECT_FALSE(Named<Button>("Surrender")->IsInteractable()) << "nothing to give up any more";
  Shot(std::string("game-over-") + c.name + ".png");

  // The board is paused: a tap on a piece of the side to move does nothing.
  for (Tile* t : board()->Tiles()) EXPECT_NE(t->ActualState, TileStates::Selected);
  // Some cases end on White's turn and others on Black's, so the square is chosen by the side to
  // move.
  TapSquare(GameManager::ActivePlayer() == White() ? "e1" : "e8");
  for (Tile* t : board()->Tiles()) EXPECT_NE(t->ActualState, TileStates::Selected);
  // Two more seconds give a late second report the time to show up.
  driver.RunFor(2.0);
  EXPECT_EQ(journal->ended.size(), 1u) << "reported once";
}

// Some rows sit right on a rule's edge. FiftyMoves starts with 99 half-moves on the clock, and one
// quiet rook move makes 100. Repetition counts the start position as the first occurrence; each
// round trip of the knights takes four moves, so the eighth brings the third. MateOnTheLastRound
// mates with the very move that uses up the limit, and the mate must win over the draw.
// DeadPosition leaves two bare kings once d2 is taken.
INSTANTIATE_TEST_SUITE_P(
    Ways, MatchEnd,
    ::testing::Values(
        EndCase{"Checkmate", "", 0, {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}}, false, "White", "Bo wins",
                "Checkmate: Ada's king cannot escape."},
        EndCase{"StalemateLoses", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 0, {{"f1", "f7"}}, false, "Black", "Ada wins",
                "Stalemate: Bo cannot move, and the side that cannot move loses."},
        // The round limit of the command line decides nothing: a draw.
        EndCase{"RoundLimit", "", 4, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}}, false, "", "Draw",
                "The round limit is reached, and nobody wins."},
        EndCase{"MateOnTheLastRound", "", 4, {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}}, false, "White",
                "Bo wins", "Checkmate: Ada's king cannot escape."},
        EndCase{"Surrender", "", 0, {{"e2", "e4"}}, true, "Black", "Ada wins", "Bo gave up."},
        EndCase{"DeadPosition", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 0, {{"e1", "d2"}}, false, "", "Draw",
                "Neither side has the pieces left to checkmate."},
        EndCase{"Repetition", "",
                0,
                {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}, {"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}},
                false, "", "Draw", "The same position came up for the third time."},
        EndCase{"FiftyMoves", "4k3/8/8/8/8/8/4P3/R3K3 w - - 99 60", 0, {{"a1", "a2"}}, false, "", "Draw",
                "Fifty moves without a capture or a pawn move."}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Ends a match by checkmate, restarts it from the game-over screen and samples the fade at fixed
// times.
TEST_F(PlayWorld, PlayAgainRebuildsTheSameMatchBehindTheFade) {
  // The limit of 6 single moves is not reached by the four moves below, so the mate ends the
  // match. After the restart it shows as three full moves, "3/3".
  Open({"UndeadLegion", "ElvishHost", "", "Ada", "Bo", 6});
  PlayTurn("f2", "f3");
  PlayTurn("e7", "e5");
  PlayTurn("g2", "g4");
  PlayTurn("d8", "h4");
  ASSERT_EQ(journal->ended.size(), 1u);
  driver.RunFor(1.2);
  ASSERT_TRUE(PanelOpen("Game over"));
  // Held to see the old board destroyed; a plain pointer could not tell.
  Ref<Board> oldBoard = board();

  Press("Play again");
  double t0 = driver.Now();
  Press("Play again");  // a second press while the first restart runs changes nothing
  RunUntilTime(t0 + 0.85);
  EXPECT_GT(FadeAlpha(*this), 0.97f) << "the screen is dark while the match is rebuilt";
  EXPECT_FALSE(oldBoard);
  EXPECT_FALSE(driver.runtime().FindObjectByName("Win effects")->ActiveSelf()) << "the effects go with the old match";
  // Still dark, but the new match already stands. Exactly one board shows that the old one went
  // and that the second press built no other.
  RunUntilTime(t0 + 1.2);
  EXPECT_EQ(FindObjectsOfType<Board>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<ChessPiece>().size(), 32u);
  EXPECT_GT(FadeAlpha(*this), 0.97f);
  RunUntilTime(t0 + 2.2);
  EXPECT_LT(FadeAlpha(*this), 0.01f) << "faded back in 1.5 s after the restart began";
  EXPECT_FALSE(PanelOpen("Game over"));
  EXPECT_TRUE(PanelOpen("In-game menu"));
  EXPECT_FALSE(GameManagerData::GameIsPaused);
  EXPECT_EQ(MaxRounds::RemainingRounds(), 6) << "the same round limit";
  EXPECT_EQ(Named<Text>("Round counter text")->text, "3/3");
  // The manager is looked up again before any square is read, since the rebuild may have replaced
  // the one found at the start.
  gm = FindObjectOfType<GameManager>();
  // The queen had left for h4 in the old match, so finding her on d8 proves a new setup.
  EXPECT_TRUE(IsExactly<Queen>(CharacterAt("d8")));
  EXPECT_EQ(CharacterAt("d8")->gameObject()->name(), "Elvish Host Queen");
  EXPECT_EQ(GameManager::ActivePlayer(), White());
  PlayTurn("e2", "e4");  // and it plays
  EXPECT_EQ(ModelAt("e4")->PieceType(), PieceTypes::Pawn);
}

// The restart comes while the match waits for a choice; afterwards the menu must be closed and the
// pawn back on b7.
TEST_F(PlayWorld, RestartInTheMiddleOfAPromotionClosesTheChoice) {
  Open({"HumanKingdom", "UndeadLegion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"});
  Play("b7", "b8");
  ASSERT_TRUE(driver.RunUntil([&] { return !journal->promotionRequests.empty(); }, 6.0));
  driver.RunFor(0.6);
  ASSERT_TRUE(PanelOpen("Promotion"));
  Press("Restart");
  driver.RunFor(0.3);
  Press("Yes");
  // Long enough for the whole restart with its fade and for the panel to slide out.
  driver.RunFor(2.6);
  EXPECT_FALSE(PanelOpen("Promotion"));
  EXPECT_TRUE(IsExactly<Pawn>(CharacterAt("b7")));
  EXPECT_EQ(GameManager::ActivePlayer(), White());
}

// Breaks off the spell-casting knight's capture halfway and checks that neither its objects nor
// its pending turn end reach the new match.
TEST_F(PlayWorld, RestartInTheMiddleOfACaptureLeavesNothingOfItBehind) {
  Open({"HumanKingdom", "UndeadLegion", "4k3/8/4p3/8/3N4/8/8/4K3 w - - 0 1"});
  Play("d4", "e6");
  driver.RunFor(0.3);
  EXPECT_FALSE(Named<Button>("Surrender")->IsInteractable()) << "no surrender while a move plays";
  // Together with the wait before it this makes about 0.6 s, a moment when the spell is on the
  // victim.
  driver.RunFor(0.3);
  ASSERT_EQ(FindObjectsOfType<Spell>().size(), 1u);
  Press("Restart");
  EXPECT_EQ(FindObjectsOfType<Spell>().size(), 1u) << "a press on a button is no skip";
  driver.RunFor(0.1);
  Press("Yes");
  driver.RunFor(2.2);
  EXPECT_TRUE(FindObjectsOfType<Spell>(true).empty()) << "the spell went with the old match";
  // Two kings, the knight and the pawn: the captured pawn is back.
  EXPECT_EQ(Characters(), 4u);
  EXPECT_TRUE(IsExactly<Knight>(CharacterAt("d4")));
  EXPECT_TRUE(IsExactly<Pawn>(CharacterAt("e6")));
  EXPECT_TRUE(Named<Button>("Surrender")->IsInteractable());
  // The whole scene would take 2.9 s, so anything still pending from the old capture would have
  // ended a turn by now.
  driver.RunFor(3.0);
  EXPECT_TRUE(journal->rounds.empty()) << "the interrupted capture never ends a turn of the new match";
  EXPECT_EQ(GameManager::ActivePlayer(), White());
}

// --- the layout on a narrow window ---

// With White at the bottom the file letters stand under the board, where the in-game menu is:
// at 16:9 the menu covered f, g and h.
TEST_F(PlayWorld, TheInGameMenuLeavesTheFileLettersInSight) {
  // One window at 16:10 and two at 16:9. Each is set before the match opens, so the layout is
  // checked afresh for each size.
  for (auto [w, h] : {std::pair{1280, 800}, std::pair{1920, 1080}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    renderer->Resize(w, h);
    Open({"HumanKingdom", "UndeadLegion"}, "Classic");
    driver.RunFor(0.5);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Rect menu = Named<RectTransform>("In-game menu host")->ScreenRect();
    for (char file = 'a'; file <= 'h'; ++file) {
      auto* label = Named<Transform>(std::string("Label ") + file);
      ASSERT_NE(label, nullptr) << file;
      Vec3 p = label->Position();
      // A point a little right of and below the label's centre stands for its lower right corner,
      // the one nearest the menu.
      Vec2 bottomRight = cam->WorldToScreenPoint({p.x + 0.15f, p.y - 0.2f, 0});
      // Screen y grows downwards, so a letter is clear of the menu when this corner is left of the
      // menu's left edge or above its top edge.
      EXPECT_TRUE(bottomRight.x < menu.x || bottomRight.y < menu.y) << "the menu covers " << file;
    }
    // The board with its frame is 8.9 squares wide, so its corner lies 4.45 from the centre.
    Vec2 topLeft = cam->WorldToScreenPoint({-4.45f, 4.45f, 0});
    EXPECT_GE(topLeft.y, 0) << "the board's frame stays in the picture";
  }
  Shot("classic-letters-16-9.png");
}

// A watched match lays its board out side by side whatever the setting; the plates follow the
// board, not the setting: with "Classic" kept they stood one above the other on the left, White's
// at the bottom, while White's side of the board was on the left and Black's on the right.
using WatchedPlayWorld = PlayWorldWithEngine;
// Sets the options by hand and loads the scene directly, because the match must run in Simulation
// mode while the stored orientation stays "Classic". The options have to be in place before the
// load.
TEST_F(WatchedPlayWorld, ThePlatesStandBesideTheirSidesAsTheBoardIsLaidOut) {
  PlayerOptions::SetBoardOrientation("Classic");
  PlayerOptions::SetDifficulty(0);
  PlaySetup::Current() = {"HumanKingdom", "UndeadLegion"};
  PlayerOptions::SetChosenGameMode(GameModes::Simulation);
  driver.runtime().LoadSceneNow("PlayScene");
  // An active player is the sign that the match has begun; the board and its squares are read only
  // after that.
  ASSERT_TRUE(driver.RunUntil([] { return GameManager::ActivePlayer() != nullptr; }, 2.0));
  gm = FindObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  driver.RunFor(0.3);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // a1 and a8 share a file and differ only in rank. Their x differs only if the ranks run across
  // the screen, so the assertion below also proves the side-by-side layout.
  float whiteSide = cam->WorldToScreenPoint(TileAt("a1")->transform()->Position()).x;
  float blackSide = cam->WorldToScreenPoint(TileAt("a8")->transform()->Position()).x;
  ASSERT_LT(whiteSide, blackSide) << "White's first rank on the left";
  // Plates are numbered by player, but the expected side follows the player's colour, so the test
  // holds whichever player has White.
  for (int i = 0; i < 2; ++i) {
    Player* player = i == 0 ? gm->Player1() : gm->Player2();
    float x = Named<RectTransform>("Plate " + std::to_string(i + 1))->ScreenRect().Center().x;
    if (player->PlayerColor == PlayerColors::WhitePlayer) EXPECT_LT(x, whiteSide) << "White's plate on the left";
    else EXPECT_GT(x, blackSide) << "Black's plate on the right";
  }
}

// Opens a match in a portrait window, where the plates have to stand above the board instead of
// beside it.
TEST_F(PlayWorld, ANarrowWindowKeepsTheBoardAndThePlatesInView) {
  renderer->Resize(720, 1280);
  Open({"OrcishHorde", "ElvishHost"});
  driver.RunFor(0.8);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // The board and its frame (8.9 squares wide) lie inside the picture.
  Vec2 topLeft = cam->WorldToScreenPoint({-4.45f, 4.45f, 0}), bottomRight = cam->WorldToScreenPoint({4.45f, -4.45f, 0});
  EXPECT_GE(topLeft.x, 0);
  EXPECT_GE(topLeft.y, 0);
  EXPECT_LE(bottomRight.x, 720);
  EXPECT_LE(bottomRight.y, 1280);
  for (const char* plate : {"Plate 1", "Plate 2"}) {
    Rect r = Named<RectTransform>(plate)->ScreenRect();
    // One pixel of overlap is allowed for rounding.
    EXPECT_LE(r.y + r.height, topLeft.y + 1) << plate << " stands above the board";
  }
  Shot("start-narrow-window.png");
  PlayTurn("d2", "d4");
  EXPECT_EQ(ModelAt("d4")->PieceType(), PieceTypes::Pawn) << "taps still find their squares";
}

}  // namespace
}  // namespace rb::testing

namespace rb::testing {
namespace {

// --- the leave dialog, the two confirmations, the marks, long names, speed ---

TEST_F(PlayWorld, EscapeOpensTheLeaveDialogAndNeverQuitsByItself) {
  // No position is given, so the match opens from the full start position.
  Open({"HumanKingdom", "UndeadLegion"});
  driver.RunFor(0.5);
  ASSERT_TRUE(PanelOpen("In-game menu"));
  ASSERT_TRUE(CloseGameMenu::DispatchEscape()) << "the scene has a leave dialog";
  driver.RunFor(0.3);
  EXPECT_TRUE(PanelOpen("Leave dialog"));
  EXPECT_EQ(MenuStateHandler::CurrentState()->Name(), "LeaveGameState");
  EXPECT_EQ(Named<Text>("Leave title")->text, "Leave the game?");
  EXPECT_FALSE(Application::QuitRequested());
  Shot("leave-dialog.png");
  // The knight on b1 could move from the start position, so if the tap reached the board its
  // square would be selected.
  TapSquare("b1");  // the board waits behind the question
  for (Tile* t : board()->Tiles()) EXPECT_NE(t->ActualState, TileStates::Selected);
  Press("Cancel");
  driver.RunFor(1.2);
  EXPECT_FALSE(PanelOpen("Leave dialog"));
  EXPECT_TRUE(PanelOpen("In-game menu")) << "back where it was";
  EXPECT_FALSE(Application::QuitRequested());
  PlayTurn("e2", "e4");  // and the match goes on

  CloseGameMenu::DispatchEscape();
  driver.RunFor(0.3);
  Press("Leave");
  EXPECT_TRUE(Application::QuitRequested());
  // The request is process-wide and would otherwise still stand for the tests that follow.
  Application::CancelQuit();
}

// Opens the leave dialog over an open choice and closes it with Escape. The promotion must wait
// unchanged, report nothing meanwhile and still accept a piece afterwards.
TEST_F(PlayWorld, EscapeDuringThePromotionChoiceComesBackToTheChoice) {
  Open({"HumanKingdom", "UndeadLegion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"});
  Play("b7", "b8");
  ASSERT_TRUE(driver.RunUntil([&] { return !journal->promotionRequests.empty(); }, 6.0));
  driver.RunFor(0.6);
  ASSERT_TRUE(PanelOpen("Promotion"));
  CloseGameMenu::DispatchEscape();
  driver.RunFor(1.2);
  EXPECT_TRUE(PanelOpen("Leave dialog"));
  EXPECT_FALSE(PanelOpen("Promotion"));
  CloseGameMenu::DispatchEscape();  // Escape again is Cancel
  driver.RunFor(1.2);
  EXPECT_FALSE(PanelOpen("Leave dialog"));
  ASSERT_TRUE(PanelOpen("Promotion")) << "the choice waits; only a choice closes it";
  EXPECT_TRUE(journal->moves.empty());
  Press("Rook");
  EXPECT_EQ(ModelAt("b8")->PieceType(), PieceTypes::Rook);
  driver.RunFor(1.2);
  EXPECT_FALSE(PanelOpen("Promotion"));
  EXPECT_EQ(MenuStateHandler::CurrentState()->Name(), "IngameState");
}

TEST_F(PlayWorld, TheGameOverScreenSpeaksGermanToo) {
  // Set before the match opens, so that the scene is built in German; set back at the end because
  // the language is shared by the whole process.
  Localization::SetLanguage("German");
  Open({"HumanKingdom", "OrcishHorde", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "Ada", "Bo"});
  PlayTurn("f1", "f7");
  driver.RunFor(1.2);
  ASSERT_TRUE(PanelOpen("Game over"));
  EXPECT_EQ(Named<Text>("Game over text")->text, "Ada gewinnt");
  EXPECT_EQ(Named<Text>("Game over reason")->text, "Patt: Bo kann nicht ziehen, und wer nicht ziehen kann, verliert.");
  Shot("game-over-German-Stalemate.png");
  Localization::SetLanguage("English");
}

// Both buttons lead to the same question. "No" must leave the match as it was, and "Yes" after
// Restart must replace the board without reporting a loser.
TEST_F(PlayWorld, SurrenderAndRestartAskOnceAndNoChangesNothing) {
  Open({"HumanKingdom", "UndeadLegion"});
  driver.RunFor(0.5);
  Press("Surrender");
  driver.RunFor(0.3);
  ASSERT_TRUE(PanelOpen("Confirm"));
  Press("No");
  driver.RunFor(1.2);
  EXPECT_FALSE(PanelOpen("Confirm"));
  EXPECT_TRUE(journal->ended.empty());
  Press("Restart");
  driver.RunFor(0.3);
  ASSERT_TRUE(PanelOpen("Confirm"));
  EXPECT_EQ(Named<Text>("Question")->text, "Give up this match?");
  Ref<Board> before = board();
  Press("No");
  // Longer than a restart needs to remove the old board, so a wrongly started one would show here.
  driver.RunFor(1.5);
  EXPECT_TRUE(before) << "No keeps the match";
  Press("Restart");
  driver.RunFor(0.3);
  Press("Yes");
  driver.RunFor(0.5);
  EXPECT_FALSE(before) << "Yes restarts it";
  driver.RunFor(1.5);
  gm = FindObjectOfType<GameManager>();
  EXPECT_TRUE(journal->ended.empty()) << "a restart is no surrender";
}

// Plays king moves to see the last move marked, then promotes with a capture to give check, and
// finally moves the king out of it.
TEST_F(PlayWorld, TheBoardShowsTheLastMoveAndTheCheck) {
  Open({"HumanKingdom", "UndeadLegion", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1"});
  auto* marks = board()->GetComponent<BoardMarks>();
  ASSERT_NE(marks, nullptr);
  PlayTurn("e1", "d2");
  PlayTurn("e8", "d7");
  EXPECT_EQ(marks->LastMove()->second, Sq("d7"));
  Shot("last-move.png");
  PlayTurn("d2", "e2");
  // Black's king returns to e8 so that the new queen on b8 checks it along the empty squares c8
  // and d8.
  PlayTurn("d7", "e8");
  Play("a7", "b8");
  ASSERT_TRUE(driver.RunUntil([&] { return !journal->promotionRequests.empty(); }, 6.0));
  driver.RunFor(0.6);
  Press("Queen");
  driver.RunFor(1.2);
  EXPECT_EQ(marks->CheckedKing(), Sq("e8"));
  EXPECT_TRUE(marks->Mark(2)->ActiveInHierarchy());
  Shot("check.png");
  // f7 is off the eighth rank and off the queen's lines, so the move answers the check.
  PlayTurn("e8", "f7");
  EXPECT_FALSE(marks->Mark(2)->ActiveInHierarchy()) << "the check is gone";
}

// The text component keeps the full name; only what is drawn has to fit the plate.
TEST_F(PlayWorld, ALongNameEndsInAnEllipsisOnItsPlate) {
  Open({"HumanKingdom", "UndeadLegion", "", "Wilhelmina Karoline Adel", "Bo"});
  Text* name = Named<Text>("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "Wilhelmina Karoline Adel");
  RectTransform* rect = name->GetComponent<RectTransform>();
  float scale = FindObjectOfType<Canvas>()->ScaleFactor();
  // The rectangle is in screen pixels and the preferred size in canvas units, so the width is
  // divided by the scale. Half a unit is left for rounding.
  EXPECT_LE(name->PreferredSize(scale, rect->ScreenRect().width).x, rect->ScreenRect().width / scale + 0.5f);
  Shot("long-name.png");
}

TEST_F(PlayWorld, TheSpeedButtonAndATapOnTheBoardMakeScenesShorter) {
  Open({"HumanKingdom", "UndeadLegion", "4k3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1"});
  driver.RunFor(0.5);
  EXPECT_EQ(Named<Button>("Speed")->GetComponentInChildren<Text>()->text, "Speed 1×");
  Press("Speed");
  driver.Step();
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 2);
  EXPECT_EQ(Named<Button>("Speed")->GetComponentInChildren<Text>()->text, "Speed 2×");
  // Two more presses lead from 2 back to 1, so the capture below runs at normal speed and only the
  // tap can shorten it.
  Press("Speed");
  Press("Speed");
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 1);

  Play("d4", "d5");
  double t0 = journal->moves.back().at;
  driver.RunFor(0.3);
  // a1 is empty, so the tap selects nothing and can only serve to skip the scene.
  TapSquare("a1");  // a tap on the board while the capture plays
  ASSERT_TRUE(FinishTurn());
  EXPECT_LT(journal->rounds.back() - t0, 0.6) << "skipped; the full scene takes 2.75 s";
  // Skipping must still end the turn exactly once, with the queen standing on d5.
  EXPECT_EQ(journal->rounds.size(), 1u);
  EXPECT_EQ(CharacterAt("d5")->gameObject()->name(), "Human Kingdom Queen");
}

}  // namespace
}  // namespace rb::testing
