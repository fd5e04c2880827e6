// The animator's state machine, clips of frames and keyframes, and controller content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Clips of 1 s (Idle loops; Attack, GetHit, Die do not) and a controller like a character's.
const char* kContent = R"({
  "clips": {
    "Idle": {"length": 1, "loop": true, "tracks": [{"property": "alpha", "keys": [[0, 1]]}]},
    "Attack": {"length": 1, "loop": false, "tracks": [{"property": "alpha", "keys": [[0, 0.5]]}]},
    "GetHit": {"length": 0.5, "loop": false, "tracks": [{"property": "alpha", "keys": [[0, 0.25]]}]},
    "Die": {"length": 1, "loop": false, "tracks": [{"property": "alpha", "keys": [[0, 1], [1, 0]]}]},
    "Run": {"length": 1, "loop": true, "tracks": [{"property": "alpha", "keys": [[0, 0.9]]}]}
  },
  "controllers": {
    "Character": {
      "parameters": {"Attack": "trigger", "GetHit": "trigger", "Die": "trigger",
                     "speed": "float", "orientation": {"type": "int", "default": 4}, "Dead": "bool"},
      "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack"},
                 {"name": "GetHit", "clip": "GetHit"}, {"name": "Die", "clip": "Die"},
                 {"name": "Run", "clip": "Run"}],
      "transitions": [
        {"from": "Any", "to": "Die", "when": ["Die"], "toSelf": false},
        {"from": "Any", "to": "Attack", "when": ["Attack"]},
        {"from": "Any", "to": "GetHit", "when": ["GetHit"]},
        {"from": "Attack", "to": "Idle", "exitTime": 1},
        {"from": "GetHit", "to": "Idle", "exitTime": 1},
        {"from": "Idle", "to": "Run", "when": [["speed", ">", 0.1], "!Dead"]},
        {"from": "Run", "to": "Idle", "when": [["speed", "<", 0.1]]},
        {"from": "Idle", "to": "Attack", "when": [["orientation", "==", 2]]}
      ]
    }
  }
})";

// One library serves every Actor here and the bad-controller cases. The lambda runs on the first
// call only, takes the content through a real file and LoadFile, and the object is never deleted,
// so pointers into it stay good until the process ends.
AnimationLibrary& Content() {
  static AnimationLibrary* lib = [] {
    auto* l = new AnimationLibrary();
    auto file = rb::testing::MakeScratchDir("anim") / "content.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the same path.
    std::ofstream(file) << kContent;
    l->LoadFile(file);
    return l;
  }();
  return *lib;
}

// A game object with a sprite and an animator, stepped by hand. The driver comes first because
// members are built in order and the objects need it. A step is 0.1 s, so one step moves a 1 s
// clip on by 0.1 of its normalised time.
struct Actor {
  FrameDriver driver{0.1};
  GameObject* go = GameObject::Create("actor");
  SpriteRenderer* rendi = go->AddComponent<SpriteRenderer>();
  // The controller is handed over while the component is being added, which is why the state
  // already reads Idle before the first step.
  Animator* anim = go->AddComponent<Animator>([](Animator& a) { a.SetController(Content().Controller("Character")); });
  std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
  // The value is not wrapped at 1: 3.25 means three whole passes and a quarter of the fourth.
  float Normalized() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST(AnimatorStates, TriggersEnterTheirStateAndExitTimeReturnsToTheDefault) {
  Actor a;
  EXPECT_EQ(a.State(), "Idle");
  // A trigger is only noted here. The step after it looks at the transitions, moves to Attack at
  // time 0 and clears the trigger.
  a.anim->SetTrigger("Attack");
  EXPECT_EQ(a.State(), "Idle");  // taken up by the next step
  a.driver.Step();
  EXPECT_EQ(a.State(), "Attack");
  EXPECT_FLOAT_EQ(a.rendi->GetColor().a, 0.5f);  // the state's clip is applied at once
  EXPECT_FALSE(a.anim->IsTriggerSet("Attack"));  // consumed
  // The step that entered Attack left its time at 0, so nine more give 0.9, one step short of the
  // exit time of 1.
  a.driver.StepFrames(9);
  EXPECT_EQ(a.State(), "Attack");
  EXPECT_NEAR(a.Normalized(), 0.9f, 1e-4);
  a.driver.Step();
  EXPECT_EQ(a.State(), "Idle");
  // Idle has a constant alpha key of 1, which overwrites the 0.5 that Attack left on the sprite.
  EXPECT_FLOAT_EQ(a.rendi->GetColor().a, 1);
}

TEST(AnimatorStates, TwoTriggersInOneFrameFireInTransitionOrderAndTheOtherWaits) {
  Actor a;
  // GetHit is set first on purpose: the order of the calls must not matter, only the order of the
  // transitions in the controller.
  a.anim->SetTrigger("GetHit");
  a.anim->SetTrigger("Attack");  // listed first among the transitions
  a.driver.Step();
  EXPECT_EQ(a.State(), "Attack");
  EXPECT_TRUE(a.anim->IsTriggerSet("GetHit"));
  // One transition was taken in the step before. The waiting trigger now cuts Attack short,
  // because a transition from Any does not wait for an exit time.
  a.driver.Step();
  EXPECT_EQ(a.State(), "GetHit");
  EXPECT_FALSE(a.anim->IsTriggerSet("GetHit"));
  // GetHit lasts 0.5 s, so five steps of 0.1 s bring it to its exit time.
  a.driver.StepFrames(5);
  EXPECT_EQ(a.State(), "Idle");
}

TEST(AnimatorStates, ResetTriggerAndNoRestartOfADyingState) {
  Actor a;
  a.anim->SetTrigger("Attack");
  // The reset comes before any step has looked at the trigger, so the transition to Attack never
  // sees it.
  a.anim->ResetTrigger("Attack");
  a.driver.Step();
  EXPECT_EQ(a.State(), "Idle");
  a.anim->SetTrigger("Die");
  a.driver.StepFrames(5);
  EXPECT_EQ(a.State(), "Die");
  a.anim->SetTrigger("Die");  // not to itself: the death plays on
  a.driver.Step();
  EXPECT_EQ(a.State(), "Die");
  EXPECT_NEAR(a.Normalized(), 0.5f, 1e-4);  // entered at 0 in the first of the six steps
  // The alpha keys run in a straight line from 1 at 0 s to 0 at 1 s, so half-way through the clip
  // the sprite is half faded. A restart would have put it back to 1.
  EXPECT_NEAR(a.rendi->GetColor().a, 0.5f, 1e-4);
  a.driver.StepFrames(10);  // a state without a way out holds its last pose
  EXPECT_EQ(a.State(), "Die");
  EXPECT_NEAR(a.rendi->GetColor().a, 0.0f, 1e-4);
  EXPECT_GT(a.Normalized(), 1.5f);
}

TEST(AnimatorStates, NumberConditions) {
  // SetFloat writes float and int parameters alike. The speed of 0.1 sits right on the threshold,
  // and since the condition is a strict "greater than", the state stays Idle.
  struct Case {
    const char* param;
    float value;
    bool isBool;
    const char* expected;
  } cases[] = {{"speed", 0.5f, false, "Run"},   {"speed", 0.1f, false, "Idle"}, {"orientation", 2, false, "Attack"},
               {"orientation", 2.9f, false, "Attack"},  // an int parameter keeps the whole part
               {"orientation", 0, false, "Idle"}};
  for (auto& c : cases) {
    // A fresh actor for each case keeps a parameter or state of the case before from deciding this
    // one.
    Actor a;
    a.anim->SetFloat(c.param, c.value);
    a.driver.Step();
    EXPECT_EQ(a.State(), c.expected) << c.param << " = " << c.value;
  }
  Actor a;
  EXPECT_EQ(a.anim->GetInteger("orientation"), 4);  // the default
  // The way from Idle to Run lists two conditions, and both must hold: speed above 0.1 and Dead
  // false.
  a.anim->SetBool("Dead", true);
  a.anim->SetFloat("speed", 1);
  a.driver.Step();
  EXPECT_EQ(a.State(), "Idle");  // "!Dead" holds it back
  // Speed is not set again. Unlike a trigger, a number keeps its value after a step has looked at
  // it, so clearing Dead is enough to start the run.
  a.anim->SetBool("Dead", false);
  a.driver.Step();
  EXPECT_EQ(a.State(), "Run");
  a.anim->SetFloat("speed", 0);
  a.driver.Step();
  EXPECT_EQ(a.State(), "Idle");
}

TEST(AnimatorStates, PlayAtANormalisedTimeAndTheTimeKeepsGrowing) {
  Actor a;
  // Play changes the state at once, with no step in between, and its last argument is the
  // normalised time to start at. A layer of -1 is accepted as well as 0.
  a.anim->Play("Idle", -1, 0.25f);
  EXPECT_EQ(a.State(), "Idle");
  EXPECT_FLOAT_EQ(a.Normalized(), 0.25f);
  // Thirty steps are 3 s, three passes of the 1 s clip, on top of the quarter it started with.
  a.driver.StepFrames(30);
  EXPECT_NEAR(a.Normalized(), 3.25f, 1e-3);
  a.anim->Play("Attack", 0, 0.5f);
  EXPECT_EQ(a.State(), "Attack");
  // Attack began at 0.5, so five steps reach 1.0 and the fifth one enters Idle at time 0.
  a.driver.StepFrames(5);
  EXPECT_EQ(a.State(), "Idle");  // the exit time counts from where it was started
  // At double speed a step is worth 0.2 of the clip, so five steps take Idle from 0 to 1.0.
  a.anim->speed = 2;
  a.driver.StepFrames(5);
  EXPECT_NEAR(a.Normalized(), 1.0f, 1e-3);
}

TEST(AnimatorStates, UnknownNamesAreLoggedOnceAndChangeNothing) {
  Actor a;
  ScopedLogCapture log;
  a.anim->SetTrigger("Jump");
  a.anim->SetTrigger("Jump");
  // Had this fired the trigger of the same name, the step below would have left Idle.
  a.anim->SetFloat("Attack", 1);  // a trigger is not a number
  a.anim->Play("Fly");
  a.driver.Step();
  EXPECT_EQ(a.State(), "Idle");
  EXPECT_EQ(log.Count("Jump", LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("Fly", LogLevel::Warning), 1);
  // Without a controller every call is a no-op.
  auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
  bare->SetTrigger("Attack");
  bare->Play("Idle");
  EXPECT_EQ(bare->GetCurrentAnimatorStateInfo().name, "");
}

TEST(AnimatorContent, BadControllersNameTheEntry) {
  // Each controller is wrong in one way, and mentions is a piece of the message it must give. A
  // bare name as a condition suits a trigger or a bool, so the int "n" does not fit; a transition
  // with neither a condition nor an exit time is refused too.
  struct Case {
    const char* controller;
    const char* mentions;
  } cases[] = {
      {R"({"states": [{"name": "A", "clip": "Nope"}]})", "unknown clip \"Nope\""},
      {R"({"states": []})", "needs states"},
      {R"({"defaultState": "B", "states": [{"name": "A", "clip": "Idle"}]})", "default state \"B\""},
      {R"({"states": [{"name": "A", "clip": "Idle"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
       "unknown state \"Z\""},
      {R"({"parameters": {"n": "int"}, "states": [{"name": "A", "clip": "Idle"}],
           "transitions": [{"from": "Any", "to": "A", "when": ["n"]}]})", "does not fit"},
      {R"({"states": [{"name": "A", "clip": "Idle"}], "transitions": [{"from": "Any", "to": "A", "when": ["x"]}]})",
       "unknown parameter \"x\""},
      {R"({"states": [{"name": "A", "clip": "Idle"}], "transitions": [{"from": "A", "to": "A"}]})",
       "needs a condition"},
      {R"({"parameters": {"t": "tick"}, "states": [{"name": "A", "clip": "Idle"}]})", "unknown type"},
  };
  for (auto& c : cases) {
    try {
      // The clip "Idle" is looked up in the shared library, so these controllers fail for their
      // own mistake and not for a missing clip. If no exception comes, the failure is recorded and
      // the loop goes on.
      Content().ParseController("Bad", nlohmann::json::parse(c.controller));
      ADD_FAILURE() << c.controller;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // The same kind of mistake met through a file: LoadFile must add the controller's name and the
  // file's path to the message.
  auto file = rb::testing::MakeScratchDir("anim-bad") / "bad.json";
  std::ofstream(file) << R"({"controllers": {"Broken": {"states": [{"name": "A", "clip": "Nope"}]}}})";
  AnimationLibrary lib;
  try {
    lib.LoadFile(file);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("controller \"Broken\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(AnimationClips, FramesFollowTheirTiming) {
  auto sprite = [](const char* n) {
    auto s = std::make_shared<Sprite>();
    s->name = n;
    return s;
  };
  AnimationClip clip;
  // The durations add up to half-open spans: a from 0 to 0.1, b from 0.1 to 0.4, c from 0.4 to
  // 0.5. A time right on a border belongs to the later frame.
  clip.frames = {{sprite("a"), 0.1f}, {sprite("b"), 0.3f}, {sprite("c"), 0.1f}};
  // Looping wraps the time by the length of 0.5: 0.55 becomes 0.05 and shows a, 1.2 becomes 0.2
  // and shows b. Without looping, times past the end stay on c and negative ones on a.
  struct Case {
    bool loop;
    float time;
    const char* frame;
  } cases[] = {{true, 0, "a"},   {true, 0.09f, "a"}, {true, 0.1f, "b"}, {true, 0.39f, "b"}, {true, 0.45f, "c"},
               {true, 0.55f, "a"}, {true, 1.2f, "b"}, {false, 0.55f, "c"}, {false, 9, "c"}, {false, -1, "a"}};
  for (auto& c : cases) {
    clip.loop = c.loop;
    EXPECT_EQ(clip.SpriteAt(c.time)->name, c.frame) << c.loop << " " << c.time;
  }
  EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
}

TEST(AnimationClips, PropertiesReachTheRightTargets) {
  FrameDriver driver;
  auto clip = AnimationLibrary::ParseClip("Panel", nlohmann::json::parse(R"({
    "loop": false,
    "tracks": [
      {"property": "position", "keys": [[0, [0, -100]], [1, [0, 0]]]},
      {"property": "alpha", "keys": [[0, 0], [1, 1]]},
      {"property": "scale", "path": "Icon", "keys": [[0, [2, 2]], [1, [1, 1]]]},
      {"property": "color", "path": "Icon", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 1]]]}]})"));
  // An interface panel: position moves its anchored position, alpha its group.
  GameObject* canvas = GameObject::Create("canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("panel", canvas->transform());
  auto* rect = panel->AddComponent<RectTransform>();
  auto* group = panel->AddComponent<CanvasGroup>();
  // The name matters: the tracks with the path "Icon" find their target by it, below the object
  // the clip is applied to.
  GameObject* icon = GameObject::Create("Icon", panel->transform());
  auto* img = icon->AddComponent<Image>();
  // Half-way between the keys each value is the mean of the two: y -100 and 0 give -50, scale 2
  // and 1 give 1.5, red and blue give half of both.
  clip->Apply(*panel, 0.5f);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -50}));
  // The position went to the rectangle's anchored position alone; the transform must not be moved
  // as well.
  EXPECT_EQ(panel->transform()->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  // The scale keys hold two numbers, so z keeps its 1.
  EXPECT_EQ(icon->transform()->LocalScale(), (Vec3{1.5f, 1.5f, 1}));
  EXPECT_EQ(img->color, (Color{0.5f, 0, 0.5f, 1}));
  // A world object: position moves its transform, alpha its sprite's tint.
  GameObject* unit = GameObject::Create("unit");
  auto* r = unit->AddComponent<SpriteRenderer>();
  // This object has no child called Icon, so two of the four tracks have no target, and Apply has
  // to get past them.
  clip->Apply(*unit, 2);  // past the end holds the last key
  EXPECT_EQ(unit->transform()->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(r->GetColor().a, 1);
  // Going back in time works because the pose is worked out from the time given, not from the call
  // before.
  clip->Apply(*unit, 0);
  EXPECT_EQ(unit->transform()->LocalPosition(), (Vec3{0, -100, 0}));
}

TEST(AnimatorContent, TheShippedControllersLoadWithTheirArt) {
  // CheckInstalled returns a message when the art is not there and nothing when it is. The skip
  // leaves the test at once, so a checkout without the art does not fail.
  if (!ArtLibrary::Get().CheckInstalled().empty()) GTEST_SKIP() << ArtLibrary::Get().CheckInstalled();
  AnimationLibrary lib;
  lib.LoadFolder(Application::DataPath() / "content" / "showcase");
  for (const char* name : {"Showcase.A.Pawn", "Showcase.B.Pawn", "Interface.Panel", "Interface.Fade"}) {
    auto ctl = lib.Controller(name);
    EXPECT_GE(ctl->states.size(), 2u) << name;
  }
  auto pawn = lib.Controller("Showcase.A.Pawn");
  // A state that exists has an index of 0 or more.
  for (const char* state : {"Idle", "Walk", "Attack", "GetHit", "Die"}) EXPECT_GE(pawn->StateIndex(state), 0) << state;
  EXPECT_EQ(lib.Clip("A.Pawn.Idle")->frames.size(), 6u);
  // Twelve times 0.06 s is 0.72 s.
  EXPECT_NEAR(lib.Clip("A.Pawn.Attack")->Length(), 12 * 0.06f, 1e-4);
}

}  // namespace
}  // namespace rb
