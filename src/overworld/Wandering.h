// Figures that walk about the landscape: a MoveableObject walks in straight steps to a target
// point, facing left, right, up or down; a MoveRandomInSquare picks random targets inside the
// box spanned by its border posts and pauses a random time between walks.
#pragma once

#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

// Clock positions.
enum class LookingDirections : int { Top = 12, Bottom = 6, Left = 9, Right = 3 };

class MoveableObject : public Behaviour {
 public:
  // The largest step per second along each axis.
  float MoveSpeed = 1.0f;
  Event<> StartsMoving;
  Event<> StopssMoving;

  // A walk ends once the figure is this close to its target (it does not snap onto it).
  static constexpr float kArrivalDistance = 0.1f;

  void MoveTowards(Vec2 newPosition);
  LookingDirections Direction() const { return _direction; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Sequence Walk(Vec2 target, int walkNumber);
  void HandleStart();
  void HandleStop();

  Ref<Animator> _anim;
  Ref<SpriteRenderer> _rendi;
  LookingDirections _direction = LookingDirections::Bottom;
  int _walkNumber = 0;
};

class MoveRandomInSquare : public Behaviour {
 public:
  std::vector<Ref<Transform>> BorderPosts = std::vector<Ref<Transform>>(4);
  float WaitTimeMin = 1.0f;
  float WaitTimeMax = 3.0f;
  bool StartWithWalking = false;

  void SetRandomPosition();
  Rect WalkingArea() const { return {_minX, _minY, _maxX - _minX, _maxY - _minY}; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Sequence PauseAndWalk();

  float _maxX = 0, _minX = 0, _maxY = 0, _minY = 0;
  Ref<MoveableObject> _objectToMove;
};

}  // namespace rb
