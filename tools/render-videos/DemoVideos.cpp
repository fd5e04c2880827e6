/*
 * Reads a JSON script of demos and renders each as a video by tapping its moves on the real play
 * scene. RenderDemo sets up the language, driver, input and offscreen renderer, loads the scene,
 * then repeats one cycle per frame: Director queues or sends taps, the driver steps, and the
 * captured picture goes to the encoder. Director times its taps by the same driver that advances
 * the scene. A bad move or a demo too short for its moves ends in an exception.
 */
#include "DemoVideos.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VideoEncoder.h"
#include "rules/CoordinateNotation.h"
#include "scenes/Scenes.h"
#include "scenes/play/PlayScene.h"

namespace rb::demos {

// Lookups use at(), so a missing key throws just as a wrong type or broken syntax does. These all
// arrive as json exceptions and leave as a runtime_error that names the file.
DemoScript ReadScript(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    DemoScript s;
    s.width = j.at("width").get<int>();
    s.height = j.at("height").get<int>();
    s.frameRate = j.at("frameRate").get<int>();
    // The JSON object is kept sorted by key, so languages come out in alphabetical order and not
    // in the order of the script.
    for (auto& [language, suffix] : j.at("languages").items()) s.languages.emplace_back(language, suffix.get<std::string>());
    for (const auto& d : j.at("demos"))
      s.demos.push_back({d.at("name").get<std::string>(), d.at("caption").get<std::string>(), d.at("fen").get<std::string>(),
                         d.at("moves").get<std::vector<std::string>>(), d.at("seconds").get<double>()});
    return s;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

namespace {

// Seconds on the driver's clock. If the turn passes at 3.0, the move starts at 3.5 and its taps
// fall due at 3.5, 3.7 and 3.9.
constexpr double kPauseBeforeMove = 0.5;
constexpr double kPromotionChoiceDelay = 0.8;
constexpr double kTapGap = 0.2;

// The caption band at the bottom of the picture, above everything of the match.
void AddCaption(const std::string& text) {
  GameObject* canvas = ui::MakeCanvas("Caption", 1000);
  Image* band = ui::MakeColorRect(canvas->transform(), "Caption band", {0, 0, 0, 0.72f}, {1280, 64}, {0, 32}, {0.5f, 0});
  Text* caption = ui::MakeText(band->transform(), "Caption text", text, 25, {1240, 60}, {0, 0});
  caption->color = ui::kParchment;
}

// Plays the demo's moves one after another through the match's own tile taps.
class Director {
 public:
  Director(FrameDriver& driver, InputSystem& input, const Demo& demo) : driver_(driver), input_(input), demo_(demo) {}

  // Called once per frame, before the driver steps. Queued taps come first, then a pending
  // promotion choice, then the next move, so a move never starts while the previous one still has
  // taps waiting. Until the scene has a GameManager and an active player, nothing happens.
  void Tick() {
    GameManager* gm = FindObjectOfType<GameManager>();
    if (!gm || !GameManager::ActivePlayer()) return;
    if (!taps_.empty()) {
      // The small tolerance keeps rounding in the clock from delaying a due tap by a whole frame.
      if (driver_.Now() + 1e-9 >= taps_.front().at) {
        input_.TapWorld(taps_.front().where);
        taps_.erase(taps_.begin());
      }
      return;
    }
    if (awaitingChoice_) return ChoosePromotion();
    if (next_ >= demo_.moves.size()) return;
    // A change of active player is the sign that the previous move was carried out. While the same
    // player stays active, the next move is held back.
    if (GameManager::ActivePlayer() != lastMover_ || next_ == 0) {
      if (readyAt_ < 0) readyAt_ = driver_.Now() + kPauseBeforeMove;
      if (driver_.Now() < readyAt_) return;
      Start(*gm, demo_.moves[next_]);
    }
  }
  // Counts moves whose taps have been queued, which happens before the board changes.
  int Played() const { return static_cast<int>(next_); }

 private:
  // Select, mark, play: three taps on the tiles, as a player makes them.
  void Start(GameManager& gm, const std::string& move) {
    auto from = ParseSquare(move.substr(0, std::min<std::size_t>(2, move.size())));
    auto to = move.size() >= 4 ? ParseSquare(move.substr(2, 2)) : std::nullopt;
    Tile* fromTile = from ? TileAt(gm, *from) : nullptr;
    Tile* toTile = to ? TileAt(gm, *to) : nullptr;
    // A malformed square, a text shorter than four characters or a missing board all end up here
    // as a null tile.
    if (!fromTile || !toTile) throw std::runtime_error("demo \"" + demo_.name + "\": bad move " + move);
    lastMover_ = GameManager::ActivePlayer();
    const double now = driver_.Now();
    // Taps are added in order of time, which lets Tick look at the front one alone.
    taps_.push_back({now, fromTile->transform()->Position()});
    taps_.push_back({now + kTapGap, toTile->transform()->Position()});
    taps_.push_back({now + 2 * kTapGap, toTile->transform()->Position()});
    if (move.size() == 5) {
      awaitingChoice_ = true;
      // For "b7b8q" the fifth character picks the button by object name; letters other than r, b
      // and n select the queen.
      choice_ = move[4] == 'r' ? "Rook" : move[4] == 'b' ? "Bishop" : move[4] == 'n' ? "Knight" : "Queen";
    }
    ++next_;
    readyAt_ = -1;
  }
  void ChoosePromotion() {
    GameObject* button = Runtime::Get().FindObjectByName(choice_);
    // The button may not exist or be visible yet, so this is tried again on each frame until it
    // is.
    if (!button || !button->ActiveInHierarchy()) return;
    if (choiceAt_ < 0) choiceAt_ = driver_.Now() + kPromotionChoiceDelay;
    if (driver_.Now() < choiceAt_) return;
    input_.Tap(button->GetComponent<RectTransform>()->ScreenRect().Center());
    awaitingChoice_ = false;
  }

  static Tile* TileAt(GameManager& gm, BoardPosition square) {
    if (!gm.GetBoard()) return nullptr;
    for (Tile* t : gm.GetBoard()->Tiles())
      if (t->NumberOnBoard == square) return t;
    return nullptr;
  }

  struct Tap {
    double at;
    Vec3 where;
  };
  FrameDriver& driver_;
  InputSystem& input_;
  std::vector<Tap> taps_;
  // Held by reference, so the demo must outlive the Director.
  const Demo& demo_;
  std::size_t next_ = 0;
  Player* lastMover_ = nullptr;
  double readyAt_ = -1, choiceAt_ = -1;
  bool awaitingChoice_ = false;
  std::string choice_;
};

}  // namespace

RenderReport RenderDemo(const DemoScript& script, const Demo& demo, const std::string& language,
                        const std::filesystem::path& file) {
  ScopedPreferenceStore store;  // the player's own settings stay untouched
  Localization::ReadTables();
  if (!Localization::SetLanguage(language)) throw std::runtime_error("no localization table for " + language);
  FrameDriver driver(1.0 / script.frameRate);
  InputSystem input(&driver.runtime());
  auto renderer = SceneRenderer::Offscreen(script.width, script.height);
  Screen::SetSize(script.width, script.height);
  driver.runtime().AddSystem(renderer.get());
  RegisterAllScenes(driver.runtime());
  // The setup is shared by successive renders, so it is reset before the FEN is filled in, and
  // both happen before the scene loads.
  PlaySetup::Current() = PlaySetup{};
  PlaySetup::Current().fen = demo.fen;
  driver.runtime().LoadSceneNow("PlayScene");
  AddCaption(Localization::Translate(demo.caption));

  VideoEncoder encoder(file, {script.width, script.height, script.frameRate});
  Director director(driver, input, demo);
  // Adding 0.5 rounds to the nearest frame: 4.99 seconds at 30 frames per second is 149.7, which
  // becomes 150.
  const long frames = static_cast<long>(demo.seconds * script.frameRate + 0.5);
  for (long i = 0; i < frames; ++i) {
    director.Tick();
    driver.Step();
    encoder.AddFrame(renderer->Capture()->Pixels());
  }
  encoder.Finish();
  // The runtime holds a plain pointer, and the renderer, declared after the driver, is destroyed
  // before it, so it is detached first.
  driver.runtime().RemoveSystem(renderer.get());
  if (director.Played() < static_cast<int>(demo.moves.size()))
    throw std::runtime_error("demo \"" + demo.name + "\" ended after " + std::to_string(director.Played()) + " of its " +
                             std::to_string(demo.moves.size()) + " moves; give it more seconds");
  return {file, frames, director.Played()};
}

}  // namespace rb::demos
