/*
 * Holds one process-wide screen size and full-screen flag behind static accessors, starting at
 * 1280x720 and windowed.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace rb {

namespace {
struct State {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  std::function<void(bool)> handler;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
void Screen::SetSize(int width, int height) {
  // Clamped to at least 1, so a 0x0 request is stored as 1x1.
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}
bool Screen::FullScreen() { return S().fullScreen; }
void Screen::SetFullScreen(bool fullScreen) {
  const bool changed = S().fullScreen != fullScreen;
  S().fullScreen = fullScreen;
  // The handler runs even when the flag is unchanged; the event follows it, on real changes only.
  if (S().handler) S().handler(fullScreen);
  if (changed) FullScreenChanged.Raise(fullScreen);
}
void Screen::SetFullScreenHandler(std::function<void(bool)> handler) { S().handler = std::move(handler); }

}  // namespace rb
