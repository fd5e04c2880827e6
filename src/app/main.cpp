// Runeboard: command line, window and the frame loop.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "platform/app/CommandLine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/ErrorPanel.h"
#include "app/OnlinePuzzles.h"
#include "app/StoreNotice.h"
#include "characters/TeamContent.h"
#include "engine/StockFishAIController.h"
#include "match/GameManager.h"
#include "match/MatchRecorder.h"
#include "menus/CloseGameMenu.h"
#include "menus/PreLoader.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/Core.h"
#include "platform/core/Paths.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/online/HttpClient.h"
#include "platform/online/OnlineServices.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/FramePacer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "scenes/play/PlayScene.h"
#include "scenes/Scenes.h"
#include "scenes/common/PanelKeys.h"
#include "settings/KeptDifficulty.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace {

struct Options {
  bool headless = false;
  long frames = 0;  // 0: until the player quits
  std::string userDir;
  std::string scene;  // empty: the logo, or the match with --mode
  std::string screenshot;
  double settle = 2.0;
  std::string size = "1280x720";
  bool fullScreen = false;
  std::string artDir;
  std::string dataDir;
  std::string prefsFile;
  std::string onlineUrl;
  std::string language;
  std::string record;  // PGN file every finished match is appended to
  // PlayScene
  std::string team1, team2, orientation, fen, name1, name2;
  int maxRounds = 0;
  std::string mode;     // empty: the set-up screen decides (two players when PlayScene is opened directly)
  int difficulty = -1;  // -1: the stored one
  long matches = 0;     // quit after this many finished matches (0: never)
  std::optional<int> fps;  // unset: the stored setting
};

rb::GameModes ModeFromName(const std::string& name) {
  if (name == "SinglePlayer") return rb::GameModes::SinglePlayer;
  if (name == "Simulation") return rb::GameModes::Simulation;
  return rb::GameModes::LocalMultiplayer;
}

// Counts finished matches for --matches. The match controller's end event loses its
// subscribers with the controller, so the counter subscribes again after every scene load.
struct MatchCounter : rb::Trackable {
  long finished = 0;
  void Listen() {
    rb::GameManager::GameEnded.RemoveAll(this);
    rb::GameManager::GameEnded.Add(this, [this](rb::Player*) { ++finished; });
  }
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

// A team the game starts with unless told otherwise, that the content does not offer: its file
// is broken or gone. That is broken content for the window to show, not a wrong option.
std::string BrokenDefaultTeam(const Options& options, const rb::PlaySetup& play) {
  const std::pair<const std::string*, const std::string*> sides[] = {{&options.team1, &play.team1},
                                                                     {&options.team2, &play.team2}};
  for (const auto& [asked, team] : sides) {
    if (!asked->empty() || rb::teams::FindTeam(*team)) continue;
    std::string reason = "the content has no team file of that name";
    if (auto folder = rb::Resources::Resolve("Teams")) {
      try {
        // The file is read once more only to say what is wrong with it.
        rb::Resources::ForEachEntry(*folder / (*team + ".json"), rb::PieceCollection::kAssetKind,
                                    [](const nlohmann::json&) {});
      } catch (const std::exception& e) {
        reason = e.what();
      }
    }
    return fmt::format("the team \"{}\" cannot be read: {}", *team, reason);
  }
  return "";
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

using Clock = std::chrono::steady_clock;

// Start-up phase times for the log (debug level): milliseconds since main() began.
class StartupTimer {
 public:
  void Mark(const char* phase) {
    auto now = Clock::now();
    rb::Log::Debug("start-up: {} after {:.1f} ms (+{:.1f} ms)", phase, Ms(start_, now), Ms(last_, now));
    last_ = now;
  }

 private:
  static double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
  Clock::time_point start_ = Clock::now(), last_ = start_;
};
StartupTimer* gStartup = nullptr;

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
  gStartup->Mark("options read");
  if (auto data = rb::Application::FindDataPath()) rb::Log::Debug("data from {}", data->string());
  if (std::string problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    rb::Log::Error("{}", problem);
    return 1;
  }
  gStartup->Mark("art found");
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
  gStartup->Mark("scenes registered");
  if (!runtime.HasScene(options.scene)) {
    rb::Log::Error("there is no scene \"{}\"", options.scene);
    return 2;
  }
  // The stored volumes and settings, as the game's start-up restores them.
  rb::PlayerOptions::InitOptions();
  // A run that died during a puzzle or in the tutorial left the player's own level kept aside.
  rb::KeptDifficulty::GiveBackAfterUnfinishedRun();
  gStartup->Mark("preferences read");
  if (!options.orientation.empty()) rb::PlayerOptions::SetBoardOrientation(options.orientation);
  rb::PlaySetup& play = rb::PlaySetup::Current();
  if (!options.team1.empty()) play.team1 = options.team1;
  if (!options.team2.empty()) play.team2 = options.team2;
  play.fen = options.fen;
  play.name1 = options.name1;
  play.name2 = options.name2;
  play.maxRounds = options.maxRounds;
  if (!options.mode.empty()) rb::PlayerOptions::SetChosenGameMode(ModeFromName(options.mode));
  else if (options.scene == "PlayScene") rb::PlayerOptions::SetChosenGameMode(rb::GameModes::LocalMultiplayer);
  if (options.difficulty >= 0) rb::PlayerOptions::SetDifficulty(options.difficulty);
  // The match options hold for the matches the menus start too: refused before any window opens.
  // The side to move matters only for two people, so it is checked once the mode is known.
  const bool modeKnown = options.scene == "PlayScene" || !options.mode.empty();
  // Broken content (the art list, the teams) is no refusal of the command line: a window shows it
  // to the player, as it shows a scene that cannot be built.
  std::string startProblem;
  std::string problem;
  try {
    startProblem = BrokenDefaultTeam(options, play);
    if (startProblem.empty()) problem = rb::CheckPlaySetup(play, modeKnown ? rb::PlayerOptions::ChosenGameMode() : rb::GameModes::SinglePlayer);
  } catch (const std::exception& e) {
    startProblem = e.what();
  }
  if (!problem.empty()) {
    rb::Log::Error("{}", problem);
    return 2;
  }

  gStartup->Mark("match set up");
  std::unique_ptr<rb::Window> window;
  std::unique_ptr<rb::SceneRenderer> renderer;
  bool shooting = !options.screenshot.empty();
  if (!options.headless) {
    // Screenshots want every frame drawn at once, so no waiting for the display, and the size asked for.
    // Full screen as asked for, or as the player left it in the options.
    bool fullScreen = options.fullScreen || rb::Preferences::Get(rb::keys::FullScreen) != 0;
    window = std::make_unique<rb::Window>(rb::WindowOptions{"Runeboard", width, height, !shooting, fullScreen, !shooting});
    renderer = rb::SceneRenderer::ForWindow(window->Renderer());
  } else if (shooting) {
    renderer = rb::SceneRenderer::Offscreen(width, height);
  } else {
    rb::Screen::SetSize(width, height);
  }
  gStartup->Mark(window ? "window open" : "renderer ready");
  rb::InputSystem input(&runtime);
  if (renderer) runtime.AddSystem(renderer.get());

  // The objects every scene shares (language, pointer), then the language asked for, which the
  // language start-up keeps as the player's choice.
  // A run without a player ends with the words of broken content.
  try {
    if (!startProblem.empty()) throw std::runtime_error(startProblem);
    rb::PreLoader::Execute();
    // A text table of our own that cannot be read would put keys on every button.
    if (auto problems = rb::Localization::ReadProblems(); !problems.empty())
      throw std::runtime_error(fmt::format("{}", fmt::join(problems, "\n")));
  } catch (const std::exception& e) {
    if (!window || shooting) throw;
    startProblem = e.what();
  }
  if (!options.language.empty()) rb::Localization::SetLanguage(options.language);

  // The puzzle seasons of an online endpoint live across scenes.
  if (rb::OnlineServices::IsEnabled() && startProblem.empty()) rb::StartRemotePuzzleService();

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

  MatchCounter counter;
  runtime.SceneLoaded.Add(&counter, [&counter](const std::string&) { counter.Listen(); });
  if (!startProblem.empty()) {
    rb::Log::Error("Runeboard cannot start: {}", startProblem);
    showingError = true;
    rb::ShowErrorPanel(runtime, "Runeboard cannot start", startProblem);
  } else {
    runtime.LoadSceneNow(options.scene);
    if (sceneFailed()) return failure();
    // Saved settings that could not be used as they are: the player hears of it, not only the log.
    if (renderer) rb::ShowStoreNotice();
  }
  gStartup->Mark("scene loaded");

  // Screenshots and headless runs go as fast as they can; a window at most at the display's pace.
  rb::FramePacer pacer(0);
  if (window && !shooting) {
    int setting = options.fps ? *options.fps : rb::Preferences::Get(rb::keys::FrameRateLimit);
    pacer.SetRate(rb::FramePacer::RateFor(setting, window->RefreshRate()));
    rb::Log::Debug("frame rate cap {} (display {} Hz, vsync {})", pacer.Rate(), window->RefreshRate(),
                   window->HasVsync() ? "on" : "off");
  }

  // A screenshot run uses a fixed clock, so the same command gives the same picture.
  const bool fixedClock = shooting || options.headless;
  const long settleFrames = static_cast<long>(options.settle * 60.0 + 0.5);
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
    // Escape closes the top panel (help, options, credits), or else asks the scene's leave dialog;
    // a scene without one closes. Not while Escape ends the editing of a text field.
    const bool editingText = TextFieldHasFocus();
    runtime.RunFrame(dt);
    if (renderer && !showingError) rb::ShowStoreNoticeOnFailedWrite();
    if (!showingError && sceneFailed()) return failure();
    if (frame == 0) gStartup->Mark(window ? "first frame shown" : "first frame run");
    if (rb::Application::QuitRequested()) break;
    if (options.matches > 0 && counter.finished >= options.matches) {
      rb::Log::Info("{} finished matches: closing as asked", counter.finished);
      break;
    }
    if (window && rb::Input::GetKeyDown(rb::Key::Escape) && !editingText && !rb::panels::HandleEscape() &&
        !rb::CloseGameMenu::DispatchEscape())
      break;
    // After the screenshot the game quits, unless --frames asks it to go on.
    if (shooting && frame >= settleFrames && options.frames == 0) break;
    if (window) pacer.Wait(window->IsHidden());
  }
  // A search still thinking is stopped rather than waited for.
  rb::StockFishAIController::StopSearches();
  recorder.reset();  // a match still under way is recorded as unfinished
  rb::Log::Info("Runeboard closed after {:.1f} s", runtime.TimeSinceStart());
  return showingError ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  StartupTimer startup;
  gStartup = &startup;
  rb::CommandLine app{"Runeboard — chess with animated fantasy characters", "runeboard"};
  Options options;
  app.Version(std::string("Runeboard ") + RUNEBOARD_VERSION);
  app.Flag("--headless", options.headless, "Run without a window or any display");
  app.Add("--frames", options.frames, "Stop after this many frames (0: run until closed)")
      .NonNegative();
  app.Add("--user-dir", options.userDir, "Folder for saves and logs (default: $XDG_DATA_HOME/runeboard)");
  app.Add("--scene", options.scene,
          "The scene to open: Logo, MainMenu, MatchSetup, PlayScene, Showcase, ... (default: Logo, or PlayScene with --mode)");
  app.Add("--screenshot", options.screenshot,
                 "Write a PNG of the scene once it has settled, then quit unless --frames is given (with --headless: drawn offscreen)");
  app.Add("--settle", options.settle, "Seconds of game time before the screenshot")
      .Range(0.0, 600.0)
      .ShowDefault();
  app.Add("--size", options.size, "Window or picture size, WIDTHxHEIGHT").ShowDefault();
  app.Flag("--fullscreen", options.fullScreen, "Start in full screen (F11 switches)");
  app.Add("--art-dir", options.artDir,
                 "Folder of the Wesnoth 1.16 art (default: $RUNEBOARD_ART_DIR or /usr/share/games/wesnoth/1.16)");
  app.Add("--data-dir", options.dataDir, "The game's read-only data folder (default: $RUNEBOARD_DATA_DIR, then next to the program)");
  app.Add("--prefs-file", options.prefsFile, "The preference store to use (default: preferences.sqlite3 in the user folder)");
  app.Add("--online-url", options.onlineUrl, "Address of the online services (default: $RUNEBOARD_ONLINE_URL; none: offline)");
  app.Add("--fps", options.fps,
                 "Frames a second at most, for this run (0: no cap; default: the setting, normally the display's rate)")
      .NonNegative();
  app.Add("--language", options.language, "The language of every text, kept as your choice: English or German")
      .OneOf({"English", "German"});
  auto* match = "Match (--scene PlayScene, and the matches started from the menus)";
  app.Add("--mode", options.mode,
          "What PlayScene plays: SinglePlayer (you against the computer), LocalMultiplayer (two people), "
          "Simulation (the computer against itself); opens PlayScene unless --scene says otherwise")
      .OneOf({"SinglePlayer", "LocalMultiplayer", "Simulation"})
      .Group(match);
  app.Add("--difficulty", options.difficulty,
          "The computer's strength, 0 (gentle) to 100 (full strength, 5 s a move), kept as your preference")
      .Range(0, 100)
      .Group(match);
  app.Add("--matches", options.matches,
          "Close the game after this many finished matches (a simulation starts the next one by itself)")
      .Positive()
      .Group(match);
  app.Add("--team1", options.team1, "Team of player 1 (default: Human Kingdom)").Group(match);
  app.Add("--team2", options.team2, "Team of player 2 (default: Undead Legion)").Group(match);
  app.Add("--orientation", options.orientation,
                 "Board orientation, stored as your preference: JRPG (White on the left) or Classic (player 1 at the bottom)")
      .OneOf({"JRPG", "Classic"})
      .Group(match);
  app.Add("--fen", options.fen,
          "Start from this position instead of the normal start (any mode; two people start with White to move)")
      .Group(match);
  auto nameCheck = [](std::string& name) {
    return rb::PlayerOptions::NameFits(name)
               ? std::string()
               : fmt::format("a name has at most {} characters", rb::PlayerOptions::kMaxNameLength);
  };
  app.Add("--name1", options.name1,
          "Name of player 1 for this run, at most 24 characters (default: the name last kept on the set-up screen)")
      .Check(nameCheck, "NAME")
      .Group(match);
  app.Add("--name2", options.name2,
          "Name of player 2 for this run, at most 24 characters (default: the name last kept on the set-up screen)")
      .Check(nameCheck, "NAME")
      .Group(match);
  app.Add("--max-rounds", options.maxRounds, "End the match after this many moves of both sides together (0: no limit)")
      .NonNegative()
      .Group(match);
  app.Add("--record", options.record,
          "Append every finished match to this file as PGN (a match left unfinished is recorded with the result *)");
  app.Footer([] { return TeamList(); });
  if (auto exit = app.Parse(argc, argv)) return *exit;
  if (options.scene.empty()) options.scene = options.mode.empty() ? rb::kStartScene : "PlayScene";

  startup.Mark("command line parsed");
  try {
    return Run(options);
  } catch (const std::exception& e) {
    rb::Log::Error("Runeboard stopped: {}", e.what());
    return 1;
  }
}
