// A play world whose matches have the real computer opponent: skipped where the engine library
// cannot be loaded; no search or queued result of an earlier test reaches it, and no search of
// its own runs on after it.
#pragma once

#include "e2e/PlayWorld.h"
#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "platform/core/MainThreadDispatcher.h"

namespace rb::testing {

class PlayWorldWithEngine : public PlayWorld {
 public:
  void SetUp() override {
    PlayWorld::SetUp();
    if (IsSkipped()) return;
    if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
    StockFishAIController::ResetForNewProcess();
    MainThreadDispatcher::Clear();
  }
  void TearDown() override { StockFishAIController::StopSearches(); }
};

}  // namespace rb::testing
