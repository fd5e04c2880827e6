#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlDriver.h"
#include "platform/render/Screen.h"

namespace rb {

namespace {

// A kernel graphics device (Mesa's /dev/dri, NVIDIA's own driver) is there.
bool HasGraphicsDevice() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    (void)entry;
    return true;
  }
  return false;
}

// The size asked for, shrunk in its own shape to fit the screen's free area (less a margin for
// the window's frame) when it does not fit.
void FitToScreen(int& width, int& height) {
  SDL_Rect free{};
  if (width <= 0 || height <= 0 || SDL_GetDisplayUsableBounds(0, &free) != 0 || free.w <= 0 || free.h <= 0) return;
  if (width <= free.w && height <= free.h) return;
  const double room = 0.95;
  const double scale = std::min(room * free.w / width, room * free.h / height);
  if (scale >= 1) return;
  width = std::max(320, static_cast<int>(width * scale));
  height = std::max(200, static_cast<int>(height * scale));
}

}  // namespace

Window::Window(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The software renderer draws into the window's own pixels; left to itself SDL would show
  // those through OpenGL, which without a graphics card costs more than the drawing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int width = options.width, height = options.height;
  if (options.fitScreen) FitToScreen(width, height);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open the window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, 320, 200);
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  const bool device = HasGraphicsDevice();
  LimitSoftwareOpenGlThreads(!device);
  // Without any graphics device OpenGL could only be drawn in software: skip loading it.
  if (chosen || device) renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (renderer_ && !chosen && OpenGlDrawsOnProcessor(renderer_)) {
    // OpenGL drawn by the processor (no graphics card) costs several times what SDL's own
    // software renderer does for the same frame.
    Log::Debug("OpenGL is drawn in software here; using the software renderer");
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot create a renderer: " + reason);
  }
  Screen::SetSize(Width(), Height());
  Screen::SetFullScreenHandler([this](bool on) { SetFullScreen(on); });
  if (options.fullScreen) Screen::SetFullScreen(true);
}

Window::~Window() {
  Screen::SetFullScreenHandler({});
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::SetFullScreen(bool fullScreen) {
  if (fullScreen == fullScreen_) return;
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("cannot switch the full screen: {}", SDL_GetError());
    return;
  }
  fullScreen_ = fullScreen;
  Screen::SetSize(Width(), Height());
}

bool Window::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::SetSize(Width(), Height());
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
      Screen::SetFullScreen(!fullScreen_);
      continue;
    }
    if (handler) handler(e);
  }
  return open;
}

Vec2 Window::PixelScale() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return {1, 1};
  return {static_cast<float>(Width()) / static_cast<float>(ww), static_cast<float>(Height()) / static_cast<float>(wh)};
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool Window::HasVsync() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

bool Window::IsHidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

int Window::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

}  // namespace rb
