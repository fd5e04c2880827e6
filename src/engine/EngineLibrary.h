// The calls the engine opponent makes into the chess-engine library, behind one seam.
//
// In the game every call goes to StockfishLib through StockfishDemo. Tests put a stand-in in
// its place to script searches and to see exactly what was reported:
//
//   auto fake = std::make_shared<MyFakeLibrary>();
//   EngineLibrary::Replace(fake);     // ... and EngineLibrary::Replace(nullptr) to go back
//
// Any thread may call (the search runs on a worker thread); an implementation serialises
// itself. Replace() is for the main thread while no search runs.
#pragma once

#include <memory>

namespace rb {

class EngineLibrary {
 public:
  virtual ~EngineLibrary() = default;

  virtual void cpp_init_stockfish(double skill, double time) = 0;
  virtual void cpp_init_custom_stockfish(double skill, double time, const char* customFEN) = 0;
  virtual void cpp_release_resource() = 0;
  virtual void cpp_new_game() = 0;
  virtual void cpp_call_move(int from, int to) = 0;
  virtual void cpp_castle_move(int castleSide) = 0;
  virtual void cpp_enpassant_move(int from) = 0;
  virtual void cpp_promotion_move(int from, int to, int promoType) = 0;
  virtual int cpp_search_move() = 0;

  // The library in use: StockfishLib unless a stand-in was put in its place.
  static std::shared_ptr<EngineLibrary> Current();
  // nullptr: back to StockfishLib.
  static void Replace(std::shared_ptr<EngineLibrary> library);
};

}  // namespace rb
