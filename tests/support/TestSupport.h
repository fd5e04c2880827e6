// Helpers for tests: scratch folders and output locations.
#pragma once

#include <filesystem>
#include <string>

namespace rb::testing {

// A fresh empty folder under the test run's scratch area, removed at process exit.
std::filesystem::path MakeScratchDir(const std::string& label);

// Where tests write screenshots and other artefacts a person should look at
// (<build>/test-output/<subfolder>), created on demand.
std::filesystem::path OutputDir(const std::string& subfolder);

// The repository's read-only data folder.
std::filesystem::path DataDir();

}  // namespace rb::testing
