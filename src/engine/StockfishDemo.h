// The game's binding to the native chess-engine library "StockfishLib" (libStockfishLib.so).
// The library is opened by that name at run time on first use; every entry point forwards to
// it. When it cannot be found, one clear error is logged, the calls do nothing and
// cpp_search_move returns NoMove.
//
// Where the library is looked for: only $RUNEBOARD_STOCKFISHLIB when that is set (a full
// path); otherwise beside the executable, then in an installed game's library folder
// (../lib/runeboard from the executable), then the system's library search (RPATH,
// LD_LIBRARY_PATH), then the build tree this binding was built in.
//
// Threading and results are those of the library (see stockfishlib/include/StockfishLib.h):
// any thread may call; cpp_search_move blocks for at most the thinking time plus about a
// second; a search stopped by release, init or another call returns Stale. Test a result with
// IsMove() before acting on it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StockfishLib.h"

namespace rb {

// One opened copy of the library and its entry points.
class StockfishLibBinding {
 public:
  // Opens the first candidate that loads and has every entry point; null with the reason in
  // `error` otherwise. The library stays loaded for the rest of the process.
  static std::unique_ptr<StockfishLibBinding> Open(const std::vector<std::string>& candidates, std::string& error);

  std::string path;
  decltype(&::cpp_init_stockfish) init = nullptr;
  decltype(&::cpp_init_custom_stockfish) initCustom = nullptr;
  decltype(&::cpp_release_resource) release = nullptr;
  decltype(&::cpp_new_game) newGame = nullptr;
  decltype(&::cpp_call_move) callMove = nullptr;
  decltype(&::cpp_castle_move) castleMove = nullptr;
  decltype(&::cpp_enpassant_move) enPassantMove = nullptr;
  decltype(&::cpp_promotion_move) promotionMove = nullptr;
  decltype(&::cpp_search_move) searchMove = nullptr;
  decltype(&::cpp_undo_move) undoMove = nullptr;
  decltype(&::stockfishlib_set_engine_path) setEnginePath = nullptr;
  decltype(&::stockfishlib_set_log_callback) setLogCallback = nullptr;
  decltype(&::stockfishlib_set_seed) setSeed = nullptr;
  decltype(&::stockfishlib_engine_pid) enginePid = nullptr;
  decltype(&::stockfishlib_moves) moves = nullptr;
  decltype(&::stockfishlib_fen) fen = nullptr;
  decltype(&::stockfishlib_legal_moves) legalMoves = nullptr;
};

class StockfishDemo {
 public:
  static constexpr int Stale = STOCKFISHLIB_STALE;
  static constexpr int NoMove = STOCKFISHLIB_NO_MOVE;

  static void cpp_init_stockfish(double skill, double time);
  static void cpp_init_custom_stockfish(double skill, double time, const char* customFEN);
  static void cpp_release_resource();
  static void cpp_new_game();
  static void cpp_call_move(int from, int to);
  static void cpp_castle_move(int castleSide);
  static void cpp_enpassant_move(int from);
  static void cpp_promotion_move(int from, int to, int promoType);
  static int cpp_search_move();
  static void cpp_undo_move();

  static int from_sq(int result) { return (result >> 6) & 63; }
  static int to_sq(int result) { return result & 63; }
  // False for Stale, NoMove and anything else that names no move.
  static bool IsMove(int result) { return (result & STOCKFISHLIB_NOT_A_MOVE) == 0 && from_sq(result) != to_sq(result); }

  // Loads the library if that has not been tried yet; whether it is there.
  static bool IsAvailable();
  static std::string LoadError();   // empty when loaded
  static std::string LibraryPath(); // the file that was loaded
  static std::vector<std::string> CandidatePaths();

  // Settings and inspection for tools and tests (see StockfishLib.h).
  static void SetEnginePath(const std::string& path);
  static void SetSeed(unsigned long long seed);
  static int EnginePid();
  static std::optional<std::string> Moves();
  static std::optional<std::string> Fen();
  static std::optional<std::string> LegalMoves();
};

}  // namespace rb
