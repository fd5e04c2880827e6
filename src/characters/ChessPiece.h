// ChessPiece: the animated character of one chess piece.
//
// It asks the board where it may go, marks those squares when selected, hands the chosen
// move to the rules board, and plays every move the rules board makes as a short scene: a
// walk, or a walk up to a victim, a strike, the victim's recoil, death and removal. At the
// start of a scene it reports the move (GameManager::MoveWasDone); when its own part ends it
// ends the turn (GameManager::RoundSwitched).
//
// Each piece kind derives from it and overrides parts of the scene (Pawn, Knight,
// Knight_Melee, Bishop, Rook, Queen, King, EnPassantPiece).
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "match/BoardCharacter.h"
#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"
#include "rules/PieceModelBase.h"

namespace rb {

class Board;
class Tile;
class Player;
class PieceSoundManager;

class ChessPiece : public BoardCharacter {
 public:
  using Callback = std::function<void()>;

  float MoveSpeed = 2.0f;
  MaterialPtr LightMaterial;
  MaterialPtr DarkMaterial;
  std::vector<Ref<Tile>> MoveableFields;

  // --- asked by the board view ---
  void PrepareForTeam(Player* player) override;
  bool SelectCharacter() override;
  bool HasMoveableTiles() override;
  void MovePiece(BoardPosition newPosition) override;

  // --- the scene, per kind ---
  virtual void StartAnimation(Vec2 newPosition, ChessPiece* piece);
  virtual void AttackPiece(Vec2 newPosition, ChessPiece* character);
  virtual void MoveToPosition(Vec2 newPosition);
  virtual void RemoveThisCharacter();
  virtual void DefendTile();
  virtual void GetHit();
  virtual void HighlightFields();
  virtual Sequence CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation);
  virtual Sequence PlayAttackAnimation();
  virtual Sequence GetHitRoutine();
  // A new rules piece of this kind on this character's square, in its owner's colour.
  virtual PieceModelPtr SetMyPiece() = 0;
  virtual void InitMyPiece();

  // --- shared by the kinds ---
  Sequence CharacterWalks(Vec2 newPosition, Callback finishedAnimation = {});
  Sequence RemoveRoutine();
  void SwitchRoundAction();
  void SetRighLayer();

  // Event handlers.
  void ToggleTileActiveState();
  void FindMoveableTiles();
  void PlayMoveAnimation(BoardPosition newPositionNumber);

  Board* BoardScript();
  Tile* MyTile() const { return _tile.get(); }
  void SetMyTile(Tile* tile) override;
  SpriteRenderer* _Rendi();
  Animator* GetAnimator() const { return _anim.get(); }
  PieceSoundManager* SoundManager() const { return _soundManager.get(); }
  Player* GetOwner() const { return _owner.get(); }
  PlayerColors PieceColor() const;
  ChessPiece* EnemyChar() const { return _enemyChar.get(); }

  // Where a character of `color` stands to strike at (or defend) the point: half a square up,
  // half a square towards its own side.
  static Vec2 AttackSpot(PlayerColors color, Vec2 point);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Animator and sound shorthands that do nothing when the part is missing.
  void Trigger(const char* name);
  void PlayIdleInStep();
  bool Flip();
  void SetFlip(bool flip);
  void FaceTowards(float x);
  Vec2 Position2D() const;
  // How far the point lies from this character, in squares of its board: a board drawn smaller
  // (the main menu's) still has its double steps and castlings two squares long.
  float SquaresTo(Vec2 point);

  Ref<PieceSoundManager> _soundManager;
  Ref<Board> _board;
  Ref<Tile> _tile;
  Ref<SpriteRenderer> _rendi;
  Ref<Player> _owner;
  Ref<Animator> _anim;
  Ref<ChessPiece> _enemyChar;
  std::weak_ptr<PieceModelBase> _myPiece;
  bool _subscribedToTurns = false;
};

// True when `p` is a T itself, not a kind derived from it.
template <class T>
bool IsExactly(const BoardCharacter* p) {
  return p && typeid(*p) == typeid(T);
}

// The character a tile or the board holds; every BoardCharacter of the game is a ChessPiece.
inline ChessPiece* AsChessPiece(BoardCharacter* character) { return dynamic_cast<ChessPiece*>(character); }

}  // namespace rb
