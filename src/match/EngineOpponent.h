// What the match controller asks of an engine-driven player when it creates one.
// The engine opponent (StockFishAIController) implements it.
#pragma once

#include <string>

namespace rb {

class GameManager;

class EngineOpponent {
 public:
  virtual ~EngineOpponent() = default;
  // Subscribes the opponent to the controller's turn and move events.
  virtual void InitAI(GameManager* gameManager) = 0;
  // Starts the native engine at a difficulty (0..100) from a FEN ("" for the normal start).
  virtual void InitAIBoard(float difficulty, const std::string& fen) = 0;
};

}  // namespace rb
