// The real "PlayScene" for tests: built from the shipped content, driven on the deterministic
// clock with taps through the real pointer path (the interface first, then the tiles'
// colliders), drawn offscreen only when a test saves a picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/TeamContent.h"
#include "match/MatchWorld.h"
#include "menus/MenuController.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayScene.h"
#include "scenes/Scenes.h"
#include "support/TestSupport.h"

namespace rb::testing {

class PlayWorld : public ::testing::Test, public BoardQueries {
 public:
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    ResetMatchState();
    Localization::ReadTables();
    Localization::SetLanguage("English");
    RegisterAllScenes(driver.runtime());
  }

  // Loads the scene and runs until its match has started and the characters stand.
  void Open(PlaySetup setup, const std::string& orientation = "JRPG") {
    PlayerOptions::SetBoardOrientation(orientation);
    PlaySetup::Current() = std::move(setup);
    PlayerOptions::SetChosenGameMode(GameModes::LocalMultiplayer);  // what the menus choose for two people
    journal = std::make_unique<MatchJournal>();  // the old one's subscriptions lapse with it
    driver.runtime().LoadSceneNow("PlayScene");
    journal->Listen();
    ASSERT_TRUE(driver.RunUntil([] { return GameManager::ActivePlayer() != nullptr; }, 2.0)) << "the match never started";
    gm = FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    driver.Step();  // the characters start
    // Past the opening fade, so pictures show the scene.
    auto* fade = Named<Image>("Fade");
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return fade->color.a < 0.01f; }, 2.0)) << "the opening fade never cleared";
  }

  // A tap on a square as a player makes it: through the camera, the interface and the colliders.
  void TapSquare(const char* square) {
    input.TapWorld(WorldOf(square));
    driver.Step();
  }
  void Play(const char* from, const char* to) {
    TapSquare(from);
    TapSquare(to);
    TapSquare(to);
  }
  bool FinishTurn(double maxSeconds = 10) {
    std::size_t rounds = journal->rounds.size(), ended = journal->ended.size();
    return driver.RunUntil([&] { return journal->rounds.size() > rounds || journal->ended.size() > ended; }, maxSeconds);
  }
  void PlayTurn(const char* from, const char* to) {
    Play(from, to);
    ASSERT_TRUE(FinishTurn()) << "the move " << from << to << " never ended its turn";
  }
  // Presses an interface element by its object's name where a player would: its middle.
  void Press(const std::string& name) {
    RectTransform* rect = Named<RectTransform>(name);
    ASSERT_NE(rect, nullptr) << name;
    input.Tap(rect->ScreenRect().Center());
    driver.Step();
  }
  template <class T>
  T* Named(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Whether a panel of the menus is open and shows its content.
  bool PanelOpen(const std::string& name) {
    auto* c = Named<MenuController>(name);
    GameObject* content = driver.runtime().FindObjectByName(name + " panel");
    return c && c->IsOpen() && content && content->ActiveInHierarchy();
  }
  void RunUntilTime(double t) {
    while (driver.Now() + 1e-9 < t) driver.Step();
  }
  std::shared_ptr<Texture> Shot(const std::string& file) {
    renderer->DrawFrame();
    auto frame = renderer->Capture();
    frame->SavePng(OutputDir("play") / file);
    return frame;
  }

  FrameDriver driver{1.0 / 60.0};
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(1280, 720);
  std::unique_ptr<MatchJournal> journal;
};

}  // namespace rb::testing
