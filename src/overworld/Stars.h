// The star counter (solved puzzles of the world shown) and the big star (collected unlock
// points), which flies in and counts up point by point when points are gained.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class MenueState;
class Puzzle;

class StarCounter : public Behaviour {
 public:
  Ref<Text> CounterText;

  void SetCounterText();
  void OnPuzzleWasSolved(Puzzle* puzzle);
  void HandleOverWorldChanged(std::string name);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Animator> animator;
};

class BigStarScript : public Behaviour {
 public:
  Ref<GameObject> _starHolder;
  Ref<Transform> _star;
  Ref<Text> CounterText;
  Vec3 _startSizeChange{0.3f, 0.3f, 0};
  Ref<Animator> _animator;
  bool _visibleInMainMenu = true;

  static constexpr float kFlyTime = 1.0f;
  static constexpr float kPulseTime = 0.2f;  // big, then base: 0.4 s a point
  static constexpr float kHoldTime = 1.0f;

  void HandleMenuChange(MenueState* newState);
  void HandlePointChange(int pointChange);

  int Points() const { return _points; }
  bool AnimationRunning() const { return _animationRunning; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPointGain();
  void StartFly(bool in);
  Sequence FlyIn();
  Sequence FlyOut();
  Sequence PointGain();
  static bool IsMainMenu(const MenueState* state);

  Vec3 _starSizeBig{};
  Vec3 _starSizeBase{1, 1, 1};
  int _points = 0;
  bool _animationRunning = false;
  bool _isInMainMenu = false;
  SequenceHandle _fly;
};

}  // namespace rb
