/*
 * Start looks up the neighbouring components and launches an endless sequence that moves the
 * object a little each frame and swaps its goal after each rest. Both end points must be set
 * before Start runs.
 */
#pragma once

#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/showcase/ShowcaseLayout.h"

namespace rb::showcase {

// A skeleton that walks between two squares and rests in between.
class Walker : public Behaviour {
 public:
  Vec3 a, b;
  float speed = 1.6f;

 protected:
  void Start() override {
    anim_ = GetComponent<Animator>();
    rendi_ = GetComponent<SpriteRenderer>();
    StartSequence(Patrol());
  }

 private:
  Sequence Patrol() {
    bool toB = true;
    for (;;) {
      Vec3 target = toB ? b : a;
      if (anim_) anim_->SetTrigger("Walk");
      if (rendi_) rendi_->SetFlipX(target.x < transform()->Position().x);
      // The exact comparison ends because MoveTowards stops on the target instead of passing it.
      // Both end points need z 0, since the step below always writes 0.
      while (transform()->Position() != target) {
        Vec3 p = transform()->Position();
        float step = speed * Time::DeltaTime();
        // Each axis moves by the full step, so the shorter one finishes first and the rest of the
        // way is straight.
        transform()->SetPosition({mathf::MoveTowards(p.x, target.x, step), mathf::MoveTowards(p.y, target.y, step), 0});
        if (rendi_) rendi_->SetSortingOrder(SortOrderFor(transform()->Position().y));
        co_await EndOfFrame();
      }
      if (anim_) anim_->Play("Idle", -1, 0);
      co_await Wait(1.2);
      toB = !toB;
    }
  }
  Ref<Animator> anim_;
  Ref<SpriteRenderer> rendi_;
};

}  // namespace rb::showcase
