/*
 * Plays the moves and captures of the queen, the knights and the bishop as sequences of triggers,
 * sounds and scene waits. A move is reported through GameManager::MoveWasDone before its scene
 * starts, and the callback handed to the sequence passes the turn once the scene is over. The
 * capture scenes take their victim from _enemyChar, which must be set before they start.
 */
#include "characters/Pieces.h"

#include "characters/SceneSpeed.h"
#include "audio/PieceSoundManager.h"
#include "characters/Effects.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace rb {

PieceModelPtr Queen::SetMyPiece() {
  return std::make_shared<QueenModel>(MyTile()->NumberOnBoard, PieceColor());
}

// ---------------------------------------------------------------- knight

PieceModelPtr Knight::SetMyPiece() {
  return std::make_shared<KnightModel>(MyTile()->NumberOnBoard, PieceColor());
}

void Knight::MoveToPosition(Vec2 newPosition) {
  LogAndPassOn("Knight.MoveToPosition", [&] {
    Tile* target = nullptr;
    for (Tile* t : BoardScript()->Tiles()) {
      Vec3 p = t->transform()->Position();
      // The comparison is exact, so newPosition has to be a tile's own position. Without a match
      // no move is reported and no scene starts.
      if (p.x == newPosition.x && p.y == newPosition.y) {
        target = t;
        break;
      }
    }
    if (!target) return;
    GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, target->NumberOnBoard, SpecialMoves::None, -1);
    // The old square is released only after the report has read it. The new one is taken below
    // without waiting for the scene, so the board is ahead of the animation.
    MyTile()->SetChar(nullptr);
    StartSequence(CharacterTeleports(newPosition, [this] { SwitchRoundAction(); }));
    target->SetChar(this);
  });
}

// The jump happens between the two animations: 1.1 s to vanish and 1.0 s to appear, 2.1 s at
// normal speed and 1.05 s at double speed.
Sequence Knight::CharacterTeleports(Vec2 newPosition, Callback finishedAnimation) {
  Trigger("TeleportFrom");
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Teleport);
  co_await SceneWait(1.1);
  transform()->SetPosition({newPosition.x, newPosition.y, 0});
  Trigger("TeleportTo");
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Teleport);
  co_await SceneWait(1.0);
  PlayIdleInStep();
  co_await NextFrame();
  if (finishedAnimation) finishedAnimation();
}

Sequence Knight::PlayAttackAnimation() {
  Trigger("Attack");
  co_await SceneWait(0.3);
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Attack);
}

Sequence Knight::CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation) {
  co_await Knight::PlayAttackAnimation();
  Ref<GameObject> spell;
  if (Spell) {
    GameObject* made = Instantiate(Spell, Vec3{attackPosition.x, attackPosition.y, 0});
    spell = made;
    // Inside this class the plain name Spell means the template member, so the component type
    // needs its namespace.
    if (auto* s = made->GetComponent<rb::Spell>()) s->AttackEnemy(_enemyChar.get());
  } else {
    Log::Error("{}: the knight has no spell to cast", gameObject()->name());
  }
  co_await SceneWait(0.5);
  // The callback travels on into the teleport, so the turn passes when the knight has landed, and
  // the spell object is removed after that.
  co_await CharacterTeleports(attackPosition, std::move(finishedAnimation));
  if (spell) Destroy(spell.get());
}

Sequence Knight_Melee::PlayAttackAnimation() { return ChessPiece::PlayAttackAnimation(); }

Sequence Knight_Melee::CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation) {
  // No callback here: the knight first appears beside the victim, and the scene ends only after
  // the blow and the walk onto the square.
  co_await CharacterTeleports(AttackSpot(PieceColor(), attackPosition));
  co_await SceneWait(0.5);
  co_await Knight_Melee::PlayAttackAnimation();
  co_await SceneWait(0.5);
  co_await CharacterWalks(attackPosition);
  if (finishedAnimation) finishedAnimation();
}

// ---------------------------------------------------------------- bishop

PieceModelPtr Bishop::SetMyPiece() {
  return std::make_shared<BishopModel>(MyTile()->NumberOnBoard, PieceColor());
}

void Bishop::AttackPiece(Vec2 newPosition, ChessPiece* character) {
  LogAndPassOn("Bishop.AttackPiece", [&] {
    _enemyChar = character;
    Tile* target = BoardScript()->GetFieldCondition(newPosition);
    GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, target->NumberOnBoard, SpecialMoves::None, -1);
    StartSequence(CharacterAttacks(newPosition, [this] { SwitchRoundAction(); }));
  });
}

Sequence Bishop::CharacterAttacks(Vec2 attackPosition, Callback animationFinishedAction) {
  // The bishop turns to its victim for the shot only; its former facing returns before the walk.
  bool rememberedFlip = Flip();
  FaceTowards(attackPosition.x);
  Trigger("Attack");
  Vec3 own = transform()->Position();
  if (Arrow) {
    GameObject* arrow = Instantiate(Arrow, Vec3{own.x, own.y, 0});
    if (auto* a = arrow->GetComponent<ShootArrow>()) a->ShootMe(_enemyChar.get());
  } else {
    Log::Error("{}: the bishop has no arrow to shoot", gameObject()->name());
  }
  if (_soundManager) _soundManager->PlaySound_Once(PieceSounds::Attack);
  // A fixed pause, not a wait for the arrow to arrive.
  co_await SceneWait(0.5);
  SetFlip(rememberedFlip);
  co_await CharacterWalks(attackPosition);
  if (animationFinishedAction) animationFinishedAction();
}

}  // namespace rb
