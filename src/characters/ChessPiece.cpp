/*
 * Runs one chess character between the turn events and the rules board. MovePiece hands a chosen
 * move to the board model, and the rules piece's MoveDone event leads to PlayMoveAnimation, which
 * starts a walk or an attack. The scenes are coroutines that move the transform a step per frame,
 * and the outermost one ends the turn through its callback. Tiles change hands as soon as the
 * scene is launched, so the board's occupancy runs ahead of what is on screen.
 */
#include "characters/ChessPiece.h"

#include <cmath>

#include "audio/PieceSoundManager.h"
#include "characters/PawnKingRook.h"
#include "characters/SceneSpeed.h"
#include "characters/Stepping.h"
#include "common/AnimSynchronizer.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "rules/BoardModel.h"

namespace rb {

// ---------------------------------------------------------------- lifecycle

void ChessPiece::Awake() {
  LogAndPassOn("ChessPiece.Awake", [&] {
    _soundManager = GetComponent<PieceSoundManager>();
    _anim = GetComponentInChildren<Animator>(true);
    MoveableFields.clear();
  });
}

void ChessPiece::Start() {
  LogAndPassOn("ChessPiece.Start", [&] {
    GameManager::ActivePlayerSwitched.Add(this, &ChessPiece::ToggleTileActiveState);
    GameManager::ActivePlayerSwitched.Add(this, &ChessPiece::FindMoveableTiles);
    _subscribedToTurns = true;
    BoardScript();
    SetRighLayer();
    InitMyPiece();
  });
}

void ChessPiece::OnDestroy() {
  GameManager::ActivePlayerSwitched.Remove(this, &ChessPiece::ToggleTileActiveState);
  GameManager::ActivePlayerSwitched.Remove(this, &ChessPiece::FindMoveableTiles);
  if (auto piece = _myPiece.lock()) piece->MoveDone.RemoveAll(this);
}

// Reaches the rules piece through the character's tile, so the tile has to be set before Start;
// without a tile, a model or a piece nothing is subscribed. The piece is held weakly, and
// OnDestroy skips the removal when it is already gone.
void ChessPiece::InitMyPiece() {
  LogAndPassOn("ChessPiece.InitMyPiece", [&] {
    Tile* tile = MyTile();
    if (!tile || !tile->MyTileModel()) return;
    PieceModelPtr piece = tile->MyTileModel()->Piece();
    if (!piece) return;
    _myPiece = piece;
    piece->MoveDone.Add(this, &ChessPiece::PlayMoveAnimation);
  });
}

// ---------------------------------------------------------------- accessors

void ChessPiece::SetMyTile(Tile* tile) { _tile = tile; }

Board* ChessPiece::BoardScript() {
  if (!_board) _board = FindObjectOfType<Board>();
  return _board.get();
}

SpriteRenderer* ChessPiece::_Rendi() {
  if (!_rendi) _rendi = GetComponentInChildren<SpriteRenderer>(true);
  return _rendi.get();
}

PlayerColors ChessPiece::PieceColor() const { return _owner ? _owner->PlayerColor : PlayerColors::WhitePlayer; }

Vec2 ChessPiece::AttackSpot(PlayerColors color, Vec2 point) {
  return color == PlayerColors::WhitePlayer ? Vec2{point.x - 0.5f, point.y + 0.5f} : Vec2{point.x + 0.5f, point.y + 0.5f};
}

Vec2 ChessPiece::Position2D() const { return transform()->Position().xy(); }

void ChessPiece::Trigger(const char* name) {
  if (_anim) _anim->SetTrigger(name);
}

// Enters Idle at the synchronizer's time instead of its beginning, so that idling characters move
// together; without such a time it starts at 0.
void ChessPiece::PlayIdleInStep() {
  if (_anim) _anim->Play("Idle", -1, AnimSynchronizer::GetIdleSynchronizerTime().value_or(0.0f));
}

bool ChessPiece::Flip() {
  SpriteRenderer* r = _Rendi();
  return r && r->FlipX();
}

void ChessPiece::SetFlip(bool flip) {
  if (SpriteRenderer* r = _Rendi()) r->SetFlipX(flip);
}

// Flipped means facing left. A target straight above or below has the same x and leaves the facing
// as it is.
void ChessPiece::FaceTowards(float x) {
  float own = transform()->Position().x;
  if (x < own) SetFlip(true);
  else if (x > own) SetFlip(false);
}

// ---------------------------------------------------------------- the board's questions

void ChessPiece::PrepareForTeam(Player* player) {
  LogAndPassOn("ChessPiece.PrepareForTeam", [&] {
    _owner = player;
    if (SpriteRenderer* r = _Rendi()) {
      // The material follows the player's number but the flip follows the colour, so neither can
      // be derived from the other.
      r->SetMaterial(player->PlayerNumber() == 1 ? LightMaterial : DarkMaterial);
      r->SetFlipX(player->PlayerColor == PlayerColors::BlackPlayer);
    }
  });
}

void ChessPiece::FindMoveableTiles() {
  LogAndPassOn("ChessPiece.FindMoveableTiles", [&] {
    // Cleared before the early returns, so a piece whose owner is not to move ends up with no
    // targets instead of last turn's.
    MoveableFields.clear();
    // With no active player and no owner both sides of the comparison are null and equal, hence
    // the separate owner test.
    if (GameManager::ActivePlayer() != _owner.get() || !_owner) return;
    Board* board = BoardScript();
    Tile* own = MyTile();
    if (!board || !own) return;
    auto targets = board->GetMoveableFields(own->NumberOnBoard);
    if (!targets) return;
    std::vector<Tile*> tiles = board->Tiles();
    for (BoardPosition target : *targets) {
      for (Tile* t : tiles) {
        if (t->NumberOnBoard == target) {
          MoveableFields.emplace_back(t);
          break;
        }
      }
    }
  });
}

bool ChessPiece::HasMoveableTiles() {
  FindMoveableTiles();
  return !MoveableFields.empty();
}

bool ChessPiece::SelectCharacter() {
  return LogAndPassOn("ChessPiece.SelectCharacter", [&] {
    if (GameManager::ActivePlayer() != _owner.get()) return false;
    Board* board = BoardScript();
    board->SelectedCharacter = this;
    FindMoveableTiles();
    // Old marks go before the new ones are set; clearing afterwards would wipe this character's
    // own.
    board->DeHighlightFields();
    HighlightFields();
    return true;
  });
}

void ChessPiece::HighlightFields() {
  for (const Ref<Tile>& ref : MoveableFields) {
    Tile* t = ref.get();
    if (!t) continue;
    // An en passant marker occupies its tile without being a victim to strike, so that square is
    // shown as a plain move.
    if (t->Piece && !IsExactly<EnPassantPiece>(t->Piece.get()))
      t->SetAttackable();
    else
      t->SetMoveable();
  }
}

void ChessPiece::MovePiece(BoardPosition newPosition) {
  LogAndPassOn("ChessPiece.MovePiece", [&] {
    Board* board = BoardScript();
    // Blocks further clicks while the move plays. ToggleTileActiveState opens the tiles again at
    // the next turn switch, unless the active player is not human.
    for (Tile* t : board->Tiles()) t->IsClickable = false;
    SceneSpeed::MoveStarted();
    board->MyBoardModel()->MovePiece(MyTile()->NumberOnBoard, newPosition);
  });
}

void ChessPiece::ToggleTileActiveState() {
  LogAndPassOn("ChessPiece.ToggleTileActiveState", [&] {
    Player* active = GameManager::ActivePlayer();
    if (active && !active->IsHuman()) return;  // the engine opponent keeps the board blocked
    if (Board* board = BoardScript())
      for (Tile* t : board->Tiles()) t->IsClickable = true;
  });
}

// ---------------------------------------------------------------- answering a move

void ChessPiece::PlayMoveAnimation(BoardPosition newPositionNumber) {
  LogAndPassOn("ChessPiece.PlayMoveAnimation", [&] {
    Board* board = BoardScript();
    if (!board) return;
    Tile* target = nullptr;
    for (Tile* t : board->Tiles())
      if (t->NumberOnBoard == newPositionNumber) {
        target = t;
        break;
      }
    if (!target) return;
    Vec2 position = target->transform()->Position().xy();
    // Has to come before the two SetChar calls: the scene reads the start square from MyTile, and
    // the target tile's present occupant decides between walk and attack.
    StartAnimation(position, AsChessPiece(target->Piece.get()));
    if (Tile* own = MyTile()) own->SetChar(nullptr);
    if (Tile* landing = board->GetFieldCondition(position)) landing->SetChar(this);
  });
}

void ChessPiece::StartAnimation(Vec2 newPosition, ChessPiece* piece) {
  // An empty target and an en passant marker both end in a plain walk.
  if (piece && !IsExactly<EnPassantPiece>(piece))
    AttackPiece(newPosition, piece);
  else
    MoveToPosition(newPosition);
}

void ChessPiece::MoveToPosition(Vec2 newPosition) {
  LogAndPassOn("ChessPiece.MoveToPosition", [&] {
    Tile* target = BoardScript()->GetFieldCondition(newPosition);
    GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, target->NumberOnBoard, SpecialMoves::None, -1);
    StartSequence(CharacterWalks(newPosition, [this] { SwitchRoundAction(); }));
  });
}

void ChessPiece::AttackPiece(Vec2 newPosition, ChessPiece* character) {
  LogAndPassOn("ChessPiece.AttackPiece", [&] {
    _enemyChar = character;
    // Starts the victim's sidestep without waiting for it, so both figures move at once. For White
    // taking Black at (4, 5), the victim goes to (4.5, 5.5) and the attacker to (3.5, 5.5), which
    // puts them face to face.
    character->DefendTile();
    Tile* target = BoardScript()->GetFieldCondition(newPosition);
    GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, target->NumberOnBoard, SpecialMoves::None, -1);
    StartSequence(CharacterAttacks(newPosition, [this] { SwitchRoundAction(); }));
  });
}

void ChessPiece::DefendTile() {
  StartSequence(CharacterWalks(AttackSpot(PieceColor(), Position2D())));
}

float ChessPiece::SquaresTo(Vec2 point) {
  Board* board = BoardScript();
  Tile* target = board ? board->GetFieldCondition(point) : nullptr;
  Tile* own = MyTile();
  // Without both tiles there are no board numbers to compare, so the plain distance in scene units
  // has to do.
  if (!target || !own) return Vec2::Distance(Position2D(), point);
  // Counts in board numbers, not scene units: from column 5 to column 7 on one row gives 2,
  // however large the squares are drawn.
  const float dx = static_cast<float>(target->NumberOnBoard.x - own->NumberOnBoard.x);
  const float dy = static_cast<float>(target->NumberOnBoard.y - own->NumberOnBoard.y);
  return std::sqrt(dx * dx + dy * dy);
}

void ChessPiece::SwitchRoundAction() {
  SceneSpeed::TurnPassed();
  GameManager::RoundSwitched.Raise();
}

void ChessPiece::SetRighLayer() {
  // Figures lower on the screen are drawn in front: y 1.0 gives 90 and y 3.5 gives 65. The cast
  // drops fractions, so figures less than 0.1 apart in height may share an order.
  if (SpriteRenderer* r = _Rendi())
    r->SetSortingOrder(100 - static_cast<int>(transform()->Position().y * 10.0f));
}

// ---------------------------------------------------------------- scenes

Sequence ChessPiece::CharacterWalks(Vec2 newPosition, Callback finishedAnimation) {
  Trigger("Walk");
  if (_soundManager) _soundManager->PlaySound_Loop(PieceSounds::Walk);
  // The walk turns the figure towards its target, so its earlier facing is kept and put back on
  // arrival.
  bool rememberedFlip = Flip();
  FaceTowards(newPosition.x);
  for (;;) {
    Vec3 p = transform()->Position();
    if (Arrived(p, newPosition)) {
      // Lands on the exact target, so that no remainder of the last step adds up over several
      // moves.
      transform()->SetPosition({newPosition.x, newPosition.y, 0});
      break;
    }
    // At speed 2, a step factor of 1 and a frame of 0.02 seconds, the step is 0.04 units.
    transform()->SetPosition(StepEachAxis(p, newPosition, MoveSpeed * SceneSpeed::StepFactor() * Time::DeltaTime()));
    // The drawing order depends on the height, so it is renewed after every step.
    SetRighLayer();
    co_await EndOfFrame();
  }
  PlayIdleInStep();
  if (_soundManager) _soundManager->StopSound();
  SetFlip(rememberedFlip);
  // The walks inside an attack and the victim's sidestep pass no callback; otherwise one move
  // would end the turn more than once.
  if (finishedAnimation) finishedAnimation();
  co_await NextFrame();
}

Sequence ChessPiece::CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation) {
  // Each part is awaited, so the approach, the strike and the final walk onto the victim's square
  // run strictly in turn, and the callback comes after the last.
  co_await CharacterWalks(AttackSpot(PieceColor(), attackPosition));
  co_await SceneWait(0.5);
  co_await PlayAttackAnimation();
  co_await SceneWait(0.5);
  co_await CharacterWalks(attackPosition);
  if (finishedAnimation) finishedAnimation();
}

Sequence ChessPiece::PlayAttackAnimation() {
  Trigger("Attack");
  co_await SceneWait(0.3);
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Attack);
  co_await SceneWait(0.3);
  // The victim is looked up only after the waits, as it may be gone by then. Awaiting its routine
  // holds the attacker through the recoil and up to the start of the death, but not until the
  // removal.
  if (ChessPiece* enemy = _enemyChar.get()) co_await enemy->GetHitRoutine();
}

Sequence ChessPiece::GetHitRoutine() {
  Trigger("GetHit");
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::GetHit);
  if (SpriteRenderer* r = _Rendi()) r->SetColor({255, 0, 0, 255});
  // Pushes the figure backwards, against its facing: a flipped one at x 4.5 recoils to 4.8, an
  // unflipped one at 3.5 to 3.2.
  float targetX = transform()->Position().x + (Flip() ? 0.3f : -0.3f);
  for (;;) {
    Vec3 p = transform()->Position();
    if (SamePlace(p.x, targetX)) break;
    p.x = mathf::MoveTowards(p.x, targetX, MoveSpeed * SceneSpeed::StepFactor() * Time::DeltaTime());
    p.z = 0;
    transform()->SetPosition(p);
    co_await EndOfFrame();
  }
  // White is the neutral tint and gives the sprite its own colours back.
  if (SpriteRenderer* r = _Rendi()) r->SetColor({255, 255, 255, 255});
  co_await SceneWait(0.5);
  Trigger("Die");
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Die);
  // Started, not awaited, so the attacker can walk on while the fallen figure stays for its last
  // wait.
  StartSequence(RemoveRoutine());
}

void ChessPiece::GetHit() { StartSequence(GetHitRoutine()); }

Sequence ChessPiece::RemoveRoutine() {
  co_await SceneWait(1.5);
  RemoveThisCharacter();
}

void ChessPiece::RemoveThisCharacter() { Destroy(gameObject()); }

}  // namespace rb
