/*
 * Gives tests their folders: fresh scratch folders under one root per process in the system's
 * temporary directory, and the output and data folders under paths fixed at build time. The
 * scratch root is made on first use and deleted at normal exit.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace rb::testing {
namespace {
std::atomic<int> gCounter{0};

std::filesystem::path ScratchRoot() {
  static const std::filesystem::path root = [] {
    auto base = std::filesystem::temp_directory_path() / ("runeboard-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    // The static root is complete only after this handler is registered, so it is destroyed before
    // the handler runs; the path is therefore built again here.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("runeboard-tests-" + std::to_string(::getpid())),
                                  ec);
    });
    return base;
  }();
  return root;
}
}  // namespace

std::filesystem::path MakeScratchDir(const std::string& label) {
  auto dir = ScratchRoot() / (label + "-" + std::to_string(gCounter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path OutputDir(const std::string& subfolder) {
  auto dir = std::filesystem::path(RUNEBOARD_BINARY_DIR) / "test-output" / subfolder;
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path DataDir() { return std::filesystem::path(RUNEBOARD_SOURCE_DIR) / "data"; }

}  // namespace rb::testing
