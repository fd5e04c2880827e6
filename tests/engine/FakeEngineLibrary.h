// A stand-in for the chess-engine library: records every call as text, answers searches from
// a script, and can hold a search until the test lets it return.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineLibrary.h"
#include "engine/StockfishDemo.h"

namespace rb::testing {

// Stands in for the engine behind the `EngineLibrary` interface and is used from two sides at
// once: the test thread scripts and inspects it while worker threads run searches. Each call is
// added as a line of text to one shared list, so a test can compare both content and order. A
// search announces itself, waits while a hold is on, and only then takes the next scripted result.
// One mutex guards the shared state, and two condition variables signal the start of a search and
// the end of a hold.
class FakeEngineLibrary : public EngineLibrary {
 public:
  // Packs a move with the to-square in the low six bits, so squares must be 0 to 63: 12 to 28
  // gives 12 * 64 + 28 = 796.
  static int Result(int from, int to) { return (from << 6) | to; }

  void cpp_init_stockfish(double skill, double time) override { Record(fmt::format("init {} {}", skill, time)); }
  void cpp_init_custom_stockfish(double skill, double time, const char* fen) override {
    Record(fmt::format("init {} {} {}", skill, time, fen ? fen : ""));
  }
  void cpp_release_resource() override { Record("release"); }
  void cpp_new_game() override { Record("new game"); }
  void cpp_call_move(int from, int to) override { Record(fmt::format("move {} {}", from, to)); }
  void cpp_castle_move(int side) override { Record(fmt::format("castle {}", side)); }
  void cpp_enpassant_move(int from) override { Record(fmt::format("en passant {}", from)); }
  void cpp_promotion_move(int from, int to, int kind) override { Record(fmt::format("promotion {} {} {}", from, to, kind)); }
  int cpp_search_move() override {
    std::unique_lock lock(mutex_);
    calls_.push_back("search");
    searchThreads_.push_back(std::this_thread::get_id());
    searched_.notify_all();
    // Waiting gives up the mutex, so the test can still call Answer, Calls or Let meanwhile.
    // Results are read only afterwards, so an answer added during the hold counts.
    released_.wait(lock, [this] { return !holding_; });
    if (results_.empty()) return StockfishDemo::NoMove;
    int r = results_.front();
    results_.pop_front();
    return r;
  }

  // Waits (a few seconds at most) until `n` searches have begun on their threads.
  bool WaitForSearches(int n) {
    std::unique_lock lock(mutex_);
    return searched_.wait_for(lock, std::chrono::seconds(10), [&] { return static_cast<int>(searchThreads_.size()) >= n; });
  }

  void Answer(int result) {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void Let() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  int Count(const std::string& call) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : calls_) n += c == call;
    return n;
  }
  // Clears the call list only. Scripted results and search threads stay, so WaitForSearches keeps
  // counting from the start of the test.
  void Forget() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  std::vector<std::thread::id> SearchThreads() {
    std::lock_guard lock(mutex_);
    return searchThreads_;
  }

 private:
  void Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable searched_;
  bool holding_ = false;
  std::deque<int> results_;
  std::vector<std::string> calls_;
  std::vector<std::thread::id> searchThreads_;
};

}  // namespace rb::testing
