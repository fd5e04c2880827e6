// Small videos made by the tests with the ffmpeg command (installed by scripts/install-deps),
// once per build folder, under test-output/video-fixtures.
//
// In "counter" videos the red channel of every pixel of picture N is 10·N, so a decoded
// picture tells which one it is.
#pragma once

#include <filesystem>
#include <string>

namespace rb::testing {

// The path of a fixture, made on first use; empty when ffmpeg is missing or failed
// (the reason is in `why`).
std::filesystem::path VideoFixture(const std::string& name, std::string* why = nullptr);

// The picture index a counter picture's red value stands for.
int CounterIndex(int red);

}  // namespace rb::testing

#define RB_VIDEO_FIXTURE(var, name)                                         \
  std::string var##Why;                                                     \
  const std::filesystem::path var = ::rb::testing::VideoFixture(name, &var##Why); \
  if (var.empty()) GTEST_SKIP() << var##Why
