#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace rb {

Window::Window(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open the window: " + reason);
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot create a renderer: " + reason);
  }
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PollEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) open = false;
  }
  return open;
}

void Window::DrawPlaceholder(double seconds) {
  int w = Width(), h = Height();
  int cell = std::max(8, std::min(w, h) / 10);
  int left = (w - 8 * cell) / 2, top = (h - 8 * cell) / 2;
  SDL_SetRenderDrawColor(renderer_, 24, 26, 38, 255);
  SDL_RenderClear(renderer_);
  int walker = static_cast<int>(seconds * 4) % 64;
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      bool light = (rank + file) % 2 == 1;
      if (rank * 8 + file == walker)
        SDL_SetRenderDrawColor(renderer_, 214, 160, 60, 255);
      else if (light)
        SDL_SetRenderDrawColor(renderer_, 222, 210, 180, 255);
      else
        SDL_SetRenderDrawColor(renderer_, 120, 90, 70, 255);
      SDL_Rect r{left + file * cell, top + (7 - rank) * cell, cell, cell};
      SDL_RenderFillRect(renderer_, &r);
    }
  }
}

void Window::Present() { SDL_RenderPresent(renderer_); }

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
