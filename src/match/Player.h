// One side of a match: its colour, its characters, whether a person plays it.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "rules/ChessTypes.h"

namespace rb {

class PieceCollection;

class Player : public Behaviour {
 public:
  PlayerColors PlayerColor = PlayerColors::WhitePlayer;
  Ref<PieceCollection> ChoosenTeam;

  bool IsHuman() const { return isHuman_; }
  void SetIsHuman(bool human) { isHuman_ = human; }
  const std::string& PlayerName() const { return playerName_; }
  void SetPlayerName(std::string name) { playerName_ = std::move(name); }
  // 1 or 2; picks the colouring of this side's characters.
  int PlayerNumber() const { return playerNumber_; }
  void SetPlayerNumber(int number) { playerNumber_ = number; }

 private:
  bool isHuman_ = true;
  std::string playerName_;
  int playerNumber_ = 1;
};

}  // namespace rb
