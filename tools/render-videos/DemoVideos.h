// The tutorial's demonstration videos: a scripted match on the real "PlayScene", drawn by the
// offscreen software renderer with a caption from the localization tables, encoded as VP9/WebM.
// The script is data/content/videos/demos.json.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rb::demos {

struct Demo {
  std::string name;
  std::string caption;  // localization key
  std::string fen;
  std::vector<std::string> moves;  // "e2e4", "b7b8q"
  double seconds = 5;
};

struct DemoScript {
  int width = 640, height = 360, frameRate = 30;
  std::vector<std::pair<std::string, std::string>> languages;  // language name, file suffix
  std::vector<Demo> demos;
};

// Reads the script. Throws std::runtime_error naming the file and the entry.
DemoScript ReadScript(const std::filesystem::path& file);

struct RenderReport {
  std::filesystem::path file;
  long frames = 0;
  int movesPlayed = 0;
};

// Plays one demo in `language` and writes it to `file`. Throws on a move that cannot be played
// and on encoder errors.
RenderReport RenderDemo(const DemoScript& script, const Demo& demo, const std::string& language,
                        const std::filesystem::path& file);

}  // namespace rb::demos
