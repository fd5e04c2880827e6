// Application: the running game as a whole — its version, quitting, opening web addresses,
// the read-only data folder and reading files from it.
//
//   Application::Version()                      // "0.1.0"
//   Application::DataPath() / "puzzles"         // the shipped, read-only data
//   Application::OpenURL("https://lichess.org") // the desktop's browser, no shell involved
//   Application::Quit();                        // the frame loop stops after this frame
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace rb {

// A file of the game that could not be read (names the file and the reason).
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Application {
 public:
  // The game's version, e.g. "0.1.0".
  static std::string Version();

  // Asks the game to end: raises Quitting and makes QuitRequested() true; the frame loop
  // finishes the current frame and stops.
  static void Quit();
  static bool QuitRequested();
  // Clears a quit request (a new run in tests).
  static void CancelQuit();
  static inline Event<> Quitting;

  // Opens a web address with the desktop's handler (xdg-open, or the program named by
  // $RUNEBOARD_URL_OPENER), passing it as one argument without any shell. Only http and https
  // addresses with a host and without spaces or control characters are opened; anything else
  // is refused with a logged line. Returns whether the handler was started. Does not wait.
  static bool OpenURL(std::string_view address);
  // The rule OpenURL applies.
  static bool IsOpenableAddress(std::string_view address);

  // The read-only data folder, searched in this order:
  //   SetDataPath() (the --data-dir option), $RUNEBOARD_DATA_DIR, "data" next to the executable,
  //   "../share/runeboard/data" next to it (an installed game), the source tree's data folder
  //   (a game run from its build folder).
  // A folder given by the option or the variable is used as it is. Throws FileReadError naming
  // every place it looked if none is found.
  static std::filesystem::path DataPath();
  // The same search without the error: nullopt when nothing is found.
  static std::optional<std::filesystem::path> FindDataPath();
  // Overrides the search (empty: back to the search).
  static void SetDataPath(const std::filesystem::path& folder);

  // Reads a whole file. Throws FileReadError naming the file when it cannot be read or is larger
  // than kMaxFileBytes (the game's own files are far below it; a bigger one is no file of ours).
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
  static std::string ReadAllText(const std::filesystem::path& file);
  // Reads a file as lines (without their "\n" or "\r\n"); a last line without an ending counts,
  // a final line ending does not start another line.
  static std::vector<std::string> ReadAllLines(const std::filesystem::path& file);

  // The folder of the running executable (empty if it cannot be told).
  static std::filesystem::path ExecutableDir();
};

}  // namespace rb
