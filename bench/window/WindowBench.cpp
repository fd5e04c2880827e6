// Processor time per frame of "PlayScene" at 1280x720 in a real window while a queen takes a pawn
// with all 32 pieces on the board (1.e4 e5 2.Qh5 Nc6, Qxf7), present included. Time is the whole
// process's (every thread: the GL driver's, the audio mixer's), read before and after each frame.
// No waiting for the display, so the figures are the cost of a frame, not the refresh rate.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/window/window_bench [opengl|software] [seconds]
//
// "software" asks SDL for its software renderer in the window; "offscreen" draws into memory with
// the same software renderer the screenshot tests use.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "characters/ChessPiece.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "support/QueenCapture.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "scenes/play/PlayScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kCaptureSeconds = 3.4;  // the victim is removed at 3.5 s

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  std::printf("  %-10s median %6.2f ms  p99 %6.2f ms  mean %6.2f ms\n", what, v[v.size() / 2],
              v[std::min(v.size() - 1, v.size() * 99 / 100)], sum / static_cast<double>(v.size()));
}

// What the renderer could keep between frames (builds without those figures print nothing).
struct BackdropStats {
  template <class R>
  void Add(const R& renderer) {
    if constexpr (requires { renderer.LastStats().keptCommands; }) {
      const auto& s = renderer.LastStats();
      kept += s.keptCommands;
      drawn += s.drawn;
      backdropRedrawn += s.backdropRedrawn;

      lightMapRedrawn += s.lightMapRedrawn;
      known = true;
    }
    if constexpr (requires { renderer.LastStats().pixelsRedrawn; }) {
      const auto& s = renderer.LastStats();
      if (s.pixelsRedrawn >= 0) {
        redrawnShare += static_cast<double>(s.pixelsRedrawn) / (renderer.Width() * renderer.Height());
        ++keptFrames;
      }
    }
  }
  void Print(std::size_t frames) const {
    if (!known || frames == 0) return;
    double n = static_cast<double>(frames);
    std::printf("  kept calls per frame %.1f (renderers %.1f), backdrop redrawn in %.0f%%, light map in %.0f%% of frames\n",
                kept / n, drawn / n, 100.0 * backdropRedrawn / n, 100.0 * lightMapRedrawn / n);
    if (keptFrames > 0)
      std::printf("  kept frame: %.1f%% of its pixels redrawn on average\n", 100.0 * redrawnShare / keptFrames);
  }
  double kept = 0, drawn = 0, backdropRedrawn = 0, lightMapRedrawn = 0, redrawnShare = 0;
  std::size_t keptFrames = 0;
  bool known = false;
};

// Pixels of the kept frame drawn again (-1: the whole frame, or a build without a kept frame).
template <class R>
long PixelsRedrawn(const R& renderer) {
  if constexpr (requires { renderer.LastStats().pixelsRedrawn; }) return renderer.LastStats().pixelsRedrawn;
  return -1;
}

// Whether the frame drew a kept backdrop picture again (false in builds without one).
template <class R>
bool BackdropRedrawn(const R& renderer) {
  if constexpr (requires { renderer.LastStats().backdropRedrawn; }) return renderer.LastStats().backdropRedrawn;
  return false;
}

}  // namespace

// window_bench shot DIR: seeded pictures of the capture (offscreen software renderer) every
// half second, to compare the pixels of two builds; shot-opengl DIR: the same drawn by OpenGL
// in a window.
int Shots(const std::string& dir, bool opengl) {
  rb::Log::SetMinimumLevel(rb::LogLevel::Warning);
  std::unique_ptr<rb::Window> window;
  std::unique_ptr<rb::SceneRenderer> renderer;
  if (opengl) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = std::make_unique<rb::Window>(rb::WindowOptions{"window_bench", 1280, 720, false, false});
    renderer = rb::SceneRenderer::ForWindow(window->Renderer());
  } else {
    renderer = rb::SceneRenderer::Offscreen(1280, 720);
  }
  rb::Preferences::DeleteAll();
  rb::Random::InitState(17);
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  rb::RegisterAllScenes(driver.runtime());
  driver.runtime().AddSystem(renderer.get());
  rb::PlaySetup::Current() = {"HumanKingdom", "UndeadLegion", rb::bench::kQueenCaptureFen};
  if (!rb::bench::StartQueenCapture(driver)) return 1;
  for (int i = 0; i < 8; ++i) {
    for (int f = 0; f < 30; ++f) {  // frame by frame, so a kept frame is drawn as in play
      if (window) window->PollEvents();
      driver.Step();
    }
    renderer->RequestScreenshot(dir + "/capture-" + std::to_string(i) + ".png");
    driver.Step();
  }
  driver.runtime().RemoveSystem(renderer.get());
  return 0;
}

int main(int argc, char** argv) {
  std::string kind = argc > 1 ? argv[1] : "opengl";
  if ((kind == "shot" || kind == "shot-opengl") && argc > 2) return Shots(argv[2], kind == "shot-opengl");
  double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  if (kind != "opengl" && kind != "gles" && kind != "software" && kind != "offscreen") {
    std::fprintf(stderr, "usage: window_bench [opengl|software|offscreen] [seconds]\n");
    return 2;
  }
  if (auto problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  rb::Log::SetMinimumLevel(rb::LogLevel::Warning);
  if (kind == "software") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (kind == "opengl") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  if (kind == "gles") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  std::unique_ptr<rb::Window> window;
  std::unique_ptr<rb::SceneRenderer> renderer;
  if (kind == "offscreen") {
    renderer = rb::SceneRenderer::Offscreen(1280, 720);
  } else {
    window = std::make_unique<rb::Window>(rb::WindowOptions{"window_bench", 1280, 720, false, false});
    renderer = rb::SceneRenderer::ForWindow(window->Renderer());
  }
  rb::Preferences::DeleteAll();
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  rb::RegisterAllScenes(driver.runtime());
  driver.runtime().AddSystem(renderer.get());
  rb::PlaySetup::Current() = {"HumanKingdom", "UndeadLegion", rb::bench::kQueenCaptureFen};

  std::vector<double> cpu, wall;
  BackdropStats backdrop;
  double captureStart = -1, end = WallMs() + seconds * 1e3;
  while (WallMs() < end) {
    if (captureStart < 0 || driver.Now() - captureStart > kCaptureSeconds) {
      if (!rb::bench::StartQueenCapture(driver)) {
        std::fprintf(stderr, "the capture could not be started\n");
        return 1;
      }
      captureStart = driver.Now();
    }
    double c0 = ProcessCpuMs(), w0 = WallMs();
    if (window) window->PollEvents();
    driver.Step();
    cpu.push_back(ProcessCpuMs() - c0);
    wall.push_back(WallMs() - w0);
    backdrop.Add(*renderer);
    if (std::getenv("WB_TRACE")) {
      long redrawn = PixelsRedrawn(*renderer);
      std::printf("frame %.2f s %.2f ms, %ld pixels redrawn%s\n", driver.Now() - captureStart, cpu.back(), redrawn,
                  BackdropRedrawn(*renderer) ? ", backdrop redrawn" : "");
    }
  }
  driver.runtime().RemoveSystem(renderer.get());
  std::printf("%s (%s), %zu frames of the capture at 1280x720:\n", kind.c_str(), renderer->BackendName(), cpu.size());
  Report("cpu", cpu);
  Report("wall", wall);
  backdrop.Print(cpu.size());
  return 0;
}
