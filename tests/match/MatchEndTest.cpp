// How a match ends outside puzzles: the draws (dead position, threefold repetition with the
// same side to move, fifty moves), a round limit no record decides, "no loser" earning
// nothing, and the two lines of the game-over screen for every way a match can end.
#include <gtest/gtest.h>

#include "match/DrawRules.h"
#include "match/EngineOpponent.h"
#include "match/MatchWorld.h"
#include "menus/IngameMenu.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Graphic.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/StartpositionCollection.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/GameModes.h"
#include "settings/PlayerOptions.h"
#include "rules/CoordinateNotation.h"

namespace rb::testing {
namespace {

std::unique_ptr<BoardModel> BoardFrom(const std::string& fen) {
  auto start = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  return std::make_unique<BoardModel>(8, 8, start->GetStartPositionsAsPieceModels());
}

// --- the rules on their own ---

struct DeadCase {
  const char* name;
  const char* fen;
  bool dead;
};

// A stalemate wins here, so a lone minor piece can still win: only bare kings are dead.
TEST(DrawRulesTest, DeadPositionsAreTheOnesNoSideCanWinIn) {
  const DeadCase cases[] = {
      {"KingAgainstKing", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"KingAndKnight", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false},
      {"KingAndBishop", "4k3/8/8/8/8/8/8/2b1K3 w - - 0 1", false},
      {"BishopsOnOneColour", "4k3/8/7b/8/8/8/8/2B1K3 w - - 0 1", false},  // c1 and h6, both dark
      {"BishopsOnBothColours", "4k3/8/8/8/8/8/8/2B2B1K w - - 0 1", false},
      {"TwoKnights", "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", false},
      {"APawn", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
      {"ARook", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
  };
  for (const DeadCase& c : cases) EXPECT_EQ(DrawRules::IsDeadPosition(*BoardFrom(c.fen)), c.dead) << c.name;
}

// Plays coordinate moves on a board and reports the first draw and the ply it came at.
struct DrawRun {
  MatchEndReasons reason = MatchEndReasons::None;
  int ply = 0;
};
DrawRun Replay(const std::string& fen, const std::vector<std::string>& moves) {
  auto board = BoardFrom(fen);
  PlayerColors side = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen);
  DrawRules rules;
  rules.Start(*board, side, DrawRules::HalfmoveClockFromFen(fen));
  for (std::size_t i = 0; i < moves.size(); ++i) {
    PlayMove(*board, *ParseCoordinateMove(moves[i]));
    side = Opponent(side);
    if (MatchEndReasons r = rules.Observe(*board, side); r != MatchEndReasons::None) return {r, static_cast<int>(i + 1)};
  }
  return {};
}

std::vector<std::string> Repeat(const std::vector<std::string>& cycle, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), cycle.begin(), cycle.end());
  return out;
}

TEST(DrawRulesTest, ThreefoldRepetitionNeedsTheSameSideToMove) {
  // White's king walks a triangle (3 moves), Black's steps back and forth (2): the start
  // placement comes back after ply 5 with Black to move and after ply 12 with White to move:
  // three times on the board, but only twice with the same side to move. The third time with
  // White to move is ply 24.
  const char* fen = "7k/8/8/p7/P7/8/8/2K5 w - - 0 1";
  std::vector<std::string> cycle = {"c1d1", "h8g8", "d1d2", "g8h8", "d2c1", "h8g8",
                                    "c1d1", "g8h8", "d1d2", "h8g8", "d2c1", "g8h8"};
  DrawRun run = Replay(fen, Repeat(cycle, 3));
  EXPECT_EQ(run.reason, MatchEndReasons::Repetition);
  EXPECT_EQ(run.ply, 24);
}

TEST(DrawRulesTest, CastlingRightsMakePositionsDifferent) {
  // The rooks go out and back: the same squares as at the start, but without the rights to
  // castle king-side, so the start counts once. The third time of one position is ply 10 (the
  // rooks on g1 and g8, after plies 2, 6 and 10); were rights ignored, it would be ply 8.
  const char* fen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  std::vector<std::string> moves = {"h1g1", "h8g8", "g1h1", "g8h8"};
  auto more = Repeat({"h1g1", "h8g8", "g1h1", "g8h8"}, 2);
  moves.insert(moves.end(), more.begin(), more.end());
  DrawRun run = Replay(fen, moves);
  EXPECT_EQ(run.reason, MatchEndReasons::Repetition);
  EXPECT_EQ(run.ply, 10);
}

TEST(DrawRulesTest, FiftyMovesWithoutCaptureOrPawnMove) {
  // The clock of the FEN counts: 98 plies are already played.
  DrawRun quiet = Replay("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 60", {"a1a2", "e8d8"});
  EXPECT_EQ(quiet.reason, MatchEndReasons::FiftyMoves);
  EXPECT_EQ(quiet.ply, 2);
  DrawRun pawn = Replay("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 60", {"e2e3", "e8d8", "a1a2"});
  EXPECT_EQ(pawn.reason, MatchEndReasons::None) << "a pawn move starts the count again";
  DrawRun capture = Replay("4k3/8/8/8/8/8/r3P3/R3K3 w - - 98 60", {"a1a2", "e8d8", "a2a3"});
  EXPECT_EQ(capture.reason, MatchEndReasons::None) << "so does a capture";
}

// --- in a match ---

struct MatchEnd : MatchWorld {
  Text* headline = nullptr;
  Text* reasonLine = nullptr;
  IngameMenu* menu = nullptr;
  void WithMenu() {
    extraSetUp = [this] {
      GameObject* go = GameObject::Create("IngameMenu");
      headline = GameObject::Create("Headline", go->transform())->AddComponent<Text>();
      reasonLine = GameObject::Create("Reason", go->transform())->AddComponent<Text>();
      menu = go->AddComponent<IngameMenu>([&](IngameMenu& m) {
        m.GameOverText = headline;
        m.GameOverReasonText = reasonLine;
      });
    };
  }
  void SetUp() override {
    MatchWorld::SetUp();
    Localization::ReadTables();
    Localization::SetLanguage("English");
  }
};

TEST_F(MatchEnd, KingAgainstKingIsADrawNotAnEndlessGame) {
  WithMenu();
  Start("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  PlayTurn("e1", "d2");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, nullptr) << "no loser";
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::DeadPosition);
  EXPECT_EQ(headline->text, "Draw");
  EXPECT_EQ(reasonLine->text, "Neither side has the pieces left to checkmate.");
  EXPECT_TRUE(GameManagerData::GameIsPaused);
}

TEST_F(MatchEnd, ADeadStartPositionEndsAtOnce) {
  Start("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, nullptr);
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::DeadPosition);
}

TEST_F(MatchEnd, ALoneKnightStillWinsByStalemate) {
  Start("k7/2K5/8/4N3/8/8/8/8 w - - 0 1");
  EXPECT_TRUE(journal.ended.empty()) << "the knight can still win: not a dead position";
  PlayTurn("e5", "c6");  // a7, b7 and b8 are covered, the king on a8 is not in check
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_NE(journal.ended[0].first, nullptr) << "a loser, not a draw";
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Stalemate);
}

TEST_F(MatchEnd, KnightsDancingBackAndForthDrawOnTheThirdRepetition) {
  Start(kStartFen);
  const char* dance[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
  for (int round = 0; round < 2; ++round)
    for (auto& m : dance) {
      EXPECT_TRUE(journal.ended.empty()) << "no draw before the third time";
      PlayTurn(m[0], m[1]);
    }
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, nullptr);
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Repetition);
  EXPECT_EQ(journal.rounds.size(), 8u);
}

TEST_F(MatchEnd, TheFiftiethMoveOfBothSidesDraws) {
  Start("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 60");
  PlayTurn("a1", "a2");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, nullptr);
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::FiftyMoves);
}

// Stands in for the engine opponent; it plays nothing, so the test taps its moves.
struct StandInEngine : Player, EngineOpponent {
  void InitAI(GameManager*) override {}
  void InitAIBoard(float, const std::string&) override {}
};

TEST_F(MatchEnd, PuzzlesKeepTheirOwnRulesWithoutDraws) {
  extraSetUp = [this] {
    gm->AIController = Template("Engine", [](GameObject& go) { go.AddComponent<StandInEngine>(); });
  };
  Start("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", GameModes::Puzzle);
  PlayTurn("e1", "d2");
  EXPECT_TRUE(journal.ended.empty());
}

// The match found when playing: a two-player match with a limit from the command line and
// Black's queens all gone: the limit used to hand Black the win.
TEST_F(MatchEnd, ARoundLimitNoRecordDecidesEndsInADraw) {
  WithMenu();
  PlayerOptions::SetMaxRounds(2);
  PlayerOptions::SetPlayerWinsAfterRoundsEnd(false);
  RoundCounterDisplay* display = nullptr;
  Image* symbol = nullptr;
  auto menuSetUp = extraSetUp;
  extraSetUp = [&] {
    menuSetUp();
    GameObject::Create("MaxRounds")->AddComponent<MaxRounds>();
    GameObject* counter = GameObject::Create("Counter");
    Text* text = GameObject::Create("Text", counter->transform())->AddComponent<Text>();
    symbol = GameObject::Create("Symbol", counter->transform())->AddComponent<Image>();
    display = counter->AddComponent<RoundCounterDisplay>([&](RoundCounterDisplay& d) {
      d._counterText = text;
      d._winconditionImage = symbol;
    });
    driver.Step();
  };
  Start("4k3/8/8/8/8/8/8/QQQQK3 w - - 0 1");
  EXPECT_FALSE(symbol->gameObject()->ActiveSelf()) << "no win or loss symbol outside a record's limit";
  PlayTurn("e1", "e2");
  PlayTurn("e8", "f7");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, nullptr);
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::RoundLimit);
  EXPECT_EQ(headline->text, "Draw");
  EXPECT_EQ(reasonLine->text, "The round limit is reached, and nobody wins.");
  (void)display;
}

// Nobody lost: the win effects stay hidden whichever way they are set, and the computer did not lose.
TEST_F(MatchEnd, NoLoserEarnsNothing) {
  GameEndObjectHandler* onWin = nullptr;
  GameEndObjectHandler* onLoss = nullptr;
  GameObject *winFx = nullptr, *lossFx = nullptr;
  extraSetUp = [&] {
    winFx = GameObject::Create("Win fx");
    lossFx = GameObject::Create("Loss fx");
    onWin = GameObject::Create("On win")->AddComponent<GameEndObjectHandler>([&](GameEndObjectHandler& h) {
      h.WinEffectHolder = winFx;
      h._shownOnHumanWin = true;
    });
    onLoss = GameObject::Create("On loss")->AddComponent<GameEndObjectHandler>([&](GameEndObjectHandler& h) {
      h.WinEffectHolder = lossFx;
      h._shownOnHumanWin = false;
    });
  };
  Start("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", GameModes::LocalMultiplayer);
  PlayTurn("e1", "d2");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_FALSE(winFx->ActiveSelf());
  EXPECT_FALSE(lossFx->ActiveSelf());
  EXPECT_FALSE(GameManager::ComputerLost(nullptr)) << "a draw is nobody's win: no solved puzzle, no points";
  (void)onWin;
  (void)onLoss;
}

TEST_F(MatchEnd, AMatchEndsOnlyOnce) {
  Start(kStartFen);
  GameManager::EndMatch(White(), MatchEndReasons::Surrender);
  GameManager::EndMatch(nullptr, MatchEndReasons::RoundLimit);
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Surrender);
}

// --- the two lines of the game-over screen ---

struct TextCase {
  MatchEndReasons reason;
  bool draw;
  bool againstComputer;  // the loser is the person (Ada), the winner the computer
  const char* language;
  const char* headline;
  const char* reasonLine;
};

TEST(GameOverTextsTest, EveryWayAMatchEndsInBothLanguages) {
  FrameDriver driver;
  Localization::ReadTables();
  GameObject* go = GameObject::Create("Players");
  Player* ada = go->AddComponent<Player>();
  ada->SetPlayerName("Ada");
  Player* bo = go->AddComponent<Player>();
  bo->SetPlayerName("Bo");
  using R = MatchEndReasons;
  const TextCase cases[] = {
      {R::Checkmate, false, false, "English", "Bo wins", "Checkmate: Ada's king cannot escape."},
      {R::Stalemate, false, false, "English", "Bo wins", "Stalemate: Ada cannot move, and the side that cannot move loses."},
      {R::Surrender, false, false, "English", "Bo wins", "Ada gave up."},
      {R::RoundLimit, false, false, "English", "Bo wins", "The rounds are used up."},
      {R::RoundLimit, true, false, "English", "Draw", "The round limit is reached, and nobody wins."},
      {R::DeadPosition, true, false, "English", "Draw", "Neither side has the pieces left to checkmate."},
      {R::Repetition, true, false, "English", "Draw", "The same position came up for the third time."},
      {R::FiftyMoves, true, false, "English", "Draw", "Fifty moves without a capture or a pawn move."},
      {R::Checkmate, false, true, "English", "Defeat!", "Checkmate: Ada's king cannot escape."},
      {R::Surrender, false, true, "English", "Defeat!", "Ada gave up."},
      {R::Checkmate, false, false, "German", "Bo gewinnt", "Schachmatt: Der König von Ada kann nicht mehr entkommen."},
      {R::Stalemate, false, false, "German", "Bo gewinnt", "Patt: Ada kann nicht ziehen, und wer nicht ziehen kann, verliert."},
      {R::Surrender, false, false, "German", "Bo gewinnt", "Ada hat aufgegeben."},
      {R::RoundLimit, false, false, "German", "Bo gewinnt", "Die Züge sind aufgebraucht."},
      {R::RoundLimit, true, false, "German", "Remis", "Die Zugbegrenzung ist erreicht, und niemand gewinnt."},
      {R::DeadPosition, true, false, "German", "Remis", "Keiner Seite bleiben genug Figuren, um mattzusetzen."},
      {R::Repetition, true, false, "German", "Remis", "Dieselbe Stellung ist zum dritten Mal entstanden."},
      {R::FiftyMoves, true, false, "German", "Remis", "Fünfzig Züge ohne Schlagen und ohne Bauernzug."},
      {R::Checkmate, false, true, "German", "Niederlage!", "Schachmatt: Der König von Ada kann nicht mehr entkommen."},
  };
  for (const TextCase& c : cases) {
    Localization::SetLanguage(c.language);
    ada->SetIsHuman(true);
    bo->SetIsHuman(!c.againstComputer);
    GameOverTexts t = IngameMenu::TextsFor(c.draw ? nullptr : ada, c.draw ? nullptr : bo, c.reason);
    EXPECT_EQ(t.headline, c.headline) << c.language << " " << static_cast<int>(c.reason);
    EXPECT_EQ(t.reason, c.reasonLine) << c.language << " " << static_cast<int>(c.reason);
  }
  // The computer losing: the person is addressed with the win text.
  Localization::SetLanguage("English");
  bo->SetIsHuman(false);
  EXPECT_EQ(IngameMenu::TextsFor(bo, ada, R::Checkmate).headline, "Victory!");
  // A tutorial lesson (a set-up, not a puzzle) won when its moves are played says so.
  ScopedPreferenceStore store;
  Puzzle lesson;
  lesson.IsPuzzle = false;
  PlayerOptions::SetChosenPuzzle(&lesson);
  PlayerOptions::SetChosenGameMode(GameModes::Puzzle);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
  EXPECT_EQ(IngameMenu::TextsFor(bo, ada, R::RoundLimit).reason, "The lesson is done: well played.");
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  EXPECT_EQ(IngameMenu::TextsFor(bo, ada, R::RoundLimit).reason, "The rounds are used up.") << "not on a world's map";
  PlayerOptions::SetChosenPuzzle(nullptr);
  Localization::SetLanguage("English");
}

}  // namespace
}  // namespace rb::testing
