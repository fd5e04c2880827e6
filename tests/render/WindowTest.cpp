// The window on the screen it opens on (SDL's own video driver here, or the display).
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "platform/render/Window.h"

namespace rb {
namespace {

// Opens windows of several sizes and compares what they report with the request and with the
// usable area of display 0. Open turns a failed construction into null, so the first test can skip
// where no window is possible, while the later opens must succeed.
std::unique_ptr<Window> Open(WindowOptions options) {
  try {
    return std::make_unique<Window>(options);
  } catch (const std::exception&) {
    return nullptr;
  }
}

TEST(WindowTest, AWindowLargerThanTheScreenOpensSmallerInItsOwnShape) {
  auto window = Open({"Fit", 8000, 4500, false, false});
  if (!window) GTEST_SKIP() << "no window here";
  SDL_Rect free{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &free), 0) << SDL_GetError();
  EXPECT_LE(window->Width(), free.w);
  EXPECT_LE(window->Height(), free.h);
  // 8000 by 4500 is 16:9, about 1.78; the tolerance leaves room for rounding to whole pixels.
  EXPECT_NEAR(static_cast<double>(window->Width()) / window->Height(), 16.0 / 9.0, 0.02);
  window.reset();

  auto small = Open({"Fits", 320, 200, false, false});
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->Width(), 320) << "a window that fits keeps its size";
  EXPECT_EQ(small->Height(), 200);
  small.reset();

  auto asked = Open({"Picture", 2000, 1125, false, false, false});
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->Width(), 2000) << "a picture's window keeps the size asked for";
}

}  // namespace
}  // namespace rb
