// Where the game keeps the player's own files (saves, logs).
//
// Order of precedence: SetUserDataDir() (the --user-dir option), the environment
// variable RUNEBOARD_USER_DIR, $XDG_DATA_HOME/runeboard, ~/.local/share/runeboard.
// Tests set RUNEBOARD_USER_DIR so they never touch a real profile.
#pragma once

#include <filesystem>

namespace rb::paths {

// The folder for saves and logs; created on first use.
std::filesystem::path UserDataDir();

// Overrides the folder for the rest of the process (empty path: back to the default rules).
void SetUserDataDir(const std::filesystem::path& dir);

}  // namespace rb::paths
