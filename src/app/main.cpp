// Runeboard: command line, window and the frame loop.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Core.h"
#include "platform/core/Paths.h"
#include "platform/render/Window.h"

namespace {

struct Options {
  bool headless = false;
  long frames = 0;  // 0: until the player quits
  std::string userDir;
};

int Run(const Options& options) {
  if (!options.userDir.empty()) rb::paths::SetUserDataDir(options.userDir);
  rb::Log::Info("Runeboard {} starting", RUNEBOARD_VERSION);

  rb::Runtime runtime;
  std::unique_ptr<rb::Window> window;
  if (!options.headless) window = std::make_unique<rb::Window>(rb::WindowOptions{});

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    double dt = 1.0 / 60.0;
    if (window) {
      if (!window->PollEvents()) break;
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    runtime.RunFrame(dt);
    if (window) {
      window->DrawPlaceholder(runtime.TimeSinceStart());
      window->Present();
    }
  }
  rb::Log::Info("Runeboard closed after {:.1f} s", runtime.TimeSinceStart());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runeboard — chess with animated fantasy characters", "runeboard"};
  Options options;
  app.set_version_flag("--version", std::string("Runeboard ") + RUNEBOARD_VERSION);
  app.add_flag("--headless", options.headless, "Run without a window or any display");
  app.add_option("--frames", options.frames, "Stop after this many frames (0: run until closed)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--user-dir", options.userDir, "Folder for saves and logs (default: $XDG_DATA_HOME/runeboard)");
  CLI11_PARSE(app, argc, argv);

  try {
    return Run(options);
  } catch (const std::exception& e) {
    rb::Log::Error("Runeboard stopped: {}", e.what());
    return 1;
  }
}
