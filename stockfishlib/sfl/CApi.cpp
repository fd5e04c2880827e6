// The exported C entry points: thin wrappers over one process-wide session.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "StockfishLib.h"
#include "sfl/Session.h"

namespace {

// The callback and its user pointer change together under the mutex, so a line cannot reach a new
// callback with the old pointer.
struct LogTarget {
  std::mutex mutex;
  stockfishlib_log_fn callback = nullptr;
  void* user = nullptr;
};

LogTarget& Target() {
  static LogTarget* target = new LogTarget();  // never destroyed: searches may outlive static destruction
  return *target;
}

void WriteLog(int level, const std::string& message) {
  auto& target = Target();
  std::lock_guard lock(target.mutex);
  if (target.callback) {
    // Runs with the mutex held. Once stockfishlib_set_log_callback returns, the previous callback
    // is no longer running, but a callback that sets another one would block on this mutex.
    target.callback(level, message.c_str(), target.user);
  } else if (level >= rb::sfl::kWarning) {
    std::fprintf(stderr, "StockfishLib: %s\n", message.c_str());
  }
}

rb::sfl::Session& Game() {
  static rb::sfl::Session* session = new rb::sfl::Session(WriteLog);  // lives as long as the process
  return *session;
}

// Returns the full length even when the text was cut, so a caller can pass a null buffer or size 0
// to learn how much room it needs.
int CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) {
    // One byte is kept for the terminator: ten characters into a buffer of 4 give three characters
    // and a zero, and the result is 10.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

}  // namespace

extern "C" {

void cpp_init_stockfish(double skill, double time) { Game().Init(skill, time, nullptr); }
void cpp_init_custom_stockfish(double skill, double time, const char* customFEN) { Game().Init(skill, time, customFEN); }
void cpp_release_resource(void) { Game().Release(); }
void cpp_new_game(void) { Game().NewGame(); }
void cpp_call_move(int from, int to) { Game().ReportMove(from, to); }
void cpp_castle_move(int castleSide) { Game().ReportCastle(castleSide); }
void cpp_enpassant_move(int from) { Game().ReportEnPassant(from); }
void cpp_promotion_move(int from, int to, int promoType) { Game().ReportPromotion(from, to, promoType); }
int cpp_search_move(void) { return Game().Search(); }
void cpp_undo_move(void) { Game().Undo(); }

// e2e4 is (12 << 6) | 28 = 796, which gives 12 here and 28 in to_sq. The mask drops the promotion
// bits.
int from_sq(int result) { return (result >> 6) & 63; }
int to_sq(int result) { return result & 63; }

// Null becomes the empty path, which selects the environment variable or the default.
void stockfishlib_set_engine_path(const char* path) { Game().SetEnginePath(path ? path : ""); }

void stockfishlib_set_log_callback(stockfishlib_log_fn callback, void* user) {
  auto& target = Target();
  std::lock_guard lock(target.mutex);
  target.callback = callback;
  target.user = user;
}

void stockfishlib_set_seed(unsigned long long seed) { Game().SetSeed(seed); }

int stockfishlib_engine_pid(void) { return Game().EnginePid(); }

int stockfishlib_moves(char* buffer, int size) {
  // No game gives -1, while a game without moves gives an empty text and length 0.
  if (!Game().HasGame()) return -1;
  return CopyOut(Join(Game().Moves()), buffer, size);
}

int stockfishlib_fen(char* buffer, int size) {
  auto fen = Game().CurrentFen();
  return fen ? CopyOut(*fen, buffer, size) : -1;
}

int stockfishlib_legal_moves(char* buffer, int size) {
  auto legal = Game().LegalMoves();
  // A finished game has an empty list and returns 0, not -1.
  return legal ? CopyOut(Join(*legal), buffer, size) : -1;
}

}  // extern "C"
