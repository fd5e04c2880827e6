// Wandering figures: the facing and the path of a walk, arrival within 0.1, the pause before
// each walk, and the walking box of the border posts.
#include <gtest/gtest.h>

#include "overworld/Wandering.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {
namespace {

// The fixture builds a figure, keeps handles to its sprite and animator, and records its start and
// stop events. Each call of Figure overwrites `sprite` and `animator`, so they belong to the
// figure made last, while `events` keeps growing across figures and collects the entries of them
// all.
class Wandering : public ::testing::Test {
 protected:
  // A figure at `at` walking 1 unit a second, with an animator and a sprite.
  MoveableObject* Figure(Vec2 at) {
    GameObject* go = GameObject::Create("Figure");
    go->transform()->SetPosition({at.x, at.y, 0});
    GameObject* body = GameObject::Create("Body", go->transform());
    // The sprite and the animator sit on a child object, so the facing that MoveableObject works
    // out has to reach them across the hierarchy.
    sprite = body->AddComponent<SpriteRenderer>();
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"LookingDirection", ParameterType::Int, 0},
                              {"Move", ParameterType::Trigger, 0},
                              {"Idle", ParameterType::Trigger, 0}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.clip = std::make_shared<AnimationClip>();
    controller->states.push_back(idle);
    animator = body->AddComponent<Animator>([&](Animator& a) { a.SetController(controller); });
    auto* figure = go->AddComponent<MoveableObject>([](MoveableObject& m) { m.MoveSpeed = 1.0f; });
    // The frame number goes behind an '@', so a test can cut off the word and compare just the
    // frames of two events.
    figure->StartsMoving.Add(&listener, [this] { events.push_back("start@" + std::to_string(driver.runtime().FrameCount())); });
    figure->StopssMoving.Add(&listener, [this] { events.push_back("stop@" + std::to_string(driver.runtime().FrameCount())); });
    return figure;
  }
  Vec2 Where(MoveableObject* f) const {
    Vec3 p = f->transform()->Position();
    return {p.x, p.y};
  }

  // A frame lasts 0.1 s, so at speed 1 a figure covers 0.1 units per axis and frame. The 0.11
  // tolerances below allow for one such step.
  FrameDriver driver{0.1};
  SpriteRenderer* sprite = nullptr;
  Animator* animator = nullptr;
  struct Listener : Trackable {} listener;
  std::vector<std::string> events;
};

TEST_F(Wandering, ATargetToTheLowerLeftFacesLeftFlippedAndWalksDiagonallyThenStraight) {
  MoveableObject* f = Figure({0, 0});
  driver.Step();
  f->MoveTowards({-3, -1});
  EXPECT_EQ(f->Direction(), LookingDirections::Left);
  EXPECT_TRUE(sprite->FlipX());
  // 9 is the integer behind LookingDirections::Left; the animator parameter carries the enum value
  // itself.
  EXPECT_EQ(animator->GetInteger("LookingDirection"), 9);
  driver.RunFor(1.0);
  // Each axis moves at the full speed, so after 1 s the figure is near (-1, -1). A walk at speed 1
  // along the straight line would be near (-0.95, -0.32) instead.
  EXPECT_NEAR(Where(f).x, -1.0f, 0.11f);
  EXPECT_NEAR(Where(f).y, -1.0f, 0.11f) << "both axes at once";
  driver.RunFor(1.0);
  EXPECT_NEAR(Where(f).y, -1.0f, 1e-5f) << "y is reached: only x goes on";
  EXPECT_NEAR(Where(f).x, -2.0f, 0.11f);
  // Three units at speed 1 take about 3 s. Running 3.5 s in total leaves time for the stop event.
  driver.RunFor(1.5);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_LE(std::hypot(Where(f).x + 3, Where(f).y + 1), 0.1f + 1e-5f) << "stops within 0.1, without a snap";
}

TEST_F(Wandering, FacingFollowsTheTargetAndAStraightUpWalkKeepsTheFlip) {
  struct Case {
    Vec2 target;
    LookingDirections facing;
  };
  // Any sideways offset decides the facing before the height does: {-2, 5} faces Left although 5
  // is the larger distance. Top and Bottom appear here just for targets with x equal to the
  // figure's.
  const Case cases[] = {{{2, 0}, LookingDirections::Right}, {{0, 2}, LookingDirections::Top},
                        {{0, -2}, LookingDirections::Bottom}, {{-2, 5}, LookingDirections::Left}};
  for (const Case& c : cases) {
    MoveableObject* f = Figure({0, 0});
    // Starting from a flipped sprite makes the cases tell apart: Right has to clear the flip, Left
    // has to set it, and a vertical walk must leave it as it was.
    sprite->SetFlipX(true);
    f->MoveTowards(c.target);
    EXPECT_EQ(f->Direction(), c.facing);
    EXPECT_EQ(animator->GetInteger("LookingDirection"), static_cast<int>(c.facing));
    bool flipKept = c.facing == LookingDirections::Top || c.facing == LookingDirections::Bottom;
    EXPECT_EQ(sprite->FlipX(), flipKept || c.facing == LookingDirections::Left);
    Destroy(f->gameObject());
    driver.Step();
  }
}

TEST_F(Wandering, ATargetWithinATenthStartsAndStopsInTheSameFrameWithoutMoving) {
  MoveableObject* f = Figure({1, 1});
  driver.Step();
  // The target is about 0.07 away, inside the arrival distance of 0.1. Both events are expected
  // before another frame runs, so arrival is already checked within MoveTowards.
  f->MoveTowards({1.05f, 0.95f});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].substr(events[0].find('@')), events[1].substr(events[1].find('@')));
  EXPECT_EQ(Where(f).x, 1.0f);
  EXPECT_EQ(Where(f).y, 1.0f);
}

class WanderingInABox : public Wandering {
 protected:
  // Builds a figure at the origin that wanders between the given posts, and hands the figure back
  // through the reference parameter.
  MoveRandomInSquare* Wanderer(std::vector<Vec2> posts, bool startWithWalking, MoveableObject*& figure) {
    figure = Figure({0, 0});
    auto* w = figure->gameObject()->AddComponent<MoveRandomInSquare>([&](MoveRandomInSquare& m) {
      m.BorderPosts.clear();
      for (Vec2 p : posts) {
        GameObject* post = GameObject::Create("Post");
        post->transform()->SetPosition({p.x, p.y, 0});
        m.BorderPosts.push_back(post->transform());
      }
      // Equal bounds turn the random pause into exactly 2 s, which lets the tests time it.
      m.WaitTimeMin = 2.0f;
      m.WaitTimeMax = 2.0f;
      m.StartWithWalking = startWithWalking;
    });
    return w;
  }
};

TEST_F(WanderingInABox, WithStartWithWalkingTheFirstWalkStartsAtOnceAndLaterOnesAfterAPause) {
  MoveableObject* f = nullptr;
  // The farthest target in this box is about 0.07 from the origin, so whichever point is drawn,
  // the walk ends in the frame it starts.
  MoveRandomInSquare* w = Wanderer({{0, 0}, {0.05f, 0.05f}}, true, f);
  driver.Step();  // Start: the first walk, without a pause
  ASSERT_GE(events.size(), 2u) << "a target in a tiny box is reached at once";
  EXPECT_FALSE(w->StartWithWalking);
  std::size_t first = events.size();
  // 1.5 s is short of the 2 s pause; the further 0.7 s brings the total to 2.2 s and past it.
  driver.RunFor(1.5);
  EXPECT_EQ(events.size(), first) << "the next walk waits its pause";
  driver.RunFor(0.7);
  EXPECT_GT(events.size(), first);
}

TEST_F(WanderingInABox, TheBoxSpansThePostsAndPostsOnOnePointMakeEveryTargetThatPoint) {
  MoveableObject* f = nullptr;
  MoveRandomInSquare* w = Wanderer({{2, 1}, {-1, 4}, {0, -3}, {1, 1}}, false, f);
  // The extremes come from different posts: x runs from -1 to 2 and y from -3 to 4, giving a
  // corner at (-1, -3) and a size of 3 by 7.
  Rect box = w->WalkingArea();
  EXPECT_EQ(box.x, -1);
  EXPECT_EQ(box.y, -3);
  EXPECT_EQ(box.width, 3);
  EXPECT_EQ(box.height, 7);

  MoveableObject* g = nullptr;
  // A box of zero size still has to yield a target. The figure needs about 2 s to reach (2, 2),
  // and the later walks in the 10 s must leave it there.
  Wanderer({{2, 2}, {2, 2}, {2, 2}, {2, 2}}, true, g);
  driver.RunFor(10.0);
  EXPECT_NEAR(Where(g).x, 2.0f, 0.1f);
  EXPECT_NEAR(Where(g).y, 2.0f, 0.1f);
}

}  // namespace
}  // namespace rb
