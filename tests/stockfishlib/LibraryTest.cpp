// What the game relies on: the library keeps its own game from the reports, searches without
// changing it, and answers in the board's square numbering.
#include <dlfcn.h>

#include <functional>

#include "stockfishlib/LibraryFixture.h"

namespace rb::testing {
namespace {

// Checks the contract between the board and the chess engine library: moves are reported to it, it
// keeps its own copy of the game, and searches answer from that copy without altering it. Each
// test starts a game from the normal position or a FEN, reports moves through the ordinary,
// castling, en passant or promotion calls, and then compares the move list, the FEN or the search
// result. The fixture releases the library's game before and after each test, because that game is
// shared state behind static functions. The last two tests need no game: they check how a packed
// result is decoded and how opening the library fails.
TEST_F(Library, SearchLeavesTheGameAndReportsAdvanceIt) {
  Lib::cpp_init_stockfish(20, 50);
  const auto startLegal = LegalNow();
  ASSERT_EQ(startLegal.size(), 20u);
  // Searching twice with no report in between shows that the first answer was not played into the
  // library's game: both must be legal for the same side, and the move list stays empty.
  for (int i = 0; i < 2; ++i) {
    const int r = Lib::cpp_search_move();
    EXPECT_TRUE(IsLegalNow(r)) << ResultText(r);
    EXPECT_EQ(MovesNow(), "");
  }

  Play({"e2e4", "e7e5"});
  EXPECT_EQ(MovesNow(), "e2e4 e7e5");
  // No en passant square appears after e7e5, since no white pawn stands where it could capture.
  EXPECT_EQ(Lib::Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  const int r = Lib::cpp_search_move();
  EXPECT_TRUE(IsLegalNow(r)) << ResultText(r);
  EXPECT_EQ(MovesNow(), "e2e4 e7e5");

  // The engine's own move comes back as a report like any other.
  Lib::cpp_call_move(Lib::from_sq(r), Lib::to_sq(r));
  EXPECT_EQ(MovesNow(), "e2e4 e7e5 " + ResultText(r));
}

TEST_F(Library, EveryLevelAnswersWithALegalMove) {
  // Difficulty 0, 12, 50 and 100 as the game converts them (time shortened for the test).
  for (double d : {0.0, 12.0, 50.0, 100.0}) {
    // Maps difficulty 0..100 linearly onto the engine's level -20..20: 0 gives -20, 12 gives
    // -15.2, 50 gives 0 and 100 gives 20.
    Lib::cpp_init_custom_stockfish(d * 0.4 - 20, 30, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    for (int i = 0; i < 3; ++i) {
      const int r = Lib::cpp_search_move();
      EXPECT_TRUE(IsLegalNow(r)) << "difficulty " << d << ": " << ResultText(r);
    }
  }
}

TEST_F(Library, UndoTakesBackTheLastMove) {
  Lib::cpp_init_stockfish(0, 20);
  Play({"e2e4", "e7e5", "g1f3"});
  Lib::cpp_undo_move();
  EXPECT_EQ(MovesNow(), "e2e4 e7e5");
  Play({"f1c4"});  // a different move after the take-back
  EXPECT_EQ(MovesNow(), "e2e4 e7e5 f1c4");
  // Three moves are on the list, so the last two calls find nothing to take back.
  for (int i = 0; i < 5; ++i) Lib::cpp_undo_move();  // more take-backs than moves do nothing
  EXPECT_EQ(MovesNow(), "");
  const int r = Lib::cpp_search_move();
  EXPECT_TRUE(IsLegalNow(r)) << ResultText(r);
  // Squares count from a1 = 0 along the ranks, so 0 to 15 are the first two ranks, where all white
  // pieces stand at the start.
  EXPECT_LT(Lib::from_sq(r), 16) << "White is to move again";
}

// The start position, here a custom one with Black to move, outlives the moves played from it. Its
// half-move clock does not: the FEN is given with 1 and reads back with 0.
TEST_F(Library, NewGameStartsOverFromTheSameStart) {
  const char* fen = "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";
  Lib::cpp_init_custom_stockfish(10, 50, fen);
  Play({"b8c6", "d2d4"});
  Lib::cpp_new_game();
  EXPECT_EQ(MovesNow(), "");
  EXPECT_EQ(Lib::Fen(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2");

  // Without any game (after a release) a new game has nothing to start from.
  Lib::cpp_release_resource();
  // The release dropped the start position as well, so this call must not create a game, and a
  // search then answers NoMove.
  Lib::cpp_new_game();
  EXPECT_FALSE(Lib::Moves());
  EXPECT_EQ(Lib::cpp_search_move(), Lib::NoMove);
}

// The FEN is normalised on the way in. Castling rights come from where kings and rooks stand, so
// "-" becomes KQkq when all are at home; the en passant square d6 is dropped; missing fields are
// filled in, "w" alone becoming "w - - 0 1". Refused are a board with no black king, one where the
// side not to move is in check (the rook on h1 attacks e1 with Black to move), and text that is no
// position.
TEST_F(Library, CustomStartPositionsAreReadLikeTheBoardReadsThem) {
  struct Case {
    const char* fen;
    std::optional<std::string> engineFen;  // nullopt: refused
  } cases[] = {
      {nullptr, kStart},
      {"", kStart},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
       "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", std::nullopt},
      {"k7/8/8/8/8/8/8/4K2r b - - 0 1", std::nullopt},
      {"not a position", std::nullopt},
  };
  for (const auto& c : cases) {
    // A null FEN is one of the cases and cannot be streamed as text, so it gets a label.
    SCOPED_TRACE(c.fen ? c.fen : "(null)");
    ScopedLogCapture logs;
    Lib::cpp_init_custom_stockfish(0, 20, c.fen);
    if (c.engineFen) {
      EXPECT_EQ(Lib::Fen(), *c.engineFen);
      EXPECT_EQ(MovesNow(), "");
    } else {
      EXPECT_EQ(logs.Count("refused the start position", LogLevel::Error), 1);
      // The preceding cases left a valid game behind, so this also shows that a refused position
      // discards the old game.
      EXPECT_FALSE(Lib::Moves());
      EXPECT_EQ(Lib::cpp_search_move(), Lib::NoMove);
      Play({"e2e4"});  // ignored: there is no game
      EXPECT_FALSE(Lib::Moves());
    }
  }
}

TEST_F(Library, MateInOneByCastlingOrEnPassantComesBackInBoardSquares) {
  struct Case {
    const char* fen;
    std::vector<const char*> moves;
    int from, to;
  } cases[] = {
      // O-O is the only mate: the king's two-file move e1-g1.
      {"8/8/8/3B4/8/3N4/3PPP2/k3K2R w K - 0 1", {}, Sq("e1"), Sq("g1")},
      // O-O-O is the only mate: e1-c1.
      {"8/8/8/8/6N1/7B/3PPP2/R3K2k w Q - 0 1", {}, Sq("e1"), Sq("c1")},
      // After g7-g5+ taking en passant is the only legal move: h5 to the empty g6.
      {"k5r1/6p1/8/7P/7K/r7/4b3/8 b - - 0 1", {"g7g5"}, Sq("h5"), Sq("g6")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Lib::cpp_init_custom_stockfish(20, 300, c.fen);
    // Play takes an initializer list, which cannot be built from a vector at run time, so the
    // moves are passed on one by one.
    for (const char* m : c.moves) Play({m});
    const int r = Lib::cpp_search_move();
    // Castling must come back as the king's own step, e1 = 4 to g1 = 6, and not as the king moving
    // onto the rook's square.
    EXPECT_EQ(Lib::from_sq(r), c.from) << ResultText(r);
    EXPECT_EQ(Lib::to_sq(r), c.to) << ResultText(r);
  }
}

TEST_F(Library, NoLegalMoveGivesNoMove) {
  // Checkmated and stalemated sides.
  for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    Lib::cpp_init_custom_stockfish(20, 50, fen);
    const int r = Lib::cpp_search_move();
    EXPECT_EQ(r, Lib::NoMove) << fen;
    EXPECT_FALSE(Lib::IsMove(r));
  }
}

// One report, and what the game looks like afterwards.
struct Report {
  const char* name;
  const char* fen;  // nullptr: the normal start
  std::vector<const char*> before;
  // A callable, so that one table can mix all four kinds of report, each with its own arguments.
  std::function<void()> report;
  const char* expected;  // the moves afterwards
  bool ignored;
};

// Castling takes 0 for the king side and 1 for the queen side and applies to whoever is to move.
// En passant names only the capturing pawn's square; the target follows from the double step just
// played. Promotion pieces run from 2, knight, to 5, queen; anything else is ignored. An ordinary
// move that amounts to castling, en passant or a queen promotion is accepted as such, and an
// ignored report leaves the move list as it was.
TEST_F(Library, SpecialMovesAreReportedAsTheBoardPlaysThem) {
  const char* castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1";
  const char* promoting = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  // After d7d5 the pawn on e5 may capture on d6, but only on the very next move.
  const std::vector<const char*> doubleStep = {"e2e4", "a7a6", "e4e5", "d7d5"};
  // Where king and rook are back on their squares, castling is still refused: the right is lost
  // with the king's first move. En passant known only from the FEN fails because the start
  // position drops that field.
  const Report cases[] = {
      {"castle king side", castling, {}, [] { Lib::cpp_castle_move(0); }, "e1g1", false},
      {"castle queen side (Black)", castling, {"a2a3"}, [] { Lib::cpp_castle_move(1); }, "a2a3 e8c8", false},
      {"castle after the king has moved", castling, {"e1f1", "e8f8", "f1e1", "f8e8"},
       [] { Lib::cpp_castle_move(0); }, "e1f1 e8f8 f1e1 f8e8", true},
      {"castle with the king off its square", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", {},
       [] { Lib::cpp_castle_move(0); }, "", true},
      {"castle side out of range", castling, {}, [] { Lib::cpp_castle_move(2); }, "", true},
      {"en passant", nullptr, doubleStep, [] { Lib::cpp_enpassant_move(Sq("e5")); }, "e2e4 a7a6 e4e5 d7d5 e5d6", false},
      {"en passant as an ordinary move", nullptr, doubleStep, [] { Play({"e5d6"}); }, "e2e4 a7a6 e4e5 d7d5 e5d6", false},
      {"en passant from the FEN only", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", {},
       [] { Lib::cpp_enpassant_move(Sq("e5")); }, "", true},
      {"en passant one move too late", nullptr, {"e2e4", "a7a6", "e4e5", "d7d5", "h2h3", "h7h6"},
       [] { Lib::cpp_enpassant_move(Sq("e5")); }, "e2e4 a7a6 e4e5 d7d5 h2h3 h7h6", true},
      {"promotion to a knight", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 2); }, "e7e8n", false},
      {"promotion to a bishop", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 3); }, "e7e8b", false},
      {"promotion to a rook", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 4); }, "e7e8r", false},
      {"promotion to a queen", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 5); }, "e7e8q", false},
      {"promotion with a capture", "3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", {},
       [] { Lib::cpp_promotion_move(Sq("e7"), Sq("d8"), 5); }, "e7d8q", false},
      {"promotion to a king", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 6); }, "", true},
      {"promotion to nothing", promoting, {}, [] { Lib::cpp_promotion_move(Sq("e7"), Sq("e8"), 0); }, "", true},
      {"pawn to the last rank as an ordinary move", promoting, {}, [] { Play({"e7e8"}); }, "e7e8q", false},
      {"castling as the king's two-file step", castling, {}, [] { Play({"e1g1"}); }, "e1g1", false},
      {"illegal ordinary move", nullptr, {}, [] { Play({"e2e5"}); }, "", true},
      {"move of the side not to move", nullptr, {}, [] { Play({"e7e5"}); }, "", true},
      {"square off the board", nullptr, {}, [] { Lib::cpp_call_move(-1, 64); }, "", true},
      {"no move at all", nullptr, {}, [] { Lib::cpp_call_move(12, 12); }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lib::cpp_init_custom_stockfish(0, 20, c.fen);
    for (const char* m : c.before) Play({m});
    // Opened after the preparing moves, so only the report under test is counted.
    ScopedLogCapture logs;
    c.report();
    EXPECT_EQ(MovesNow(), c.expected);
    EXPECT_EQ(logs.Count("ignored the report"), c.ignored ? 1 : 0);
  }
}

TEST_F(Library, RepeatedReportsCountOnce) {
  // The simulation mode reports every move twice in a row, once per engine player.
  const char* castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1";
  // The castling row matters most: after White's e1g1 a second call would be a legal e8g8 for
  // Black, so legality alone cannot reveal the repeat. In the promotion row 52 is e7 (6 * 8 + 4)
  // and 60 is e8.
  const Report cases[] = {
      {"ordinary move", nullptr, {}, [] { Play({"e2e4"}); }, "e2e4", true},
      {"castling, which Black could also play", castling, {}, [] { Lib::cpp_castle_move(0); }, "e1g1", true},
      {"en passant", nullptr, {"e2e4", "a7a6", "e4e5", "d7d5"}, [] { Lib::cpp_enpassant_move(Sq("e5")); },
       "e2e4 a7a6 e4e5 d7d5 e5d6", true},
      {"promotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {}, [] { Lib::cpp_promotion_move(52, 60, 5); }, "e7e8q", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lib::cpp_init_custom_stockfish(0, 20, c.fen);
    for (const char* m : c.before) Play({m});
    c.report();
    // Capturing starts after the first report, so the one expected log entry belongs to the
    // repeat.
    ScopedLogCapture logs;
    c.report();
    EXPECT_EQ(MovesNow(), c.expected);
    EXPECT_EQ(logs.Count("it repeats the move just reported"), 1);
    EXPECT_EQ(logs.Count("ignored the report", LogLevel::Warning), 0) << "a repeat is expected, no fault";
  }
}

// The counterpart to the repeats above: an identical castling call is Black's own move once a
// search has run or enough time has passed since the first one.
TEST_F(Library, BothSidesMayCastleTheSameWayInTurn) {
  const char* castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1";
  // With the engine's search in between, as when a person plays the engine.
  Lib::cpp_init_custom_stockfish(0, 20, castling);
  Lib::cpp_castle_move(0);
  EXPECT_TRUE(Lib::IsMove(Lib::cpp_search_move()));
  Lib::cpp_castle_move(0);
  EXPECT_EQ(MovesNow(), "e1g1 e8g8");
  // And without a search, once the first castling has had time to play out on the board.
  Lib::cpp_init_custom_stockfish(0, 20, castling);
  Lib::cpp_castle_move(1);
  // Must stay longer than the span within which the library takes an identical report for a
  // repeat; otherwise the second castling would be dropped.
  std::this_thread::sleep_for(1100ms);
  Lib::cpp_castle_move(1);
  EXPECT_EQ(MovesNow(), "e1c1 e8c8");
}

// A result packs the target in bits 0 to 5, the origin in bits 6 to 11 and a promotion piece from
// bit 12 up. So 12 << 6 | 28 = 796 decodes to 796 >> 6 = 12 and 796 & 63 = 28. Higher bits such as
// the stale flag must not disturb either square, and even -1 yields 63 and 63.
TEST(Decoders, ReadOnlyTheLowTwelveBits) {
  struct Case {
    int result, from, to;
  } cases[] = {
      {0, 0, 0},
      {12 << 6 | 28, 12, 28},
      {4095, 63, 63},
      {5 << 12 | 52 << 6 | 60, 52, 60},
      {STOCKFISHLIB_STALE | 12 << 6 | 28, 12, 28},
      {STOCKFISHLIB_STALE, 0, 0},
      {STOCKFISHLIB_NO_MOVE, 0, 0},
      {-1, 63, 63},
  };
  ASSERT_TRUE(Lib::IsAvailable()) << Lib::LoadError();
  // RTLD_NOLOAD returns a handle only if the library is already loaded, which is why availability
  // is asserted first.
  void* handle = ::dlopen(Lib::LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The binding's decoders and the ones exported by the library are checked against the same
  // table, so the two cannot drift apart.
  auto libFrom = reinterpret_cast<int (*)(int)>(::dlsym(handle, "from_sq"));
  auto libTo = reinterpret_cast<int (*)(int)>(::dlsym(handle, "to_sq"));
  ASSERT_TRUE(libFrom && libTo);
  for (const auto& c : cases) {
    EXPECT_EQ(Lib::from_sq(c.result), c.from) << c.result;
    EXPECT_EQ(Lib::to_sq(c.result), c.to) << c.result;
    EXPECT_EQ(libFrom(c.result), c.from) << c.result;
    EXPECT_EQ(libTo(c.result), c.to) << c.result;
  }
  ::dlclose(handle);  // only drops the reference RTLD_NOLOAD added

  struct Verdict {
    int result;
    bool isMove;
  } verdicts[] = {{12 << 6 | 28, true},    {5 << 12 | 52 << 6 | 60, true}, {Lib::Stale, false},
                  {Lib::NoMove, false},   {0, false},                     {9 << 6 | 9, false}};
  // Equal origin and target, as in 0 or 9 << 6 | 9, is no move.
  for (const auto& v : verdicts) EXPECT_EQ(Lib::IsMove(v.result), v.isMove) << v.result;
}

// The error has to name each candidate that was tried and, for a library that loads but is the
// wrong one, the function it lacks. The maths library serves as that wrong one.
TEST(Binding, SaysWhyTheLibraryCouldNotBeOpened) {
  struct Case {
    std::vector<std::string> candidates;
    std::vector<std::string> mentions;
  } cases[] = {
      {{"/nowhere/libStockfishLib.so", "libNoSuchThing.so"},
       {"/nowhere/libStockfishLib.so", "libNoSuchThing.so", "RUNEBOARD_STOCKFISHLIB"}},
      {{"libm.so.6"}, {"libm.so.6: lacks cpp_init_stockfish"}},  // loads, but is not the engine library
      {{}, {"tried: nothing"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(StockfishLibBinding::Open(c.candidates, error));
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
  std::string error;
  ASSERT_TRUE(Lib::IsAvailable()) << Lib::LoadError();
  // A candidate that cannot be opened is not final: the next one in the list is tried, and its
  // success decides the outcome.
  EXPECT_TRUE(StockfishLibBinding::Open({"/nowhere/libStockfishLib.so", Lib::LibraryPath()}, error)) << error;
}

}  // namespace
}  // namespace rb::testing
