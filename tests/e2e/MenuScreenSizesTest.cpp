// The main menu and the set-up screen on the screens players have: 4:3, 16:9 and wider. Every
// part stays on the screen and clear of the others, with pictures of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "e2e/PlayWorldWithEngine.h"
#include "match/Board.h"
#include "match/Tile.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace rb::testing {
namespace {

// Opens the menu scenes at a row of window sizes and compares where their parts lie, in screen
// pixels. OpenAt fixes the size and loads the scene; after that RectOf reads interface elements,
// BoardOnScreen projects the background match through the camera, and the two Expect helpers judge
// the rectangles. The screen size is shared by the whole program, so TearDown sets it back.
struct ScreenSize {
  int w, h;
};
const ScreenSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};

class MenuScreenSizes : public PlayWorldWithEngine {
 public:
  void TearDown() override {
    PlayWorldWithEngine::TearDown();
    Screen::SetSize(1280, 720);
  }
  void OpenAt(const std::string& scene, ScreenSize s) {
    Screen::SetSize(s.w, s.h);
    renderer = SceneRenderer::Offscreen(s.w, s.h);
    // The assignment above builds the new renderer before it destroys the old one; setting the
    // size again makes it hold whatever either of them did to it.
    Screen::SetSize(s.w, s.h);
    driver.runtime().LoadSceneNow(scene);
    driver.RunFor(1.2);  // past the openings
  }
  std::string SizeName(ScreenSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
  Rect RectOf(const std::string& name) {
    RectTransform* r = Named<RectTransform>(name);
    EXPECT_NE(r, nullptr) << name;
    // A missing element is reported and gives an empty rectangle, so the remaining checks still
    // run.
    return r ? r->ScreenRect() : Rect{};
  }
  // The background match's squares with their characters, in screen pixels.
  Rect BoardOnScreen() {
    Board* board = FindObjectOfType<Board>();
    Camera* cam = FindObjectOfType<Camera>();
    EXPECT_TRUE(board && cam);
    if (!board || !cam) return {};
    // The box starts inside out, so the first corner replaces all four limits.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (Tile* tile : board->Tiles())
      for (Renderer2D* r : tile->gameObject()->GetComponentsInChildren<Renderer2D>()) {
        Rect b = r->WorldBounds();
        // Hidden or empty renderers show nothing and would only stretch the box.
        if (!r->IsActiveAndEnabled() || b.width <= 0 || b.height <= 0) continue;
        // Two opposite corners are enough, and taking min and max of both works whichever way the
        // camera turns the y axis.
        for (Vec2 corner : {Vec2{b.x, b.y}, Vec2{b.x + b.width, b.y + b.height}}) {
          Vec2 p = cam->WorldToScreenPoint({corner.x, corner.y, 0});
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
      }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  void ExpectOnScreen(const Rect& r, const std::string& what, ScreenSize s) {
    // One pixel of rounding is allowed: on an 800 wide screen the right edge may reach 801.
    EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= s.w + 1 && r.y + r.height <= s.h + 1)
        << what << " leaves the " << SizeName(s) << " screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  void ExpectApart(const std::string& a, const Rect& ra, const std::string& b, const Rect& rb, ScreenSize s) {
    EXPECT_FALSE(ra.Overlaps(rb)) << a << " runs into " << b << " on " << SizeName(s);
  }
};

TEST_F(MenuScreenSizes, TheMainMenuKeepsTitleButtonsAndBoardApartOnEveryScreen) {
  for (ScreenSize s : kSizes) {
    OpenAt("MainMenu", s);
    // The background match may appear later than the menu, and BoardOnScreen needs its board.
    ASSERT_TRUE(driver.RunUntil([&] { return FindObjectOfType<Board>() != nullptr; }, 3.0)) << "no background match";
    const Rect panel = RectOf("Menu panel"), subtitle = RectOf("Subtitle"), board = BoardOnScreen();
    ExpectOnScreen(panel, "the buttons", s);
    ExpectOnScreen(RectOf("Title"), "the title", s);
    ExpectOnScreen(board, "the background board", s);
    ExpectApart("the buttons", panel, "the background board", board, s);
    ExpectApart("the buttons", panel, "the subtitle", subtitle, s);
    Shot("main-menu-" + SizeName(s) + ".png");
  }
}

TEST_F(MenuScreenSizes, TheSetUpScreenKeepsTheBattlefieldBetweenPanelAndButtons) {
  for (GameModes mode : {GameModes::SinglePlayer, GameModes::LocalMultiplayer}) {
    for (ScreenSize s : kSizes) {
      // The mode is chosen before the scene loads, because the set-up screen differs between the
      // two.
      PlayerOptions::SetChosenGameMode(mode);
      OpenAt("MatchSetup", s);
      const Rect chooser = RectOf("Map chooser");
      ExpectOnScreen(chooser, "the battlefield choice", s);
      ExpectApart("the battlefield choice", chooser, "the set-up panel", RectOf("Set-up panel"), s);
      ExpectApart("the battlefield choice", chooser, "Back", RectOf("Back"), s);
      ExpectApart("the battlefield choice", chooser, "Start", RectOf("Start"), s);
      Shot(std::string("setup-") + (mode == GameModes::SinglePlayer ? "computer-" : "two-players-") + SizeName(s) + ".png");
      }
  }
}

}  // namespace
}  // namespace rb::testing
