// Drives the real libStockfishLib.so through the game's binding, with the real engine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/StockfishDemo.h"
#include "platform/core/Log.h"
#include "sfl/Position.h"

namespace rb::testing {

using Lib = StockfishDemo;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline int Sq(const char* name) { return *sfl::ParseSquare(name); }

// Reports moves in the engine's notation as ordinary moves.
inline void Play(std::initializer_list<const char*> moves) {
  for (const char* m : moves) {
    std::string text(m);
    Lib::cpp_call_move(*sfl::ParseSquare(text.substr(0, 2)), *sfl::ParseSquare(text.substr(2, 2)));
  }
}

inline std::string MovesNow() { return Lib::Moves().value_or("<no game>"); }

inline std::vector<std::string> LegalNow() {
  std::vector<std::string> moves;
  std::istringstream in(Lib::LegalMoves().value_or(""));
  for (std::string m; in >> m;) moves.push_back(m);
  return moves;
}

// A search result as text: "e2e4", or "stale" / "none".
inline std::string ResultText(int result) {
  if (result == Lib::Stale) return "stale";
  if (result == Lib::NoMove) return "none";
  return sfl::MoveText(Lib::from_sq(result), Lib::to_sq(result), (result >> 12) & 7);
}

inline bool IsLegalNow(int result) {
  const auto legal = LegalNow();
  return Lib::IsMove(result) && std::find(legal.begin(), legal.end(), ResultText(result)) != legal.end();
}

// Waits until a search runs on another thread (the library answers no inspection meanwhile).
inline bool WaitUntilSearching() {
  const auto until = Clock::now() + 20s;
  while (Clock::now() < until) {
    if (!Lib::LegalMoves()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lib::IsAvailable()) << Lib::LoadError();
    Lib::SetEnginePath("");
    Lib::cpp_release_resource();
  }
  void TearDown() override {
    Lib::SetEnginePath("");
    Lib::cpp_release_resource();
  }
};

}  // namespace rb::testing
