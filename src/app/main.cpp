// Runeboard: command line, window and the frame loop.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/ErrorPanel.h"
#include "app/OnlinePuzzles.h"
#include "characters/TeamContent.h"
#include "match/MatchRecorder.h"
#include "menus/CloseGameMenu.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/Core.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/online/HttpClient.h"
#include "platform/online/OnlineServices.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "scenes/play/PlayScene.h"
#include "scenes/Scenes.h"
#include "settings/PlayerOptions.h"

namespace {

struct Options {
  bool headless = false;
  long frames = 0;  // 0: until the player quits
  std::string userDir;
  std::string scene = rb::kStartScene;
  std::string screenshot;
  double settle = 2.0;
  std::string size = "1280x720";
  bool fullScreen = false;
  std::string artDir;
  std::string dataDir;
  std::string prefsFile;
  std::string onlineUrl;
  std::string record;  // PGN file every finished match is appended to
  // PlayScene
  std::string team1, team2, orientation, fen, name1, name2;
  int maxRounds = 0;
};

// The teams the content offers, for --help.
std::string TeamList() {
  try {
    std::string out = "Teams for --team1 and --team2:";
    for (const rb::teams::TeamInfo& t : rb::teams::ListTeams()) out += "\n  \"" + t.teamName + "\" (or " + t.name + ")";
    return out;
  } catch (const std::exception& e) {
    return std::string("Teams for --team1 and --team2: unknown (") + e.what() + ")";
  }
}

bool TextFieldHasFocus() {
  for (rb::Canvas* canvas : rb::FindObjectsOfType<rb::Canvas>())
    if (canvas->SelectedElement()) return true;
  return false;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  int used = 0;
  return std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &used) == 2 && used == static_cast<int>(text.size()) &&
         w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// Range checks that speak as a person writes numbers ("0 to 600", not "0.000000 to 600.000000").
CLI::Validator Between(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value) || !(value >= low && value <= high))
          return fmt::format("wants a number from {} to {} (got \"{}\")", low, high, text);
        return {};
      },
      fmt::format("{} to {}", low, high));
}

CLI::Validator WholeNumberFrom(long low) {
  return CLI::Validator(
      [low](std::string& text) -> std::string {
        long value = 0;
        if (!CLI::detail::lexical_cast(text, value) || value < low)
          return fmt::format("wants a whole number, {} or more (got \"{}\")", low, text);
        return {};
      },
      fmt::format("{} or more", low));
}

int Run(const Options& options) {
  if (!options.dataDir.empty()) rb::Application::SetDataPath(options.dataDir);
  if (!options.userDir.empty()) rb::paths::SetUserDataDir(options.userDir);
  if (!options.prefsFile.empty()) rb::Preferences::UseFile(options.prefsFile);
  if (!options.onlineUrl.empty()) {
    auto settings = rb::OnlineSettings::FromEnvironment();
    settings.endpoint = options.onlineUrl;
    rb::OnlineServices::Configure(settings);
  }
  if (std::string endpoint = rb::OnlineServices::Settings().endpoint;
      !endpoint.empty() && !rb::HttpClient::IsHttpAddress(endpoint)) {
    rb::Log::Error("The online address \"{}\" is refused: only http:// and https:// addresses are used",
                   rb::HttpClient::Redacted(endpoint));
    return 2;
  }
  if (!options.artDir.empty()) rb::ArtLibrary::Get().SetRoot(options.artDir);
  rb::Log::Info("Runeboard {} starting", RUNEBOARD_VERSION);
  if (std::string problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    rb::Log::Error("{}", problem);
    return 1;
  }
  if (!options.record.empty()) {
    if (std::string problem = rb::MatchRecorder::CheckPath(options.record); !problem.empty()) {
      rb::Log::Error("{}", problem);
      return 2;
    }
  }
  int width = 1280, height = 720;
  if (!ParseSize(options.size, width, height)) {
    rb::Log::Error("--size wants WIDTHxHEIGHT, e.g. 1280x720 (got \"{}\")", options.size);
    return 2;
  }

  // A run without a display stays silent too, sound card or not.
  if (options.headless) rb::AudioEngine::Open(rb::AudioOutput::Null);

  rb::Runtime runtime;
  rb::RegisterAllScenes(runtime);
  if (!runtime.HasScene(options.scene)) {
    rb::Log::Error("there is no scene \"{}\"", options.scene);
    return 2;
  }
  // The stored volumes and settings, as the game's start-up restores them.
  rb::PlayerOptions::InitOptions();
  if (!options.orientation.empty()) rb::PlayerOptions::SetBoardOrientation(options.orientation);
  rb::PlaySetup& play = rb::PlaySetup::Current();
  if (!options.team1.empty()) play.team1 = options.team1;
  if (!options.team2.empty()) play.team2 = options.team2;
  play.fen = options.fen;
  play.name1 = options.name1;
  play.name2 = options.name2;
  play.maxRounds = options.maxRounds;
  // A position given for a later match is checked now too: the menus may open the match from it.
  if (options.scene == "PlayScene" || !options.fen.empty()) {
    if (std::string problem = rb::CheckPlaySetup(play); !problem.empty()) {
      rb::Log::Error("{}", problem);
      return 2;
    }
  }

  std::unique_ptr<rb::Window> window;
  std::unique_ptr<rb::SceneRenderer> renderer;
  bool shooting = !options.screenshot.empty();
  if (!options.headless) {
    // Screenshots want every frame drawn at once, so no waiting for the display.
    window = std::make_unique<rb::Window>(rb::WindowOptions{"Runeboard", width, height, !shooting, options.fullScreen});
    renderer = rb::SceneRenderer::ForWindow(window->Renderer());
  } else if (shooting) {
    renderer = rb::SceneRenderer::Offscreen(width, height);
  } else {
    rb::Screen::SetSize(width, height);
  }
  rb::InputSystem input(&runtime);
  if (renderer) runtime.AddSystem(renderer.get());

  // The puzzle seasons of an online endpoint live across scenes.
  if (rb::OnlineServices::IsEnabled()) rb::StartRemotePuzzleService();

  // A scene that cannot be built is an error: a run without a player ends with the words; a
  // window shows them on a plain panel with a way out.
  const bool unattended = options.headless || shooting;
  bool showingError = false;
  auto sceneFailed = [&]() -> bool {
    const std::string& error = runtime.SceneError();
    if (error.empty()) return false;
    if (unattended || showingError) return true;
    showingError = true;
    rb::ShowErrorPanel(runtime, fmt::format("The scene \"{}\" cannot be built", runtime.ActiveSceneName()), error);
    return !runtime.SceneError().empty();
  };
  auto failure = [] { return 1; };  // the runtime has said which scene and why

  std::unique_ptr<rb::MatchRecorder> recorder;
  if (!options.record.empty()) recorder = std::make_unique<rb::MatchRecorder>(options.record);

  runtime.LoadSceneNow(options.scene);
  if (sceneFailed()) return failure();

  // A screenshot run uses a fixed clock, so the same command gives the same picture.
  const bool fixedClock = shooting || options.headless;
  const long settleFrames = static_cast<long>(options.settle * 60.0 + 0.5);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    double dt = 1.0 / 60.0;
    if (window) {
      if (!window->PollEvents([&](const SDL_Event& e) { input.HandleSdlEvent(e); })) break;
      rb::Vec2 scale = window->PixelScale();
      input.SetPointerScale(scale.x, scale.y);
      auto now = Clock::now();
      if (!fixedClock) dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
      last = now;
    }
    if (shooting && frame == settleFrames) renderer->RequestScreenshot(options.screenshot);
    // Escape asks the scene's leave dialog; a scene without one closes. Not while Escape ends
    // the editing of a text field.
    const bool editingText = TextFieldHasFocus();
    runtime.RunFrame(dt);
    if (!showingError && sceneFailed()) return failure();
    if (rb::Application::QuitRequested()) break;
    if (window && rb::Input::GetKeyDown(rb::Key::Escape) && !editingText && !rb::CloseGameMenu::DispatchEscape()) break;
    // After the screenshot the game quits, unless --frames asks it to go on.
    if (shooting && frame >= settleFrames && options.frames == 0) break;
  }
  recorder.reset();  // a match still under way is recorded as unfinished
  rb::Log::Info("Runeboard closed after {:.1f} s", runtime.TimeSinceStart());
  return showingError ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runeboard — chess with animated fantasy characters", "runeboard"};
  Options options;
  app.set_version_flag("--version", std::string("Runeboard ") + RUNEBOARD_VERSION);
  app.add_flag("--headless", options.headless, "Run without a window or any display");
  app.add_option("--frames", options.frames, "Stop after this many frames (0: run until closed)")
      ->check(WholeNumberFrom(0));
  app.add_option("--user-dir", options.userDir, "Folder for saves and logs (default: $XDG_DATA_HOME/runeboard)");
  app.add_option("--scene", options.scene, "The scene to open")->capture_default_str();
  app.add_option("--screenshot", options.screenshot,
                 "Write a PNG of the scene once it has settled, then quit unless --frames is given (with --headless: drawn offscreen)");
  app.add_option("--settle", options.settle, "Seconds of game time before the screenshot")
      ->check(Between(0, 600))
      ->capture_default_str();
  app.add_option("--size", options.size, "Window or picture size, WIDTHxHEIGHT")->capture_default_str();
  app.add_flag("--fullscreen", options.fullScreen, "Start in full screen (F11 switches)");
  app.add_option("--art-dir", options.artDir,
                 "Folder of the Wesnoth 1.16 art (default: $RUNEBOARD_ART_DIR or /usr/share/games/wesnoth/1.16)");
  app.add_option("--data-dir", options.dataDir, "The game's read-only data folder (default: $RUNEBOARD_DATA_DIR, then next to the program)");
  app.add_option("--prefs-file", options.prefsFile, "The preference store to use (default: preferences.sqlite3 in the user folder)");
  app.add_option("--online-url", options.onlineUrl, "Address of the online services (default: $RUNEBOARD_ONLINE_URL; none: offline)");
  auto* match = "Two-player match (--scene PlayScene)";
  app.add_option("--team1", options.team1, "Team of player 1 (default: Human Kingdom)")->group(match);
  app.add_option("--team2", options.team2, "Team of player 2 (default: Undead Legion)")->group(match);
  app.add_option("--orientation", options.orientation,
                 "Board orientation, stored as your preference: JRPG (White on the left) or Classic (player 1 at the bottom)")
      ->check(CLI::IsMember({"JRPG", "Classic"}))
      ->group(match);
  app.add_option("--fen", options.fen, "Start from this position (a FEN with White to move) instead of the normal start")->group(match);
  auto nameCheck = CLI::Validator(
      [](std::string& name) {
        return rb::PlayerOptions::NameFits(name)
                   ? std::string()
                   : fmt::format("a name has at most {} characters", rb::PlayerOptions::kMaxNameLength);
      },
      "NAME", "name");
  app.add_option("--name1", options.name1,
                 "Name of player 1 for this run, at most 24 characters (default: the name last kept on the set-up screen)")
      ->check(nameCheck)
      ->group(match);
  app.add_option("--name2", options.name2,
                 "Name of player 2 for this run, at most 24 characters (default: the name last kept on the set-up screen)")
      ->check(nameCheck)
      ->group(match);
  app.add_option("--max-rounds", options.maxRounds, "End the match after this many moves of both sides together (0: no limit)")
      ->check(WholeNumberFrom(0))
      ->group(match);
  app.add_option("--record", options.record,
                 "Append every finished match to this file as PGN (a match left unfinished is recorded with the result *)");
  app.footer([] { return TeamList(); });
  CLI11_PARSE(app, argc, argv);

  try {
    return Run(options);
  } catch (const std::exception& e) {
    rb::Log::Error("Runeboard stopped: {}", e.what());
    return 1;
  }
}
