// The game window (SDL2). Resizable to any size (the camera keeps its view, the interface
// canvas rescales); F11 switches between a window and the full screen.
//
// It draws through the graphics card when there is one. Where OpenGL is itself drawn by the
// processor (Mesa's llvmpipe), SDL's software renderer is used instead, being far cheaper;
// SDL_RENDER_DRIVER (environment or hint) still picks a renderer by name.
//
// Without a display (tests, --headless) no Window is created; use SceneRenderer::Offscreen.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace rb {

struct WindowOptions {
  std::string title = "Runeboard";
  int width = 1280;
  int height = 720;
  bool vsync = true;  // present at the display's refresh rate
  bool fullScreen = false;
  // A window larger than the screen it opens on is made smaller, in the same shape, so that all
  // of it can be seen; off for pictures that must have the size asked for.
  bool fitScreen = true;
};

class Window {
 public:
  explicit Window(const WindowOptions& options);  // throws std::runtime_error with SDL's reason
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending events: window events here, everything else to the handler (input).
  // Returns false once the player closed the window.
  bool PollEvents(const std::function<void(const SDL_Event&)>& handler = {});

  void SetFullScreen(bool fullScreen);
  bool IsFullScreen() const { return fullScreen_; }

  SDL_Window* Native() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  // The drawable size in pixels.
  int Width() const;
  int Height() const;
  // The display's refresh rate in Hz, 0 when unknown.
  int RefreshRate() const;
  // Whether presenting waits for the display (as far as the driver tells).
  bool HasVsync() const;
  // Minimised or hidden: nothing of it can be seen.
  bool IsHidden() const;
  // Drawn pixels per window unit on each axis (above 1 on HiDPI screens), for mapping the
  // pointer, which the system reports in window units.
  Vec2 PixelScale() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool fullScreen_ = false;
};

}  // namespace rb
