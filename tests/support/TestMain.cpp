// main() of every test program. Points the user data folder (saves, logs) at a scratch
// folder unless the caller chose one, so tests never touch a real profile, and keeps tests
// off the sound card and the display unless the caller asks for them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* dir = std::getenv("RUNEBOARD_USER_DIR"); !dir || !*dir) {
    static std::string scratch = rb::testing::MakeScratchDir("user").string();
    setenv("RUNEBOARD_USER_DIR", scratch.c_str(), 1);
  }
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return RUN_ALL_TESTS();
}
