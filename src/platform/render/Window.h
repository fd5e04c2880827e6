// The game window (SDL2), or none at all when running headless.
//
// The window owns SDL's video subsystem. Without a display (tests, --headless) no Window
// is created and nothing of SDL's video is touched.
#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace rb {

struct WindowOptions {
  std::string title = "Runeboard";
  int width = 1280;
  int height = 720;
  bool vsync = true;  // present at the display's refresh rate
};

class Window {
 public:
  explicit Window(const WindowOptions& options);  // throws std::runtime_error with SDL's reason
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending window events. Returns false once the player closed the window or
  // pressed Escape.
  bool PollEvents();

  // A stand-in picture until the scene renderer draws frames: a chessboard with a
  // square that walks around it. `seconds` is the game time.
  void DrawPlaceholder(double seconds);
  void Present();

  SDL_Window* Native() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  int Width() const;
  int Height() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace rb
