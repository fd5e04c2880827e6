// Drawing: team recolouring, sorting, flips, tile-map colour, lights, textures that change.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TeamColor.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using Rgba = Texture::Rgba;

Rgba Px(const std::shared_ptr<Texture>& t, int x, int y) { return t->PixelAt(x, y); }

std::shared_ptr<Texture> OnePixel(std::uint32_t rgb, std::uint8_t alpha = 255) {
  std::uint8_t p[4] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb), alpha};
  return Texture::FromPixels(1, 1, p);
}

// --- team colours ---

TEST(TeamColour, OnlyMarkerShadesChange) {
  const Color main{0.1f, 0.3f, 0.9f}, highlight{0.7f, 0.8f, 1.0f};
  struct Case {
    std::uint32_t rgb;
    bool changes;
  } cases[] = {
      {0xEC008C, true},   // the full magenta
      {0x3F0016, true},   // darkest shade
      {0xFDE9F1, true},   // lightest shade
      {0xF49AC1, true},
      {0xEC008D, false},  // one off: not a marker
      {0xFF00FF, false},  // pure magenta is not in the art's ramp
      {0xFFFFFF, false},
      {0x000000, false},
      {0x7B7B7B, false},
  };
  for (const Case& c : cases) {
    auto t = OnePixel(c.rgb);
    Rgba before = Px(t, 0, 0);
    teamcolor::Recolour(*t, main, highlight);
    Rgba after = Px(t, 0, 0);
    EXPECT_EQ(before != after, c.changes) << std::hex << c.rgb;
    EXPECT_EQ(after.a, 255) << std::hex << c.rgb;
  }
}

TEST(TeamColour, RampFollowsTheTwoColours) {
  const Color main{0.2f, 0.4f, 0.8f}, highlight{1.0f, 1.0f, 0.0f};
  auto full = teamcolor::MapShade(0xEC008C, main, highlight);
  ASSERT_TRUE(full);
  EXPECT_NEAR(full->r, main.r, 1e-4);
  EXPECT_NEAR(full->b, main.b, 1e-4);
  // Brighter shades lean to the highlight, darker ones to the shadow.
  auto bright = teamcolor::MapShade(0xFDE9F1, main, highlight);
  auto dark = teamcolor::MapShade(0x3F0016, main, highlight);
  ASSERT_TRUE(bright && dark);
  EXPECT_GT(bright->g, main.g);
  EXPECT_LT(bright->b, main.b);
  EXPECT_LT(dark->r + dark->g + dark->b, main.r + main.g + main.b);
  EXPECT_FALSE(teamcolor::MapShade(0x123456, main, highlight));
}

TEST(TeamColour, TransparentMarkerPixelsStayTransparent) {
  auto t = OnePixel(0xEC008C, 0);
  teamcolor::Recolour(*t, {0, 1, 0}, {1, 1, 1});
  EXPECT_EQ(Px(t, 0, 0).a, 0);
}

TEST(TeamColour, MaterialRecoloursWhatIsDrawnAndFollowsChanges) {
  FrameDriver driver;
  auto src = Texture::Create(2, 1);
  std::uint8_t px[8] = {0xEC, 0x00, 0x8C, 255, 10, 200, 30, 255};
  src->Update(px);
  auto mat = Material::TeamColour("Light", {0, 0, 1}, {1, 1, 1});
  GameObject* go = GameObject::Create("unit");
  auto* r = go->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
    s.SetSprite(Sprite::FromTexture(src));
    s.SetMaterial(mat);
  });
  auto blue = r->EffectiveTexture();
  EXPECT_EQ(Px(blue, 0, 0), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Px(blue, 1, 0), (Rgba{10, 200, 30, 255}));
  mat->SetColor(Material::kMainColor, {1, 0, 0});
  EXPECT_EQ(Px(r->EffectiveTexture(), 0, 0), (Rgba{255, 0, 0, 255}));
  // The source art is never touched, and a material without both colours shows it as it is.
  EXPECT_EQ(Px(src, 0, 0), (Rgba{0xEC, 0x00, 0x8C, 255}));
  r->SetMaterial(Material::Create("Plain"));
  EXPECT_EQ(r->EffectiveTexture(), src);
}

TEST(TeamColour, RealUnitArtChangesExactlyItsMarkerPixels) {
  if (!ArtLibrary::Get().CheckInstalled().empty()) GTEST_SKIP() << ArtLibrary::Get().CheckInstalled();
  auto art = ArtLibrary::Get().LoadTexture("core/images/units/human-loyalists/spearman.png");
  auto copy = Texture::FromPixels(art->Width(), art->Height(), art->Pixels());
  teamcolor::Recolour(*copy, {0.1f, 0.8f, 0.1f}, {0.9f, 1, 0.9f});
  int markers = 0, changed = 0, otherChanged = 0;
  for (int y = 0; y < art->Height(); ++y)
    for (int x = 0; x < art->Width(); ++x) {
      Rgba a = Px(art, x, y), b = Px(copy, x, y);
      bool marker = a.a > 0 && teamcolor::IsMarker(a.r, a.g, a.b);
      markers += marker;
      changed += marker && a != b;
      otherChanged += !marker && a != b;
    }
  EXPECT_EQ(markers, 118);  // the count of team-colour pixels in this frame
  EXPECT_EQ(changed, markers);
  EXPECT_EQ(otherChanged, 0);
}

// --- drawing order and pixels ---

struct Scene {
  FrameDriver driver;
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(100, 100);
  Scene() {
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<Camera>([](Camera& c) {
      c.SetOrthographicSize(5);  // 10 px per unit on 100x100
      c.SetBackgroundColor(Color::Black());
    });
    driver.Step();
  }
  SpriteRenderer* Square(const std::string& name, Color color, Vec3 at, const std::string& layer, int order,
                         float size = 2) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.SetSprite(Sprite::FromTexture(Texture::Solid(4, 4, color), 4 / size));
      r.SetSortingLayerName(layer);
      r.SetSortingOrder(order);
    });
  }
  std::shared_ptr<Texture> Frame() {
    renderer->DrawFrame();
    return renderer->Capture();
  }
};

TEST(Sorting, LayerThenOrderThenEnablingOrder) {
  Scene s;
  struct Case {
    const char* name;
    const char* layer;
    int order;
  } cases[] = {{"fg", "Foreground", -50}, {"char-5", "Characters", 5}, {"char-1a", "Characters", 1},
               {"bg", "Background", 100}, {"char-1b", "Characters", 1}, {"default", "Default", 0}};
  for (auto& c : cases) s.Square(c.name, Color::White(), {0, 0, 0}, c.layer, c.order);
  std::vector<std::string> order;
  for (Renderer2D* r : SceneRenderer::DrawOrder()) order.push_back(r->gameObject()->name());
  EXPECT_EQ(order, (std::vector<std::string>{"bg", "default", "char-1a", "char-1b", "char-5", "fg"}));
}

TEST(Sorting, TheFrontSpriteCoversTheOverlapAndDisabledOnesVanish) {
  Scene s;
  auto* red = s.Square("red", {1, 0, 0}, {0, 0, 0}, "Characters", 10);
  auto* blue = s.Square("blue", {0, 0, 1}, {1, 0, 0}, "Characters", 5);
  EXPECT_EQ(Px(s.Frame(), 55, 50), (Rgba{255, 0, 0, 255}));  // overlap: red is in front
  blue->SetSortingOrder(11);
  EXPECT_EQ(Px(s.Frame(), 55, 50), (Rgba{0, 0, 255, 255}));
  blue->SetEnabled(false);
  EXPECT_EQ(Px(s.Frame(), 55, 50), (Rgba{255, 0, 0, 255}));
  red->gameObject()->SetActive(false);
  EXPECT_EQ(Px(s.Frame(), 55, 50), (Rgba{0, 0, 0, 255}));
}

TEST(Drawing, PivotFlipTintAndScale) {
  Scene s;
  // Left half red, right half green; 2x1 pixels at 1 px per unit → 2x1 units.
  std::uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  auto tex = Texture::FromPixels(2, 1, px);
  GameObject* go = GameObject::Create("unit");
  auto* r = go->AddComponent<SpriteRenderer>([&](SpriteRenderer& sr) { sr.SetSprite(Sprite::FromTexture(tex, 1)); });
  auto f = s.Frame();
  EXPECT_EQ(Px(f, 45, 50), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Px(f, 55, 50), (Rgba{0, 255, 0, 255}));
  r->SetFlipX(true);
  f = s.Frame();
  EXPECT_EQ(Px(f, 45, 50), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Px(f, 55, 50), (Rgba{255, 0, 0, 255}));
  // Tint channels above 1 draw as full (the game writes 255 into the colour to mean red).
  r->SetFlipX(false);
  r->SetColor({255, 0, 0, 255});
  f = s.Frame();
  EXPECT_EQ(Px(f, 45, 50), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Px(f, 55, 50), (Rgba{0, 0, 0, 255}));
  // Pivot at the lower-left corner puts the sprite up and to the right of the object.
  r->SetColor(Color::White());
  r->GetSprite()->pivot = {0, 0};
  go->transform()->SetLocalScale({2, 2, 1});
  f = s.Frame();
  EXPECT_EQ(Px(f, 45, 45), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Px(f, 55, 45), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Px(f, 85, 45), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Px(f, 55, 75), (Rgba{0, 0, 0, 255}));  // 2 units tall: y 30..50 on screen
}

TEST(Drawing, SpriteSheetFramesShowTheirOwnRegion) {
  Scene s;
  // A 4x2 sheet of 1-pixel frames: red, green, blue, grey / white, black, grey, grey.
  std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255,
                       255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255, 9, 9, 9, 255};
  auto sheet = Texture::FromPixels(4, 2, px);
  auto frames = Sprite::SliceGrid(sheet, 1, 1, 0.1f);
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(Sprite::SliceGrid(sheet, 3, 2).size(), 1u);
  GameObject* go = GameObject::Create("walker");
  auto* r = go->AddComponent<SpriteRenderer>([&](SpriteRenderer& sr) { sr.SetSprite(frames[2]); });
  EXPECT_EQ(Px(s.Frame(), 50, 50), (Rgba{0, 0, 255, 255}));
  r->SetSprite(frames[4]);
  EXPECT_EQ(Px(s.Frame(), 50, 50), (Rgba{255, 255, 255, 255}));
}

TEST(Drawing, TileMapColourAndCells) {
  Scene s;
  GameObject* go = GameObject::Create("board");
  go->transform()->SetPosition({-2, -2, 0});
  auto white = Sprite::FromTexture(Texture::Solid(2, 2, Color::White()), 2);
  auto* map = go->AddComponent<TileMap>([&](TileMap& t) {
    t.Resize(4, 4);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t.SetTile(c, r, white, (r + c) % 2 ? Color{1, 1, 1} : Color{0, 0, 1});
  });
  EXPECT_EQ(map->CellCenter(0, 0), (Vec2{-1.5f, -1.5f}));
  auto f = s.Frame();
  EXPECT_EQ(Px(f, 35, 65), (Rgba{0, 0, 255, 255}));    // cell (0, 0), lower-left
  EXPECT_EQ(Px(f, 45, 65), (Rgba{255, 255, 255, 255}));  // cell (1, 0)
  map->SetColor({1, 0, 0, 1});
  EXPECT_EQ(Px(s.Frame(), 45, 65), (Rgba{255, 0, 0, 255}));
  map->SetColor({1, 1, 1, 0});  // the board fully transparent
  EXPECT_EQ(Px(s.Frame(), 45, 65), (Rgba{0, 0, 0, 255}));
}

TEST(Drawing, LightsBrightenTheirSurroundingsOverTheAmbient) {
  Scene s;
  auto* floor = s.Square("floor", Color::White(), {0, 0, 0}, "Default", 0, 10);
  (void)floor;
  EXPECT_EQ(Px(s.Frame(), 10, 10), (Rgba{255, 255, 255, 255}));  // no lights: unlit
  GameObject* amb = GameObject::Create("ambient");
  amb->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetIntensity(0.25f);
  });
  GameObject* lamp = GameObject::Create("lamp");
  lamp->transform()->SetPosition({2, 0, 0});
  auto* light = lamp->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1, 0.5f, 0});
    l.SetInnerRadius(1);
    l.SetOuterRadius(2);
  });
  auto f = s.Frame();
  Rgba centre = Px(f, 70, 50), far = Px(f, 10, 10), edge = Px(f, 85, 50);
  EXPECT_NEAR(far.r, 64, 2);
  EXPECT_EQ(far.r, far.b);
  EXPECT_EQ(centre.r, 255);
  EXPECT_NEAR(centre.g, 64 + 128, 3);
  EXPECT_NEAR(centre.b, 64, 2);
  EXPECT_GT(edge.r, far.r);
  EXPECT_LT(edge.r, centre.r);
  EXPECT_FLOAT_EQ(light->Falloff({2, 0}), 1);
  EXPECT_FLOAT_EQ(light->Falloff({2, 2.5f}), 0);
  // A UI-free frame with the lights off again is unlit.
  amb->SetActive(false);
  lamp->SetActive(false);
  EXPECT_EQ(Px(s.Frame(), 10, 10), (Rgba{255, 255, 255, 255}));
}

// The renderer keeps the unchanged start of the world as pictures between frames (a base drawn
// from nothing, a top grown over calls that stayed the same). Whatever changes, below the base,
// inside the top or after both, shows in the very next frame exactly as a renderer without any
// history draws it.
TEST(Drawing, KeptBackdropNeverShowsAStalePicture) {
  Scene s;
  GameObject* amb = GameObject::Create("ambient");
  amb->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetIntensity(0.8f);
  });
  std::vector<SpriteRenderer*> squares;
  for (int i = 0; i < 24; ++i)
    squares.push_back(s.Square("square", {0.04f * i, 0.5f, 1 - 0.04f * i}, {-4.5f + 0.4f * i, 0.2f * (i % 5), 0},
                               "Default", i, 1));
  auto* mover = s.Square("mover", {1, 1, 0}, {0, -3, 0}, "Characters", 0, 1);
  int frame = 0;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      mover->transform()->SetPosition({-4 + 0.1f * static_cast<float>(frame % 80), -3, 0});
      auto kept = s.Frame();
      auto fresh = SceneRenderer::Offscreen(100, 100);
      fresh->DrawFrame();
      auto drawn = fresh->Capture();
      ASSERT_TRUE(std::equal(kept->Pixels(), kept->Pixels() + 100 * 100 * 4, drawn->Pixels())) << "frame " << frame;
    }
  };
  step(70);                                 // a base of every square, then a top over it
  squares[10]->SetColor({1, 0, 0, 1});      // inside the base: drawn anew from square 10
  step(70);                                 // the base ends at 10, the top grows back over the rest
  squares[16]->SetColor({0, 1, 0, 1});      // inside the top only: back to the base
  step(3);
  squares[2]->SetColor({0, 0, 0, 1});       // below the base: everything anew
  step(3);
  squares[23]->gameObject()->SetActive(false);  // a call less
  step(3);
  squares[12]->SetColor({1, 0, 1, 1});      // a base up to 12 again, and a top grows over the rest
  step(70);
  squares[1]->SetColor({0, 1, 1, 1});       // below the base while the top stands: the top goes too
  step(3);
  EXPECT_GT(s.renderer->LastStats().keptCommands, 0) << "the pictures are used at all";
}

TEST(Drawing, ChangedTexturePixelsShowInTheNextFrame) {
  Scene s;
  auto tex = Texture::Solid(2, 2, {1, 0, 0});
  GameObject* go = GameObject::Create("screen");
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) { r.SetSprite(Sprite::FromTexture(tex, 0.5f)); });
  EXPECT_EQ(Px(s.Frame(), 50, 50), (Rgba{255, 0, 0, 255}));
  std::vector<std::uint8_t> green(16, 0);
  for (int i = 0; i < 4; ++i) green[static_cast<std::size_t>(i) * 4 + 1] = green[static_cast<std::size_t>(i) * 4 + 3] = 255;
  tex->Update(green.data());
  EXPECT_EQ(Px(s.Frame(), 50, 50), (Rgba{0, 255, 0, 255}));
}

TEST(Drawing, RenderFrameWritesARequestedScreenshot) {
  Scene s;
  s.Square("sq", {0, 1, 0}, {0, 0, 0}, "Default", 0);
  s.driver.runtime().AddSystem(s.renderer.get());
  auto file = rb::testing::MakeScratchDir("shot") / "frame.png";
  s.renderer->RequestScreenshot(file);
  s.driver.Step();
  s.driver.runtime().RemoveSystem(s.renderer.get());
  ASSERT_TRUE(std::filesystem::exists(file));
  auto back = Texture::Load(file);
  EXPECT_EQ(back->Width(), 100);
  EXPECT_EQ(Px(back, 50, 50), (Rgba{0, 255, 0, 255}));
  EXPECT_FALSE(s.renderer->ScreenshotPending());
}

}  // namespace
}  // namespace rb
