// Screen: the size of what is drawn (the window's drawable area, or the offscreen picture)
// in pixels. The renderer keeps it current; without any renderer it is 1280x720, so layout
// and camera conversions work headless too.
#pragma once

#include <functional>

namespace rb {

class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);

  static bool FullScreen();
  // Asks the window to switch; without a window only the flag changes.
  static void SetFullScreen(bool fullScreen);
  // The window installs this (and removes it with an empty function).
  static void SetFullScreenHandler(std::function<void(bool)> handler);
};

}  // namespace rb
