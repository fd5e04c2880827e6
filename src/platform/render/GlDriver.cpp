/*
 * Finds out whether OpenGL is drawn by the processor and tunes for that case.
 * LimitSoftwareOpenGlThreads works through the environment, so it must run before the OpenGL
 * driver starts and reads it. The other two functions need a finished renderer, and
 * KeepsBackBuffer tests only one that OpenGlDrawsOnProcessor accepts.
 */
#include "platform/render/GlDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace rb {

namespace {
// 0: llvmpipe draws in the thread that presents. Measured with bench/window for 0, 1, 2, 3, 4
// and 15 threads: the least processor time per frame, and frames no slower on a busy machine.
constexpr const char* kSoftwareOpenGlThreads = "0";
}  // namespace

bool OpenGlDrawsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // The prefix also matches SDL's "opengles2". Other backends stop here, before any OpenGL
  // function is looked up.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).rfind("opengl", 0) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view text(reinterpret_cast<const char*>(name));
  Log::Debug("OpenGL renderer: {}", text);
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (text.find(soft) != std::string_view::npos) return true;
  return false;
}

void LimitSoftwareOpenGlThreads(bool noGraphicsDevice) {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  const bool software = noGraphicsDevice || (forced && *forced && std::string_view(forced) != "0" &&
                                             std::string_view(forced) != "false");
  // LIBGL_ALWAYS_SOFTWARE counts as off when unset, empty, "0" or "false". An LP_NUM_THREADS
  // already in the environment wins.
  if (!software || std::getenv("LP_NUM_THREADS")) return;
  setenv("LP_NUM_THREADS", kSoftwareOpenGlThreads, 0);
  Log::Debug("software OpenGL: llvmpipe limited to LP_NUM_THREADS={}", kSoftwareOpenGlThreads);
}

// Clears the window to an unusual colour, presents, and checks whether that colour is still there.
// This shows a nearly black frame, so it belongs before real drawing. The render target is
// restored, but the draw colour is left black.
bool KeepsBackBuffer(SDL_Renderer* renderer) {
  if (!SDL_RenderGetWindow(renderer) || !OpenGlDrawsOnProcessor(renderer)) return false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  constexpr Uint8 kMark = 3;
  SDL_SetRenderDrawColor(renderer, kMark, kMark + 1, kMark + 2, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  // Something drawn after presenting, as a frame would, then the untouched middle read back.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_Rect corner{0, 0, 1, 1};
  SDL_RenderFillRect(renderer, &corner);
  Uint8 px[4] = {0, 0, 0, 0};
  SDL_Rect middle{w / 2, h / 2, 1, 1};
  // In a window one pixel in size the middle would be the corner just painted, so both sides must
  // exceed 1. A failed read counts as not kept.
  bool kept = w > 1 && h > 1 && SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_RGBA32, px, 4) == 0 &&
              px[0] == kMark && px[1] == kMark + 1 && px[2] == kMark + 2;
  SDL_SetRenderTarget(renderer, target);
  Log::Debug("the window's back buffer is {} after presenting", kept ? "kept" : "not kept");
  return kept;
}

}  // namespace rb
