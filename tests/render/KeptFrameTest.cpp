// The kept frame of the accelerated renderers: only what changed is drawn again, and what shows
// is always what a whole redraw shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/ChangedArea.h"
#include "platform/render/Light2D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rb {
namespace {

DrawCommand Fill(float x, float y, float w, float h, std::uint8_t r = 255) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Fill;
  c.r = r;
  c.x = x, c.y = y, c.w = w, c.h = h;
  return c;
}

long AreaOf(const ChangedArea& a) {
  long n = 0;
  for (const PixelRect& r : a.Rects()) n += r.Area();
  return n;
}

TEST(ChangedArea, OnlyTheCallsThatDifferCount) {
  const std::vector<DrawCommand> before{Fill(0, 0, 100, 100), Fill(10, 10, 4, 4), Fill(50, 50, 8, 8)};
  struct Case {
    const char* what;
    std::vector<DrawCommand> now;
    PixelRect expected;  // the bound of what may differ
  } cases[] = {
      {"the same", before, {}},
      {"one changed in the middle", {before[0], Fill(10, 10, 4, 4, 9), before[2]}, {9, 9, 6, 6}},
      {"one moved", {before[0], Fill(20, 10, 4, 4), before[2]}, {9, 9, 16, 6}},
      {"one more", {before[0], before[1], Fill(70, 70, 2, 2), before[2]}, {69, 69, 4, 4}},
      {"the last gone", {before[0], before[1]}, {49, 49, 10, 10}},
  };
  for (const Case& c : cases) {
    ChangedArea area({0, 0, 200, 200});
    area.AddChanges(before, c.now);
    PixelRect bound;
    for (const PixelRect& r : area.Rects()) bound = Bound(bound, r);
    EXPECT_EQ(bound, c.expected) << c.what;
    EXPECT_EQ(area.Nothing(), c.expected.Empty()) << c.what;
  }
}

TEST(ChangedArea, TurnedAndClippedCallsAndMerging) {
  DrawCommand turned = Fill(40, 48, 20, 4);
  turned.kind = DrawCommand::Kind::Copy;
  turned.angle = 90;
  turned.pivotX = 10, turned.pivotY = 2;  // about its centre (50, 50): standing upright
  PixelRect b = Bounds(turned);
  EXPECT_LE(b.x, 48);
  EXPECT_GE(b.x + b.w, 52);
  EXPECT_LE(b.y, 40);
  EXPECT_GE(b.y + b.h, 60);
  EXPECT_LE(b.w, 8);
  DrawCommand clipped = Fill(0, 0, 100, 100);
  clipped.clipX = 10, clipped.clipY = 20, clipped.clipW = 5, clipped.clipH = 6;
  EXPECT_EQ(Bounds(clipped), (PixelRect{10, 20, 5, 6}));

  ChangedArea area({0, 0, 1000, 1000});
  area.Add({10, 10, 50, 50});
  area.Add({20, 20, 10, 10});    // inside the first: one rectangle
  area.Add({500, 500, 10, 10});  // far away: its own
  EXPECT_EQ(area.Rects().size(), 2u);
  EXPECT_FALSE(area.All());
  for (int i = 0; i < 30; ++i) area.Add({i * 30, 900, 10, 10});
  EXPECT_LE(area.Rects().size(), 12u);
  long parts = AreaOf(area);
  area.Add({0, 0, 900, 800});  // most of the screen: all of it
  EXPECT_TRUE(area.All());
  EXPECT_LT(parts, 1000L * 1000);
}

// Two flames' light areas overlapping in an L, a square over its corner and a far one: what is
// drawn covers every changed pixel and is about their union (overlaps drawn twice cost as much).
TEST(ChangedArea, PartsCoverTheUnionNotTheOverlaps) {
  const std::vector<PixelRect> added{{96, 96, 400, 64}, {96, 96, 64, 400}, {128, 128, 104, 104}, {904, 600, 33, 17}};
  ChangedArea area({0, 0, 1280, 720});
  for (const PixelRect& r : added) area.Add(r);
  const std::vector<PixelRect>& parts = area.Rects();
  for (const PixelRect& r : added)
    for (int y = r.y; y < r.y + r.h; y += 3)
      for (int x = r.x; x < r.x + r.w; x += 3)
        ASSERT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const PixelRect& p) { return Overlaps(p, {x, y, 1, 1}); }))
            << x << "," << y << " not redrawn";
  const long united = 400 * 64 + 64 * 336 + 72 * 72 + 33 * 17;  // the L, the square outside it, the far one
  EXPECT_LE(AreaOf(area), united + united / 20);
  EXPECT_FALSE(area.All());
}

// A scene of squares, a moving one, a flickering lamp and an ambient light, drawn by the
// accelerated offscreen renderer (Mesa's software OpenGL without a graphics card).
struct LitScene {
  FrameDriver driver;
  std::unique_ptr<SceneRenderer> renderer;
  std::vector<SpriteRenderer*> squares;
  SpriteRenderer* mover = nullptr;
  Light2D* lamp = nullptr;
  // Or on SDL's software renderer, as a window without a graphics card draws.
  explicit LitScene(bool accelerated = true)
      : renderer(accelerated ? SceneRenderer::OffscreenAccelerated(160, 120) : SceneRenderer::Offscreen(160, 120)) {
    if (!renderer) return;
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<Camera>([](Camera& c) {
      c.SetOrthographicSize(6);  // 10 px per unit
      c.SetBackgroundColor({0.1f, 0.2f, 0.3f});
    });
    GameObject::Create("ambient")->AddComponent<Light2D>([](Light2D& l) {
      l.SetKind(Light2D::Kind::Global);
      l.SetIntensity(0.5f);
    });
    GameObject* lampObject = GameObject::Create("lamp");
    lampObject->transform()->SetPosition({3, 1, 0});
    lamp = lampObject->AddComponent<Light2D>([](Light2D& l) {
      l.SetColor({1, 0.8f, 0.4f});
      l.SetInnerRadius(0.5f);
      l.SetOuterRadius(2.5f);
    });
    for (int i = 0; i < 12; ++i)
      squares.push_back(Square({0.08f * i, 0.6f, 1 - 0.08f * i}, {-6.5f + 1.1f * i, 0.4f * (i % 4) - 1, 0}, i));
    mover = Square({1, 1, 0}, {0, -4, 0}, 100);
    driver.Step();
  }
  SpriteRenderer* Square(Color color, Vec3 at, int order) {
    GameObject* go = GameObject::Create("square");
    go->transform()->SetPosition(at);
    return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.SetSprite(Sprite::FromTexture(Texture::Solid(4, 4, color), 3));
      r.SetSortingOrder(order);
    });
  }
};

void ExpectKeptFramesAsWholeRedraws(bool accelerated, const std::function<void(LitScene&, int)>& play,
                                    bool expectMended);

TEST(KeptFrame, ShowsWhatAWholeRedrawShows) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's OpenGL keeps memory of its own to the end and is unloaded before the leak check.
  __lsan::ScopedDisabler mesaKeepsItsOwn;
#endif
  LitScene s;
  if (!s.renderer) GTEST_SKIP() << "no accelerated offscreen renderer here";
  const std::size_t bytes = 160 * 120 * 4;
  bool partly = false;
  for (int frame = 0; frame < 90; ++frame) {
    s.mover->transform()->SetPosition({-6 + 0.13f * static_cast<float>(frame), -4 + 0.05f * static_cast<float>(frame), 0});
    if (frame % 7 == 0) s.lamp->SetIntensity(0.8f + 0.05f * static_cast<float>(frame % 5));
    if (frame == 30) s.squares[4]->SetColor({1, 0, 0, 1});
    if (frame == 50) s.lamp->transform()->SetPosition({-2, 0, 0});
    if (frame == 70) s.squares[11]->gameObject()->SetActive(false);
    s.renderer->DrawFrame();
    auto kept = s.renderer->Capture();
    long redrawn = s.renderer->LastStats().pixelsRedrawn;
    partly = partly || (redrawn >= 0 && redrawn < 160 * 120);
    s.renderer->RedrawWhole();
    s.renderer->DrawFrame();
    auto whole = s.renderer->Capture();
    ASSERT_TRUE(std::equal(kept->Pixels(), kept->Pixels() + bytes, whole->Pixels())) << "frame " << frame;
  }
  EXPECT_TRUE(partly) << "some frames were drawn only in part";
}

// Squares recoloured long after the kept pictures settled: the pictures are mended where the
// squares are (dropped and drawn again on the software renderer), and every frame equals a
// whole redraw of the same frame in a second run.
TEST(KeptFrame, MendedBackdropShowsWhatAWholeRedrawShows) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler mesaKeepsItsOwn;
#endif
  auto recolour = [](LitScene& s, int frame) {
    s.mover->transform()->SetPosition({-6 + 0.1f * static_cast<float>(frame), -4, 0});
    if (frame == 80) s.squares[2]->SetColor({1, 0, 0, 1});   // inside the base picture
    if (frame == 81) s.squares[9]->SetColor({0, 1, 0, 1});   // inside the top picture
    if (frame == 95) s.squares[2]->SetColor({0, 0, 1, 0.5f});
    if (frame == 96) s.squares[5]->gameObject()->transform()->SetPosition({0, 2, 0});
  };
  // A square that flickers at first keeps the base picture short; the top picture settles over
  // the rest later, and then a square under both changes (a lit square, or the next scene).
  auto lateTop = [](LitScene& s, int frame) {
    s.mover->transform()->SetPosition({-6 + 0.1f * static_cast<float>(frame), -4, 0});
    if (frame < 10) s.squares[4]->SetColor({0.1f * static_cast<float>(frame), 0, 0, 1});
    if (frame == 95) s.squares[2]->SetColor({1, 0, 0, 1});
  };
  for (bool accelerated : {true, false}) {
    SCOPED_TRACE(accelerated ? "accelerated" : "software");
    ExpectKeptFramesAsWholeRedraws(accelerated, recolour, accelerated);
    ExpectKeptFramesAsWholeRedraws(accelerated, lateTop, false);
  }
}

void ExpectKeptFramesAsWholeRedraws(bool accelerated, const std::function<void(LitScene&, int)>& play,
                                    bool expectMended) {
  constexpr int kFrames = 110;
  const std::size_t bytes = 160 * 120 * 4;
  std::vector<std::vector<std::uint8_t>> kept;
  bool mended = false;
  {
    LitScene s(accelerated);
    if (!s.renderer) return;  // no accelerated offscreen renderer here
    for (int frame = 0; frame < kFrames; ++frame) {
      play(s, frame);
      s.renderer->DrawFrame();
      mended = mended || s.renderer->LastStats().backdropMended;
      auto t = s.renderer->Capture();
      kept.emplace_back(t->Pixels(), t->Pixels() + bytes);
    }
  }
  if (expectMended) {
    EXPECT_TRUE(mended);
  }
  LitScene s(accelerated);
  ASSERT_TRUE(s.renderer);
  for (int frame = 0; frame < kFrames; ++frame) {
    play(s, frame);
    s.renderer->RedrawWhole();
    s.renderer->DrawFrame();
    auto whole = s.renderer->Capture();
    ASSERT_TRUE(std::equal(kept[static_cast<std::size_t>(frame)].begin(), kept[static_cast<std::size_t>(frame)].end(), whole->Pixels()))
        << "frame " << frame;
  }
}

}  // namespace
}  // namespace rb
