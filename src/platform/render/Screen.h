// Screen: the size of what is drawn (the window's drawable area, or the offscreen picture)
// in pixels. The renderer keeps it current; without any renderer it is 1280x720, so layout
// and camera conversions work headless too.
#pragma once

#include <functional>

#include "platform/core/Event.h"

namespace rb {

class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);

  static bool FullScreen();
  // Asks the window to switch; without a window only the flag changes. F11 comes here too.
  static void SetFullScreen(bool fullScreen);
  // Raised with the new state whenever SetFullScreen changes it.
  static inline Event<bool> FullScreenChanged;
  // The window installs this (and removes it with an empty function).
  static void SetFullScreenHandler(std::function<void(bool)> handler);
};

}  // namespace rb
