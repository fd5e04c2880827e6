// main() of every test program. Points the user data folder (saves, logs) at a scratch
// folder unless the caller chose one, so tests never touch a real profile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* dir = std::getenv("RUNEBOARD_USER_DIR"); !dir || !*dir) {
    static std::string scratch = rb::testing::MakeScratchDir("user").string();
    setenv("RUNEBOARD_USER_DIR", scratch.c_str(), 1);
  }
  return RUN_ALL_TESTS();
}
