// The busiest move of the frame benchmarks: 1.e4 e5 2.Qh5 Nc6 and now Qxf7, with all 32 pieces on
// the board, played through the tiles' taps like a player would.
#pragma once

#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb::bench {

inline constexpr const char* kQueenCaptureFen = "r1bqkbnr/pppp1ppp/2n5/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 2 3";

inline Tile* TileAt(Board* board, int rank, int file) {
  for (Tile* t : board->Tiles())
    if (t->NumberOnBoard == BoardPosition{rank, file}) return t;
  return nullptr;
}

// Loads "PlayScene" (set up from kQueenCaptureFen by the caller) and plays the three taps of
// Qh5xf7; false if anything is missing.
inline bool StartQueenCapture(FrameDriver& driver) {
  driver.runtime().LoadSceneNow("PlayScene");
  if (!driver.RunUntil([] { return GameManager::ActivePlayer() != nullptr; }, 3.0)) return false;
  driver.RunFor(1.0);  // past the opening fade; every picture uploaded
  auto* gm = FindObjectOfType<GameManager>();
  if (!gm || !gm->GetBoard()) return false;
  Tile* from = TileAt(gm->GetBoard(), 4, 7);  // h5
  Tile* to = TileAt(gm->GetBoard(), 6, 5);    // f7
  if (!from || !to) return false;
  from->ChangeState();
  to->ChangeState();
  to->ChangeState();
  return true;
}

}  // namespace rb::bench
