// The options panel in the real "PlayScene": every setting changed with taps where a player
// taps, the game started again on the same store file, and every setting found as it was; the
// help screen over a match in both orientations; the pointer over a square that takes a tap.
#include <gtest/gtest.h>

#include <map>

#include "characters/Pieces.h"
#include "platform/render/Camera.h"
#include "characters/TeamContent.h"
#include "match/MatchWorld.h"
#include "menus/HelpSymbols.h"
#include "menus/MenuController.h"
#include "menus/PreLoader.h"
#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKeys.h"
#include "scenes/play/PlayScene.h"
#include "settings/display/BoardOrientation.h"
#include "settings/display/CursorManager.h"
#include "settings/display/TeamColors.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

// One run of the game: its own runtime, input and offscreen picture, on the store file the
// test names. Everything process-wide is set back as a new process finds it.
struct GameRun {
  FrameDriver driver{1.0 / 60.0};
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(1280, 720);

  explicit GameRun(const std::filesystem::path& store) {
    PlayerOptions::ResetForNewProcess();
    GameManager::ResetForNewProcess();
    MenuStateHandler::ResetForNewProcess();
    OverworldManager::GameStarted.Clear();
    Pawn::PawnPromotion.Clear();
    HelpMenuController::HelpMenuToggled.Clear();
    CursorManager::CursorChange.Clear();
    Localization::Reset();
    Preferences::UseFile(store);
    driver.runtime().AddSystem(renderer.get());
    RegisterAllScenes(driver.runtime());
    PreLoader::Execute();
    PlayerOptions::InitOptions();
    driver.runtime().LoadSceneNow("PlayScene");
    EXPECT_TRUE(driver.RunUntil([] { return GameManager::ActivePlayer() != nullptr; }, 2.0)) << "the match never started";
    driver.RunFor(1.5);  // past the opening fade
  }
  ~GameRun() {
    driver.runtime().RemoveSystem(renderer.get());
    Preferences::Close();
  }

  template <class T>
  T* Named(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  Rect ScreenRectOf(const std::string& name) {
    RectTransform* r = Named<RectTransform>(name);
    EXPECT_NE(r, nullptr) << name;
    return r ? r->ScreenRect() : Rect{};
  }
  void TapAt(Vec2 screen) {
    input.MovePointer(screen);
    driver.Step();
    input.Tap(screen);
    driver.Step();
  }
  // A tap in the middle of an element, or at a fraction of its width (sliders).
  void Press(const std::string& name, float across = 0.5f) {
    Rect r = ScreenRectOf(name);
    TapAt({r.x + r.width * across, r.y + r.height / 2});
  }
  void Settle(double seconds = 1.2) { driver.RunFor(seconds); }
  void Shot(const std::string& file) {
    renderer->DrawFrame();
    renderer->Capture()->SavePng(OutputDir("options") / file);
  }
  bool PanelOpen(const std::string& name) {
    auto* c = Named<MenuController>(name);
    return c && c->IsOpen();
  }
};

// The colour without its alpha (the buttons give theirs 255, the stored choice 1; both draw opaque).
Color Rgb(Color c) { return {c.r, c.g, c.b, 1}; }

class OptionsPanelTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    PlaySetup::Current() = PlaySetup{};
  }
  std::filesystem::path store = MakeScratchDir("options-store") / "preferences.sqlite3";
};

TEST_F(OptionsPanelTest, EverySettingChangedInThePanelIsFoundAsItWasAfterARestart) {
  ColorCollection* schemes = ColorCollection::Shipped();
  ASSERT_NE(schemes, nullptr);
  PieceCollection* one = teams::FindTeam(PlaySetup{}.team1);
  PieceCollection* two = teams::FindTeam(PlaySetup{}.team2);
  // The teams are loaded once per test program: what this test recolours is put back for the others.
  struct PutBack {
    MaterialPtr material;
    std::map<std::string, Color> colours;
    ~PutBack() {
      for (const auto& [property, colour] : colours) material->SetColor(property, colour);
    }
  } putBack1{one->LightMaterial, one->LightMaterial->Colors()}, putBack2{two->DarkMaterial, two->DarkMaterial->Colors()};
  {
    GameRun game(store);
    EXPECT_EQ(Localization::CurrentLanguage(), "English") << "a fresh store starts in English";
    game.Press("Options button");
    game.Settle();
    ASSERT_TRUE(game.PanelOpen("Options"));
    game.Shot("options-before.png");
    game.Press("Flag German");
    EXPECT_EQ(game.Named<Text>("Options title")->text, "Optionen") << "redrawn at once";
    game.Press("Music volume", 0.8f);
    game.Press("Music mute");
    game.Press("Sound volume", 0.25f);
    game.Press("Sound mute");
    game.Press("Transparency slider", 0.1f);
    Vec2 plateBefore = game.Named<RectTransform>("Plate 1")->anchorMin;
    game.Press("Orientation toggle");
    game.driver.Step();
    EXPECT_EQ(game.Named<RectTransform>("Plate 1")->anchorMin, plateBefore) << "the running match keeps its layout";
    game.Press("Colour 1.2");
    game.Press("Colour 2.5");
    game.Press("Scene speed");
    game.Press("Scene speed");
    game.Settle(0.2);
    game.Shot("options-changed.png");
    game.Press("Options close");
    game.Settle();
    EXPECT_FALSE(game.PanelOpen("Options"));
  }
  EXPECT_EQ(Rgb(one->LightMaterial->GetColor("ColorChoosen")), Rgb(schemes->GetColors()[2].GetPrimaryColor())) << "recoloured at once";
  // The first run's recolouring lives in the loaded teams; a new process loads them afresh.
  for (PutBack* p : {&putBack1, &putBack2})
    for (const auto& [property, colour] : p->colours) p->material->SetColor(property, colour);

  GameRun again(store);
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_EQ(again.Named<Button>("Surrender")->GetComponentInChildren<Text>()->text, "Aufgeben");
  EXPECT_NEAR(PlayerOptions::MusicVolume(), 0.8f, 0.03f);
  EXPECT_NEAR(PlayerOptions::SoundFXVolume(), 0.25f, 0.03f);
  EXPECT_TRUE(PlayerOptions::MusicMuted());
  EXPECT_TRUE(PlayerOptions::SoundFXMuted());
  EXPECT_NEAR(PlayerOptions::BoardAlpha(), 0.1f, 0.03f);
  EXPECT_EQ(PlayerOptions::BoardOrientation(), "Classic");
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 4) << "1x, pressed twice";
  BoardQueries q{FindObjectOfType<GameManager>()};
  EXPECT_LT(q.TileAt("e1")->transform()->Position().y, q.TileAt("e8")->transform()->Position().y)
      << "the new match is laid out with player 1 at the bottom";
  EXPECT_NEAR(again.Named<TileMap>("Chessboard")->GetColor().a, PlayerOptions::BoardAlpha(), 1e-5);
  EXPECT_EQ(Rgb(one->LightMaterial->GetColor("ColorChoosen")), Rgb(schemes->GetColors()[2].GetPrimaryColor()));
  EXPECT_EQ(Rgb(two->DarkMaterial->GetColor("ColorChoosen")), Rgb(schemes->GetColors()[5].GetPrimaryColor()));

  // And the panel shows them so.
  again.Press("Options button");
  again.Settle();
  EXPECT_NEAR(again.Named<Slider>("Music volume")->Value(), PlayerOptions::MusicVolume(), 1e-5);
  EXPECT_NEAR(again.Named<Slider>("Sound volume")->Value(), PlayerOptions::SoundFXVolume(), 1e-5);
  EXPECT_NEAR(again.Named<Slider>("Transparency slider")->Value(), PlayerOptions::BoardAlpha(), 1e-5);
  EXPECT_TRUE(again.Named<ButtonSpriteSwitcher>("Music mute")->ShowsClicked());
  EXPECT_TRUE(again.Named<ButtonSpriteSwitcher>("Sound mute")->ShowsClicked());
  EXPECT_FALSE(again.Named<ButtonSpriteSwitcher>("Orientation toggle")->ShowsClicked()) << "Classic: unclicked";
  EXPECT_EQ(again.Named<Image>("Chosen")->color.a, 0.55f) << "scheme 0 is not the chosen one";
  EXPECT_EQ(again.Named<Button>("Scene speed")->GetComponentInChildren<Text>()->text, "Tempo 4×");
  again.Shot("options-after-restart.png");

  // The credits open from the options, and Escape goes back one panel at a time.
  again.Press("Options credits");
  again.Settle();
  EXPECT_TRUE(again.PanelOpen("Credits"));
  EXPECT_FALSE(again.PanelOpen("Options"));
  again.Shot("credits-German.png");
  EXPECT_TRUE(panels::HandleEscape());
  again.Settle();
  EXPECT_TRUE(again.PanelOpen("Options")) << "back to the options";
  EXPECT_TRUE(panels::HandleEscape()) << "Escape closes the panel";
  again.Settle();
  EXPECT_FALSE(again.PanelOpen("Options"));
  EXPECT_TRUE(again.PanelOpen("In-game menu"));
  EXPECT_FALSE(panels::HandleEscape()) << "nothing left to close: the game may quit";
}

// Every character carries its symbol; the help screen shows them all over the match, readable
// from each side in both orientations, and Tab hides them again.
TEST_F(OptionsPanelTest, TheHelpScreenShowsEverySymbolOverTheMatchInBothOrientations) {
  for (const char* orientation : {"JRPG", "Classic"}) {
    SCOPED_TRACE(orientation);
    std::filesystem::path file = MakeScratchDir(std::string("help-") + orientation) / "preferences.sqlite3";
    Preferences::UseFile(file);
    Preferences::SetString("BoardOrientation", orientation);
    Preferences::Close();
    GameRun game(file);
    std::vector<PieceHelpScript*> symbols = FindObjectsOfType<PieceHelpScript>(true);
    ASSERT_EQ(symbols.size(), 32u) << "one symbol per character";
    for (PieceHelpScript* s : symbols) EXPECT_FALSE(s->IsShown());
    game.Press("Help button");
    EXPECT_TRUE(game.Named<Button>("Restart")->IsInteractable()) << "the help leaves the match as it is";
    for (PieceHelpScript* s : symbols) EXPECT_TRUE(s->IsShown());
    EXPECT_TRUE(game.Named<HelpMenuController>("Help")->IsShown());
    game.Settle(0.3);
    game.Shot(std::string("help-") + orientation + ".png");
    game.input.PressKey(Key::Tab);
    game.driver.Step();
    game.input.ReleaseKey(Key::Tab);
    game.driver.Step();
    for (PieceHelpScript* s : symbols) EXPECT_FALSE(s->IsShown()) << "Tab hides them";
    game.input.PressKey(Key::F1);
    game.driver.Step();
    game.input.ReleaseKey(Key::F1);
    game.driver.Step();
    EXPECT_FALSE(game.Named<HelpMenuController>("Help")->IsShown()) << "F1 closes the help";
    game.Press("Help button");
    EXPECT_TRUE(game.Named<HelpMenuController>("Help")->IsShown()) << "the help leaves its own button free";
    game.Press("Help button");
    EXPECT_FALSE(game.Named<HelpMenuController>("Help")->IsShown());
  }
}

// The gold marks beside the two home ranks stand where the board put those ranks in either
// orientation, and go while a switch in the options waits for the next match; the help screen
// dims the squares and names who plays which colour.
TEST_F(OptionsPanelTest, TheBoardMarksItsHomeRanksAndTheHelpDimsItsSquaresAndNamesThePlayers) {
  for (const char* orientation : {"JRPG", "Classic"}) {
    SCOPED_TRACE(orientation);
    std::filesystem::path file = MakeScratchDir(std::string("marks-") + orientation) / "preferences.sqlite3";
    Preferences::UseFile(file);
    Preferences::SetString("BoardOrientation", orientation);
    Preferences::Close();
    PlaySetup::Current().name1 = "Ada";
    PlaySetup::Current().name2 = "Bo";
    GameRun game(file);
    GameManager* gm = FindObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->GetBoard());
    // The middle of each home rank, and the marks just outside the board beyond it.
    auto rankMiddle = [&](int rank) {
      Vec3 sum{};
      for (Tile* t : gm->GetBoard()->Tiles())
        if (t->NumberOnBoard.x == rank) sum = sum + t->transform()->Position();
      return sum * 0.125f;
    };
    GameObject* marks = game.driver.runtime().FindObjectByName("Home rank marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->ActiveInHierarchy());
    std::vector<Vec3> at;
    for (Transform* child : marks->transform()->Children()) at.push_back(child->Position());
    ASSERT_EQ(at.size(), 2u);
    for (int rank : {0, 7}) {
      Vec3 middle = rankMiddle(rank);
      float nearest = std::min(Vec3::Distance(at[0], middle), Vec3::Distance(at[1], middle));
      EXPECT_NEAR(nearest, 1.02f, 0.02f) << "rank " << rank + 1 << " has its mark beside it";
    }
    game.Named<BoardOrientationManager>("Orientation toggle")->ToggleBoardOrientation();
    game.driver.Step();
    EXPECT_FALSE(marks->ActiveInHierarchy()) << "the running board keeps its layout, the marks go";
    game.Named<BoardOrientationManager>("Orientation toggle")->ToggleBoardOrientation();
    game.driver.Step();
    EXPECT_TRUE(marks->ActiveInHierarchy());

    auto* shade = game.Named<TileMap>("Help shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_FALSE(shade->Enabled()) << "no shade before the help is asked for";
    game.Press("Help button");
    game.Settle(0.5);
    EXPECT_TRUE(shade->Enabled());
    EXPECT_GE(shade->GetColor().a, 0.5f);
    EXPECT_EQ(game.Named<Text>("White player name")->text, "Ada");
    EXPECT_EQ(game.Named<Text>("Black player name")->text, "Bo");
    game.Shot(std::string("marks-and-help-") + orientation + ".png");
    game.Press("Help button");
    game.Settle(0.5);
    EXPECT_LE(shade->GetColor().a, 0.0f) << "faded out with the help";
  }
  PlaySetup::Current() = PlaySetup{};
}

// The pointer is drawn by the game: the gauntlet over a square that takes a tap, the arrow elsewhere.
TEST_F(OptionsPanelTest, ThePointerShowsTheGauntletOverALitSquare) {
  GameRun game(store);
  CursorManager* cursor = FindObjectOfType<CursorManager>();
  ASSERT_NE(cursor, nullptr) << "the pointer lives in the Systems";
  ASSERT_TRUE(cursor->DrawsPointer());
  BoardQueries q{FindObjectOfType<GameManager>()};
  Camera* cam = Camera::Main();
  Vec2 pawn = cam->WorldToScreenPoint(q.TileAt("e2")->transform()->Position());
  Vec2 empty = cam->WorldToScreenPoint(q.TileAt("e5")->transform()->Position());
  game.input.MovePointer(empty);
  game.driver.StepFrames(2);
  EXPECT_EQ(cursor->CurrentState(), CursorStates::Base);
  game.input.MovePointer(pawn);
  game.driver.StepFrames(2);
  EXPECT_EQ(cursor->CurrentState(), CursorStates::Base_Highlighted) << "a white pawn can move";
  game.Shot("pointer-highlighted.png");
  game.input.MovePointer(empty);
  game.driver.StepFrames(2);
  EXPECT_EQ(cursor->CurrentState(), CursorStates::Base);
}

// The main menu opens the same options and credits.
TEST_F(OptionsPanelTest, TheMainMenuOpensTheOptionsAndTheCredits) {
  Preferences::UseFile(store);
  FrameDriver driver{1.0 / 60.0};
  InputSystem input{&driver.runtime()};
  Localization::Reset();
  MenuStateHandler::ResetForNewProcess();
  RegisterAllScenes(driver.runtime());
  driver.runtime().LoadSceneNow("MainMenu");
  driver.RunFor(1.0);
  auto press = [&](const std::string& name) {
    RectTransform* r = driver.runtime().FindObjectByName(name)->GetComponent<RectTransform>();
    input.Tap(r->ScreenRect().Center());
    driver.Step();
    driver.RunFor(1.2);
  };
  // The menu's buttons carry the same names as the panels they open.
  auto open = [&](const std::string& name) {
    for (MenuController* m : FindObjectsOfType<MenuController>(true))
      if (m->gameObject()->name() == name) return m->IsOpen();
    ADD_FAILURE() << "no panel " << name;
    return false;
  };
  press("Options");
  EXPECT_TRUE(open("Options"));
  press("Options close");
  EXPECT_FALSE(open("Options"));
  press("Credits");
  EXPECT_TRUE(open("Credits"));
  press("Credits close");
  EXPECT_FALSE(open("Credits"));
  Preferences::Close();
}

}  // namespace
}  // namespace rb::testing
