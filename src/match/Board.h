// The on-screen board of a match: 64 tiles built from a rules board, the characters of both
// teams, and the answers the characters need (which tile is where, where a piece may go).
//
// Orientation: "JRPG" (default, and always in a simulation) puts White's first rank on the
// left and file a at the top; "Classic" puts the first player's side at the bottom.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "rules/BoardModel.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class BoardCharacter;
class Player;
class Tile;

class Board : public Behaviour {
 public:
  float PositionAdjustmentFactor = -3.5f;
  Template _tilePrefab;
  Ref<BoardCharacter> SelectedCharacter;
  Event<> TilesInitiated;

  void InitBoardForPlaying(Player* player1, Player* player2, std::shared_ptr<BoardModel> board);
  void InitBoardPieces(Player* player1, Player* player2, std::shared_ptr<BoardModel> board);

  Vec2 GetVectorForOrientation(int i, int j) const;
  // The first tile whose world position has exactly these x and y, or nullptr.
  Tile* GetFieldCondition(Vec2 position) const;
  // The legal targets of the piece on `position`; none without a model.
  std::optional<std::vector<BoardPosition>> GetMoveableFields(BoardPosition position) const;
  void DeHighlightFields();
  void UnmarkFields();
  // MoveWasDone subscriber: applies a promotion to the model.
  void PromotePawn(BoardPosition previosTileNumber, BoardPosition tilePromotionwasOn, SpecialMoves specialMove,
                   int pieceNumber);

  // Tiles in creation order: index = 8·rank + file. Destroyed tiles are left out.
  std::vector<Tile*> Tiles() const;
  Player* P1() const { return _p1.get(); }
  Player* P2() const { return _p2.get(); }
  // The side "Classic" puts at the bottom: the player's. That is player 1, except when player 1
  // is the computer against a person (a puzzle: the computer plays the line's first move).
  Player* ClassicBottomPlayer() const;
  BoardModel* MyBoardModel() const { return _myBoardModel.get(); }
  const std::shared_ptr<BoardModel>& MyBoardModelPtr() const { return _myBoardModel; }

 protected:
  void OnDestroy() override;

 private:
  void InitTiles();
  void InitTeams();

  std::vector<Ref<Tile>> _tiles;
  Ref<Player> _p1;
  Ref<Player> _p2;
  std::shared_ptr<BoardModel> _myBoardModel;
  bool _subscribed = false;
};

}  // namespace rb
