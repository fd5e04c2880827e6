// Cameras: conversions, the live virtual camera by priority, and blends between them.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace rb {
namespace {

// Pins down the camera maths and the choice of camera through exact numbers. The conversion tests
// set the static screen size and call the camera directly, without stepping frames. The later
// tests share a rig in which virtual cameras only hold a position, size and priority; the brain
// copies the live one onto the real camera when the driver steps. Changing a priority therefore
// changes the live camera at once, but the picture moves only after a step.
TEST(CameraConversion, WorldAndScreenRoundTrip) {
  FrameDriver driver;
  Screen::SetSize(1280, 720);
  GameObject* go = GameObject::Create("cam");
  go->transform()->SetPosition({2, -1, -10});
  auto* cam = go->AddComponent<Camera>([](Camera& c) { c.SetOrthographicSize(4); });  // 90 px per unit
  struct Case {
    Vec3 world;
    Vec2 screen;
  } cases[] = {{{2, -1, 0}, {640, 360}}, {{3, -1, 0}, {730, 360}}, {{2, 3, 0}, {640, 0}}, {{-2, -5, 0}, {280, 720}}};
  for (auto& c : cases) {
    // World y points up and screen y points down. With 90 px per unit around (2, -1), the point
    // (-2, -5) gives x = 640 - 4 * 90 = 280 and y = 360 + 4 * 90 = 720.
    Vec2 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    // Only x and y are compared, as a screen point carries no depth to bring z back from.
    Vec3 back = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
  }
  // The size fixes the visible height: a wider window shows more to the sides, a taller one
  // shows the same height larger.
  Screen::SetSize(2560, 720);
  // Still 720 / 8 = 90 px per unit, with the centre now at 1280: 1280 + 90 = 1370.
  EXPECT_NEAR(cam->WorldToScreenPoint({3, -1, 0}).x, 1370, 1e-3);
  Screen::SetSize(1280, 1440);
  // Twice the height gives 1440 / 8 = 180 px per unit: 640 + 180 = 820.
  EXPECT_NEAR(cam->WorldToScreenPoint({3, -1, 0}).x, 820, 1e-3);
  Screen::SetSize(1280, 720);
}

TEST(CameraConversion, MainCameraIsTheDeepestEnabledOne) {
  FrameDriver driver;
  auto* a = GameObject::Create("a")->AddComponent<Camera>();
  auto* b = GameObject::Create("b")->AddComponent<Camera>([](Camera& c) { c.SetDepth(2); });
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), a);
}

// Steps of 0.1 s and a blend time of 1 s make a blend ten steps long, which the step counts in the
// tests rely on. The driver is a member, so it exists before the constructor body creates any
// object.
struct Rig {
  FrameDriver driver{0.1};
  Camera* camera;
  CameraBrain* brain;
  Rig() {
    GameObject* go = GameObject::Create("main");
    camera = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>([](CameraBrain& b) { b.SetBlendTime(1.0f); });
  }
  VirtualCamera* Add(const std::string& name, int priority, Vec2 at, float size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(Vec3(at));
    // The lambda captures the arguments by reference, so it has to run before Add returns.
    return go->AddComponent<VirtualCamera>([&](VirtualCamera& v) {
      v.SetPriority(priority);
      v.SetOrthographicSize(size);
    });
  }
  Vec3 At() const { return camera->transform()->Position(); }
};

TEST(CameraSystem, TheHighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
  Rig rig;
  auto* overview = rig.Add("overview", 10, {0, 0}, 5);
  auto* level = rig.Add("level", 5, {4, 2}, 2);
  EXPECT_EQ(VirtualCamera::Live(), overview);
  level->SetPriority(11);
  EXPECT_EQ(VirtualCamera::Live(), level);
  level->SetPriority(10);  // tie: the one enabled later wins
  EXPECT_EQ(VirtualCamera::Live(), level);
  level->gameObject()->SetActive(false);
  EXPECT_EQ(VirtualCamera::Live(), overview);
  // Both priorities are still 10, so being enabled again is enough to win the tie.
  level->gameObject()->SetActive(true);
  EXPECT_EQ(VirtualCamera::Live(), level);
}

TEST(CameraSystem, FirstLiveCameraCutsThenChangesBlend) {
  Rig rig;
  rig.Add("overview", 10, {0, 0}, 5);
  auto* level = rig.Add("level", 5, {4, 2}, 3);
  // With no earlier live camera to blend from, the first step lands on the overview directly.
  rig.driver.Step();
  EXPECT_EQ(rig.At(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(rig.brain->IsBlending());
  level->SetPriority(11);
  rig.driver.Step();  // the blend starts here
  EXPECT_TRUE(rig.brain->IsBlending());
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), level);
  // The starting step shows progress 0, so five more give 5 * 0.1 = 0.5: x goes 0 to 4, y 0 to 2
  // and the size 5 to 3, each at its midpoint.
  rig.driver.StepFrames(5);  // half way: eased 0.5
  EXPECT_NEAR(rig.At().x, 2, 1e-3);
  EXPECT_NEAR(rig.At().y, 1, 1e-3);
  EXPECT_NEAR(rig.camera->OrthographicSize(), 4, 1e-3);
  rig.driver.StepFrames(5);
  EXPECT_FALSE(rig.brain->IsBlending());
  EXPECT_NEAR(rig.At().x, 4, 1e-4);
  EXPECT_NEAR(rig.camera->OrthographicSize(), 3, 1e-4);
  // The camera keeps following a live camera that moves.
  level->transform()->SetPosition({5, 2, 0});
  rig.driver.Step();
  EXPECT_NEAR(rig.At().x, 5, 1e-4);
}

TEST(CameraSystem, AnInterruptedBlendStartsFromWhereThePictureIs) {
  Rig rig;
  auto* a = rig.Add("a", 10, {0, 0}, 5);
  auto* b = rig.Add("b", 5, {10, 0}, 5);
  rig.driver.Step();
  b->SetPriority(11);
  rig.driver.Step();
  rig.driver.StepFrames(5);
  float mid = rig.At().x;
  EXPECT_NEAR(mid, 5, 1e-3);
  b->SetPriority(1);  // back to a before b was reached
  // The new blend starts at x = 5, the interrupted position; starting from b's own place would
  // jump to 10.
  rig.driver.Step();
  EXPECT_NEAR(rig.At().x, mid, 1e-3);  // no jump
  // The way back takes the full ten steps, though only half the distance is left.
  rig.driver.StepFrames(10);
  EXPECT_NEAR(rig.At().x, 0, 1e-4);
  (void)a;
}

}  // namespace
}  // namespace rb
