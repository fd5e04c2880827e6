/*
 * Hands out one process-wide library object behind a lock. The native implementation forwards each
 * call to StockfishDemo unchanged and holds no state of its own.
 */
#include "engine/EngineLibrary.h"

#include <mutex>

#include "engine/StockfishDemo.h"

namespace rb {
namespace {

class NativeLibrary final : public EngineLibrary {
 public:
  void cpp_init_stockfish(double skill, double time) override { StockfishDemo::cpp_init_stockfish(skill, time); }
  void cpp_init_custom_stockfish(double skill, double time, const char* customFEN) override {
    StockfishDemo::cpp_init_custom_stockfish(skill, time, customFEN);
  }
  void cpp_release_resource() override { StockfishDemo::cpp_release_resource(); }
  void cpp_new_game() override { StockfishDemo::cpp_new_game(); }
  void cpp_call_move(int from, int to) override { StockfishDemo::cpp_call_move(from, to); }
  void cpp_castle_move(int castleSide) override { StockfishDemo::cpp_castle_move(castleSide); }
  void cpp_enpassant_move(int from) override { StockfishDemo::cpp_enpassant_move(from); }
  void cpp_promotion_move(int from, int to, int promoType) override {
    StockfishDemo::cpp_promotion_move(from, to, promoType);
  }
  int cpp_search_move() override { return StockfishDemo::cpp_search_move(); }
};

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// Built at first use, so it does not depend on the order in which other statics are initialised.
std::shared_ptr<EngineLibrary>& Slot() {
  static std::shared_ptr<EngineLibrary> current = std::make_shared<NativeLibrary>();
  return current;
}

}  // namespace

std::shared_ptr<EngineLibrary> EngineLibrary::Current() {
  std::lock_guard lock(Lock());
  // Returns a copy of the pointer. The lock is therefore not held during a long search, and a
  // caller's library stays alive even if Replace swaps the slot.
  return Slot();
}

void EngineLibrary::Replace(std::shared_ptr<EngineLibrary> library) {
  std::lock_guard lock(Lock());
  // Null puts a fresh NativeLibrary in, so the slot is not left empty and callers can use
  // Current() without a check.
  Slot() = library ? std::move(library) : std::make_shared<NativeLibrary>();
}

}  // namespace rb
