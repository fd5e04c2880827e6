/*
 * Moves a figure frame by frame to a point and, for wandering figures, strings one walk after
 * another. MoveTowards picks the facing and starts Walk, which raises StartsMoving, steps until
 * arrival and raises StopssMoving. The figure's own handlers turn these events into animator
 * triggers, while MoveRandomInSquare answers the stop event with a pause and a new target, so one
 * push from Start keeps the loop going.
 */
#include "overworld/Wandering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace rb {
namespace {

// Never overshoots: from 0 to 1 with steps of 0.4 the values are 0.4, 0.8 and then exactly 1.
float StepTowards(float from, float to, float maxStep) {
  if (std::fabs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

// --- MoveableObject ---

void MoveableObject::Awake() {
  _anim = GetComponentInChildren<Animator>(true);
  _rendi = GetComponentInChildren<SpriteRenderer>(true);
  StartsMoving.Add(this, &MoveableObject::HandleStart);
  StopssMoving.Add(this, &MoveableObject::HandleStop);
}

void MoveableObject::OnDestroy() { StartsMoving.Clear(); }

void MoveableObject::MoveTowards(Vec2 p) {
  LogAndPassOn("MoveableObject.MoveTowards", [&] {
    Vec3 here = transform()->Position();
    // Any difference in x decides the facing, however small, and a target at the same point keeps
    // the old one. This must be settled before Walk starts, because HandleStart reads _direction.
    if (p.x < here.x)
      _direction = LookingDirections::Left;
    else if (p.x > here.x)
      _direction = LookingDirections::Right;
    else if (p.y < here.y)
      _direction = LookingDirections::Bottom;
    else if (p.y > here.y)
      _direction = LookingDirections::Top;
    // One walk at a time: a new target replaces the old one.
    StartSequence(Walk(p, ++_walkNumber));
  });
}

Sequence MoveableObject::Walk(Vec2 target, int walkNumber) {
  // Raised even for a target already within kArrivalDistance; StopssMoving then follows with no
  // frame in between.
  StartsMoving.Raise();
  auto distance = [&] {
    Vec3 here = transform()->Position();
    return std::hypot(target.x - here.x, target.y - here.y);
  };
  while (distance() > kArrivalDistance) {
    Vec3 here = transform()->Position();
    float step = MoveSpeed * Time::DeltaTime();
    // Each axis steps on its own, so a figure goes diagonally until one axis arrives and then
    // straight along the other. The z position is set to 0.
    transform()->SetPosition({StepTowards(here.x, target.x, step), StepTowards(here.y, target.y, step), 0});
    co_await EndOfFrame();
    // A newer MoveTowards has raised _walkNumber. The old walk leaves without StopssMoving, which
    // would otherwise set the idle trigger and schedule another random target during the new walk.
    if (walkNumber != _walkNumber) co_return;
  }
  StopssMoving.Raise();
}

void MoveableObject::HandleStart() {
  if (!_anim) return;
  if (_rendi) {
    if (_direction == LookingDirections::Left) _rendi->SetFlipX(true);
    if (_direction == LookingDirections::Right) _rendi->SetFlipX(false);
  }
  _anim->SetInteger("LookingDirection", static_cast<int>(_direction));
  _anim->SetTrigger("Move");
}

void MoveableObject::HandleStop() {
  if (_anim) _anim->SetTrigger("Idle");
}

// --- MoveRandomInSquare ---

void MoveRandomInSquare::Awake() {
  bool first = true;
  for (const Ref<Transform>& post : BorderPosts) {
    if (!post) continue;
    Vec3 p = post->Position();
    // The first post seeds all four bounds. Starting from the zero defaults, posts at x 5 and 8
    // would span 0 to 8 instead of 5 to 8.
    if (first) {
      _minX = _maxX = p.x;
      _minY = _maxY = p.y;
      first = false;
    }
    _minX = std::min(_minX, p.x);
    _maxX = std::max(_maxX, p.x);
    _minY = std::min(_minY, p.y);
    _maxY = std::max(_maxY, p.y);
  }
  _objectToMove = GetComponent<MoveableObject>();
  if (_objectToMove) _objectToMove->StopssMoving.Add(this, &MoveRandomInSquare::SetRandomPosition);
}

void MoveRandomInSquare::Start() { SetRandomPosition(); }

void MoveRandomInSquare::OnDestroy() {
  if (_objectToMove) _objectToMove->StopssMoving.Remove(this, &MoveRandomInSquare::SetRandomPosition);
}

void MoveRandomInSquare::SetRandomPosition() { StartSequence(PauseAndWalk()); }

Sequence MoveRandomInSquare::PauseAndWalk() {
  float pause = Random::Range(WaitTimeMin, WaitTimeMax);
  // Used up by the first call, so only the first walk skips its pause.
  if (StartWithWalking) {
    StartWithWalking = false;
  } else {
    // Always at least until the next frame, so a figure that is already at its target cannot
    // start its next walk inside the same frame over and over.
    co_await Wait(pause);
  }
  if (_objectToMove)
    _objectToMove->MoveTowards({Random::Range(_minX, _maxX), Random::Range(_minY, _maxY)});
}

}  // namespace rb
