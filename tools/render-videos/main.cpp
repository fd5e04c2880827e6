// render-videos: makes the tutorial's demonstration videos (data/videos/<demo>.<lang>.webm)
// by playing the scripted scenes of data/content/videos/demos.json on the real match scene.
#include "platform/app/CommandLine.h"

#include <iostream>

#include "DemoVideos.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/ArtLibrary.h"

int main(int argc, char** argv) {
  rb::CommandLine app{"Renders the tutorial's demonstration videos from data/content/videos/demos.json."};
  std::string out, only, dataDir;
  app.Add("--out", out, "folder for the videos (default: <data>/videos)");
  app.Add("--only", only, "render only the demo of this name");
  app.Add("--data-dir", dataDir, "the game's data folder");
  if (auto exit = app.Parse(argc, argv)) return *exit;
  try {
    // This must come before the artwork check and every DataPath() call below, or they would use
    // the default folder.
    if (!dataDir.empty()) rb::Application::SetDataPath(dataDir);
    // The check returns a description of the problem, and an empty text means the artwork was
    // found.
    if (auto problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
      std::cerr << problem << "\n";
      return 1;
    }
    // With the null output the match scene can run on a machine that has no sound device.
    rb::AudioEngine::Open(rb::AudioOutput::Null);
    const std::filesystem::path folder = out.empty() ? rb::Application::DataPath() / "videos" : std::filesystem::path(out);
    std::filesystem::create_directories(folder);
    auto script = rb::demos::ReadScript(rb::Application::DataPath() / "content" / "videos" / "demos.json");
    int made = 0;
    for (const auto& demo : script.demos) {
      if (!only.empty() && demo.name != only) continue;
      for (const auto& [language, suffix] : script.languages) {
        auto file = folder / (demo.name + "." + suffix + ".webm");
        // Each chosen demo is rendered once per language, so "castling" with suffix "de" becomes
        // castling.de.webm. A render that throws ends the whole run, and videos finished earlier
        // stay in the folder.
        auto report = rb::demos::RenderDemo(script, demo, language, file);
        std::cout << file.string() << ": " << report.frames << " frames, " << report.movesPlayed << " moves, "
                  << std::filesystem::file_size(file) / 1024 << " KiB\n";
        ++made;
      }
    }
    if (made == 0) {
      std::cerr << "no demo named \"" << only << "\"\n";
      // Code 2 tells a name that matched no demo apart from a failed render, which gives 1.
      return 2;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "render-videos: " << e.what() << "\n";
    return 1;
  }
}
