// Input: presses on colliders (topmost wins, the interface first), clicks, keys, axes and
// the kinematic body.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace rb {
namespace {

// Counts what reaches one object.
class Probe : public Behaviour, public PointerHandler {
 public:
  int presses = 0, releases = 0, clicks = 0, enters = 0, exits = 0;
  bool destroyOnPress = false, throwOnPress = false;
  // Counts before anything else, so a press that destroys the object or throws still shows in
  // `presses`.
  void OnPointerPress() override {
    ++presses;
    if (destroyOnPress) Destroy(gameObject());
    if (throwOnPress) throw std::runtime_error("a faulty handler");
  }
  void OnPointerRelease() override { ++releases; }
  void OnPointerClick() override { ++clicks; }
  void OnPointerEnter() override { ++enters; }
  void OnPointerExit() override { ++exits; }
};

struct World {
  FrameDriver driver;
  // Needs the driver's runtime, so it must be declared after the driver. Members are destroyed in
  // reverse order, which also ends the input system first.
  InputSystem input{&driver.runtime()};
  World() {
    Screen::SetSize(1280, 720);
    GameObject::Create("camera")->AddComponent<Camera>([](Camera& c) { c.SetOrthographicSize(5); });
  }
  // Builds an object that can be pressed. Sorting layer and order belong to the renderer, so
  // without one both arguments are ignored and the collider is bare.
  Probe* Thing(const std::string& name, Vec3 at, const char* layer, int order, bool withRenderer = true) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    if (withRenderer)
      go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
        r.SetSortingLayerName(layer);
        r.SetSortingOrder(order);
      });
    go->AddComponent<BoxCollider2D>();
    return go->AddComponent<Probe>();
  }
  // Input is queued and takes effect with the next frame, so the step belongs to the tap. Tests
  // that want several events in one frame call `input` directly.
  void TapWorld(Vec3 at) {
    input.TapWorld(at);
    driver.Step();
  }
};

TEST(PointerOnColliders, TheTopmostBySortingGetsThePress) {
  // The layer decides before the order: Effects at -10 beats Characters at 50. The order counts
  // only within one layer, where 5 beats 2.
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    bool aWins;
  } cases[] = {{"Characters", 1, "Characters", 2, false},
               {"Characters", 5, "Characters", 2, true},
               {"Effects", -10, "Characters", 50, true},
               {"Board", 0, "Tiles", 0, false},
               {"Default", 0, "Default", 0, false}};  // a tie: the one enabled later
  for (auto& c : cases) {
    World w;
    Probe* a = w.Thing("a", {0, 0, 0}, c.layerA, c.orderA);
    Probe* b = w.Thing("b", {0.4f, 0, 0}, c.layerB, c.orderB);
    // The boxes are centred 0.4 apart and the tap falls halfway between, inside both, so sorting
    // alone decides.
    w.TapWorld({0.2f, 0, 0});
    EXPECT_EQ(a->presses, c.aWins ? 1 : 0) << c.layerA << c.orderA << " vs " << c.layerB << c.orderB;
    EXPECT_EQ(b->presses, c.aWins ? 0 : 1);
  }
}

TEST(PointerOnColliders, BareCollidersAreBehindAndDisabledOnesAreSkipped) {
  World w;
  Probe* bare = w.Thing("bare", {0, 0, 0}, "", 0, false);
  // Even order -100 is in front of a collider without a renderer.
  Probe* tile = w.Thing("tile", {0, 0, 0}, "Board", -100);
  w.TapWorld({0, 0, 0});
  EXPECT_EQ(tile->presses, 1);
  EXPECT_EQ(bare->presses, 0);
  tile->GetComponent<BoxCollider2D>()->SetEnabled(false);
  w.TapWorld({0, 0, 0});
  EXPECT_EQ(bare->presses, 1);
  w.TapWorld({3, 3, 0});  // nothing there
  // The sum is still the two earlier presses, so the tap on empty ground reached neither object.
  EXPECT_EQ(bare->presses + tile->presses, 2);
}

TEST(PointerOnColliders, ScaledAndTurnedBoxes) {
  World w;
  Probe* p = w.Thing("p", {1, 1, 0}, "Default", 0);
  auto* box = p->GetComponent<BoxCollider2D>();
  box->SetSize({2, 0.5f});
  // The offset moves the centre to (1.5, 1). With size 2 by 0.5 the box covers x from 0.5 to 2.5
  // and y from 0.75 to 1.25, so 2.4 is inside and 2.6 outside.
  box->SetOffset({0.5f, 0});
  struct Case {
    Vec2 at;
    bool inside;
  } cases[] = {{{2.4f, 1}, true}, {{2.6f, 1}, false}, {{0.6f, 1.2f}, true}, {{1, 1.3f}, false}};
  for (auto& c : cases) EXPECT_EQ(box->OverlapPoint(c.at), c.inside) << c.at;
  // The offset turns with the object, from (0.5, 0) to (0, 0.5), so the centre is now (1, 1.5).
  // The box covers x from 0.75 to 1.25 and y from 0.5 to 2.5.
  p->transform()->SetLocalRotation(90);  // now 0.5 wide, 2 tall, shifted up
  EXPECT_TRUE(box->OverlapPoint({1, 2.4f}));
  EXPECT_FALSE(box->OverlapPoint({2.4f, 1}));
}

TEST(PointerOnColliders, ReleaseAndClickFollowThePress) {
  World w;
  Probe* a = w.Thing("a", {0, 0, 0}, "Default", 0);
  Probe* b = w.Thing("b", {3, 0, 0}, "Default", 0);
  auto* cam = Camera::Main();
  w.input.PressPointer(cam->WorldToScreenPoint({0, 0, 0}));
  w.driver.Step();
  EXPECT_EQ(a->presses, 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  w.input.ReleasePointer(cam->WorldToScreenPoint({3, 0, 0}));  // released over another collider
  w.driver.Step();
  // The release goes to the object that took the press, wherever the pointer is by then. A click
  // also needs the release to be over that same object, and the other collider hears nothing.
  EXPECT_EQ(a->releases, 1);
  EXPECT_EQ(a->clicks, 0);
  EXPECT_EQ(b->releases + b->clicks + b->presses, 0);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  w.TapWorld({0, 0, 0});
  EXPECT_EQ(a->clicks, 1);
  w.driver.Step();
  // The button-up state lasts one frame: the tap set it, and the extra step clears it.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST(PointerOnColliders, HoverEntersAndExits) {
  World w;
  Probe* a = w.Thing("a", {0, 0, 0}, "Default", 0);
  auto* cam = Camera::Main();
  w.input.MovePointer(cam->WorldToScreenPoint({0.1f, 0, 0}));
  // Three frames with a resting pointer must give one enter, not one per frame.
  w.driver.StepFrames(3);
  EXPECT_EQ(a->enters, 1);
  w.input.MovePointer(cam->WorldToScreenPoint({2, 0, 0}));
  w.driver.Step();
  EXPECT_EQ(a->exits, 1);
}

TEST(PointerOnColliders, AnObjectDestroyedByItsPressIsSafe) {
  World w;
  Probe* a = w.Thing("a", {0, 0, 0}, "Default", 0);
  a->destroyOnPress = true;
  // Puts the pointer over the object first, so it is hovered as well as pressed when it goes. The
  // frames after the tap would show a leftover use of either.
  w.input.MovePointer(Camera::Main()->WorldToScreenPoint({0, 0, 0}));
  w.driver.Step();
  w.TapWorld({0, 0, 0});
  w.driver.StepFrames(2);
  EXPECT_EQ(InputSystem::ColliderAt({0, 0}), nullptr);
}

// A handler that throws is logged; the frame, the other events and the next taps go on.
TEST(PointerOnColliders, AThrowingHandlerIsLoggedAndTheGameGoesOn) {
  World w;
  Probe* faulty = w.Thing("faulty", {-2, 0, 0}, "Default", 0);
  faulty->throwOnPress = true;
  Probe* fine = w.Thing("fine", {2, 0, 0}, "Default", 0);
  ScopedLogCapture log(LogLevel::Error);
  // Calls `input` directly and not the helper, which would step a frame between the two taps.
  w.input.TapWorld({-2, 0, 0});
  w.input.TapWorld({2, 0, 0});  // queued in the same frame, after the faulty one
  EXPECT_NO_THROW(w.driver.Step());
  // Exactly one press shows that the failed event is not delivered again.
  EXPECT_EQ(faulty->presses, 1);
  EXPECT_EQ(fine->presses, 1);
  EXPECT_EQ(fine->clicks, 1);
  EXPECT_EQ(log.Count("a faulty handler", LogLevel::Error), 1);
  w.TapWorld({-2, 0, 0});
  EXPECT_EQ(faulty->presses, 2) << "still reachable";
}

TEST(PointerOnColliders, TheInterfaceTakesPressesFirst) {
  World w;
  // The highest sorting used in these tests, to show that the interface wins regardless of layer
  // and order.
  Probe* tile = w.Thing("tile", {0, 0, 0}, "Foreground", 1000);
  GameObject* canvas = GameObject::Create("canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("panel", canvas->transform());
  auto* rect = panel->AddComponent<RectTransform>([](RectTransform& r) { r.sizeDelta = {200, 200}; });
  auto* img = panel->AddComponent<Image>();
  w.driver.Step();
  w.TapWorld({0, 0, 0});  // the screen centre, under the panel
  EXPECT_EQ(tile->presses, 0);
  img->raycastTarget = false;  // decoration does not block
  w.TapWorld({0, 0, 0});
  EXPECT_EQ(tile->presses, 1);
  img->raycastTarget = true;
  // The image itself accepts presses again, so only the group on the same object lets this tap
  // through to the tile.
  panel->AddComponent<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
  w.TapWorld({0, 0, 0});
  EXPECT_EQ(tile->presses, 2);
  (void)rect;
}

TEST(Keys, DownHeldAndUpOverFrames) {
  World w;
  w.input.PressKey(Key::Tab);
  w.driver.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
  EXPECT_TRUE(Input::GetKey(Key::Tab));
  EXPECT_TRUE(Input::AnyKeyDown());
  // Down is true only in the frame of the press, while held stays true until the release.
  w.driver.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Tab));
  EXPECT_TRUE(Input::GetKey(Key::Tab));
  w.input.ReleaseKey(Key::Tab);
  w.driver.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::Tab));
  EXPECT_FALSE(Input::GetKey(Key::Tab));
  // A press and release within one frame still counts as pressed once.
  w.input.PressKey(Key::Space);
  w.input.ReleaseKey(Key::Space);
  w.driver.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  w.input.TypeText("é");
  w.driver.Step();
  EXPECT_EQ(Input::InputString(), "é");
  // Typed text also lasts a single frame. Without clearing, a reader would take the same letter
  // again.
  w.driver.Step();
  EXPECT_EQ(Input::InputString(), "");
}

TEST(Keys, RawAxes) {
  // Each axis is -1, 0 or 1. Opposite keys cancel, even across arrows and letters, and two keys
  // for the same direction do not add up to -2.
  struct Case {
    std::vector<Key> held;
    float horizontal, vertical;
  } cases[] = {{{}, 0, 0},
               {{Key::RightArrow}, 1, 0},
               {{Key::A}, -1, 0},
               {{Key::LeftArrow, Key::D}, 0, 0},
               {{Key::W, Key::RightArrow}, 1, 1},
               {{Key::DownArrow, Key::S}, 0, -1}};
  for (auto& c : cases) {
    // A new world for each case, so keys held in one do not carry over into the next.
    World w;
    for (Key k : c.held) w.input.PressKey(k);
    w.driver.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
  }
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);  // no input system: nothing held
}

TEST(Body, KinematicMovesAtOnceAndWithVelocityPerFixedStep) {
  FrameDriver driver(0.1);
  GameObject* go = GameObject::Create("walker");
  go->transform()->SetPosition({0, 0, 3});
  auto* body = go->AddComponent<Rigidbody2D>();
  // The move shows without a frame being stepped. It takes only x and y, so the depth of 3 must
  // survive.
  body->MovePosition({1, 2});
  EXPECT_EQ(go->transform()->Position(), (Vec3{1, 2, 3}));
  body->SetVelocity({5, 0});
  driver.Step();  // 0.1 s = five fixed steps of 0.02 s
  // Velocity 5 for 0.02 s moves 0.1 per fixed step, and five steps take x from 1 to 1.5. The
  // tolerance allows for rounding in the repeated addition.
  EXPECT_NEAR(body->Position().x, 1.5f, 1e-4);
  EXPECT_NEAR(body->Position().y, 2, 1e-4);
}

}  // namespace
}  // namespace rb
