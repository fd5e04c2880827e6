// The way of a new player: the logo leads to the crossroads, where the figure walks (keys or a
// click on a way) to the tutorial or to the worlds.
#include <gtest/gtest.h>

#include "characters/CharacterAppearance.h"
#include "common/PlayerMovement.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/Scenes.h"
#include "scenes/overworld/TutorialWorld.h"
#include "scenes/choosedirection/DirectionWay.h"
#include "settings/GameModes.h"
#include "settings/PlayerOptions.h"
#include "support/TeamMarkers.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

struct CrossroadsFixture : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  std::string opened;

  void SetUp() override {
    // Skipping here also keeps the test body from running, so no test goes on without the art.
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    Localization::ReadTables();
    Localization::SetLanguage("English");
    Screen::SetSize(1280, 720);
    RegisterAllScenes(driver.runtime());
    // Stand-ins for the scenes behind the two ways, so the test sees which one a way opens.
    overworld_scene::TutorialArrival::ResetForNewProcess();
    // Registered after the game's scenes, so that these builders are the ones that run under the
    // two names. Capturing s is enough, as it points to a string literal that outlives the loop.
    for (const char* s : {"Tutorial", "Overworld"})
      driver.runtime().RegisterScene(s, [this, s] {
        opened = s;
        if (overworld_scene::TutorialArrival::IsRequested()) opened += " in its tutorial";
      });
  }
  // Needs a loaded scene with the figure in it, since instance is dereferenced unchecked.
  Vec2 Walker() const { return PlayerMovement::instance->transform()->Position().xy(); }
  choosedirection::DirectionWay* Way(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName("Way: " + name);
    return go ? go->GetComponent<choosedirection::DirectionWay>() : nullptr;
  }
};

TEST_F(CrossroadsFixture, TheLogoOfAFreshStartLeadsToTheCrossroads) {
  driver.runtime().LoadSceneNow("Logo");
  driver.RunFor(2.1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ChooseDirectionScene");
  ASSERT_TRUE(PlayerMovement::instance);
  EXPECT_TRUE(CharacterAppearance::instance);
}

TEST_F(CrossroadsFixture, ArrowKeysWalkTheFigureToTheTutorial) {
  driver.runtime().LoadSceneNow("ChooseDirectionScene");
  driver.Step();
  Vec2 start = Walker();
  input.PressKey(Key::UpArrow);
  // The figure has to be far enough up the road before it turns left, so the wait is for a height
  // and not for a time; the 5 seconds only bound a failure.
  ASSERT_TRUE(driver.RunUntil([&] { return Walker().y > -1.9f; }, 5.0)) << "the figure walks up the road";
  input.ReleaseKey(Key::UpArrow);
  // This key stays held: the figure keeps walking until a scene opens.
  input.PressKey(Key::LeftArrow);
  ASSERT_TRUE(driver.RunUntil([&] { return !opened.empty(); }, 6.0)) << "never reached a way from " << start.x;
  // The way to the tutorial opens the Overworld scene with the tutorial requested, not the scene
  // named Tutorial.
  EXPECT_EQ(opened, "Overworld in its tutorial") << "the world scene, past its title";
}

TEST_F(CrossroadsFixture, AClickOnAWayWalksThereSoAMouseOnlyPlayerIsNeverStuck) {
  auto renderer = SceneRenderer::Offscreen(1280, 720);
  // The runtime gets a bare pointer while this test keeps ownership, so the system is removed
  // again before the renderer is destroyed at the end of the body.
  driver.runtime().AddSystem(renderer.get());
  driver.runtime().LoadSceneNow("ChooseDirectionScene");
  driver.Step();
  auto* worlds = Way("Worlds");
  ASSERT_NE(worlds, nullptr);
  EXPECT_EQ(worlds->Destination(), "Overworld");
  input.TapWorld(worlds->transform()->Position());
  driver.RunFor(0.6);
  EXPECT_GT(Walker().x, 0.5f) << "on its way to the right";
  EXPECT_EQ(CharacterAppearance::instance->animator->GetInteger("orientation"), 0) << "up-right at first";
  // The request comes before the Step whose frame is to be written out.
  renderer->RequestScreenshot(testing::OutputDir("crossroads") / "walker-at-the-crossroads.png");
  driver.Step();
  ASSERT_TRUE(driver.RunUntil([&] { return !opened.empty(); }, 8.0));
  EXPECT_EQ(opened, "Overworld");
  EXPECT_EQ(PlayerOptions::ChosenGameModeOverworld(), GameModesOverworld::Puzzle)
      << "a fresh store's tutorial mode would show the title over the tutorial's rooms";
  driver.runtime().RemoveSystem(renderer.get());
}

// The walker and the quintain wear colours where their art has magenta markers.
TEST_F(CrossroadsFixture, NothingAtTheCrossroadsShowsTheArtsMagentaMarkers) {
  driver.runtime().LoadSceneNow("ChooseDirectionScene");
  driver.RunFor(0.5);
  int pictures = 0;
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) {
    // Renderers without a picture have no texture to look at and are not counted.
    if (!r->GetSprite() || !r->GetSprite()->texture) continue;
    ++pictures;
    // The texture as drawn is examined, with recolouring applied; the failure message names the
    // sprite's own texture, which tells which art is concerned.
    EXPECT_EQ(testing::MarkerPixels(*r->EffectiveTexture()), 0) << r->gameObject()->name() << ": "
                                                                 << r->GetSprite()->texture->Name();
  }
  // Without this the test would also pass if the loop had found nothing to check.
  EXPECT_GT(pictures, 5);
}

// The figure goes behind the signpost when it walks above its foot and in front of it below.
TEST_F(CrossroadsFixture, TheFigureWalksBehindTheSignpostAboveItAndInFrontBelow) {
  driver.runtime().LoadSceneNow("ChooseDirectionScene");
  driver.Step();
  SpriteRenderer* sign = nullptr;
  // Props share one name, so the position picks out the sign. The comparison is exact: moving the
  // sign in the scene means changing it here and in the cases below.
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>())
    if (r->gameObject()->name() == "Prop" && r->transform()->Position().xy() == Vec2{1.0f, -1.0f}) sign = r;
  ASSERT_NE(sign, nullptr) << "the signpost at (1, -1)";
  auto* walker = PlayerMovement::instance->GetComponent<SpriteRenderer>();
  // The sign's foot is at y = -1: -0.4 lies above it, so the figure is behind, while -1.6 and -3.5
  // lie below it, so the figure is in front.
  struct Case {
    float y;
    bool inFront;
  } cases[] = {{-0.4f, false}, {-1.6f, true}, {-3.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    PlayerMovement::instance->transform()->SetPosition({1.0f, c.y, 0});
    // The sorting order follows the position only once a frame has run; a short step leaves the
    // figure practically where it was put.
    driver.Step(0.02);
    if (c.inFront) {
      EXPECT_GE(walker->SortingOrder(), sign->SortingOrder()) << "drawn after the sign on the same step";
    } else {
      EXPECT_LT(walker->SortingOrder(), sign->SortingOrder());
    }
    // Orders compare only within one sorting layer, so the checks above mean something only if the
    // layers match.
    EXPECT_EQ(walker->SortingLayerName(), sign->SortingLayerName());
  }
}

TEST(Crossroads, EachWayLeadsToASceneThisBuildHas) {
  if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
  ScopedPreferenceStore store;
  FrameDriver bare;  // only the game's own scenes, no stand-ins
  RegisterAllScenes(bare.runtime());
  bare.runtime().LoadSceneNow("ChooseDirectionScene");
  for (const char* way : {"Way: Tutorial", "Way: Worlds"}) {
    GameObject* go = bare.runtime().FindObjectByName(way);
    ASSERT_NE(go, nullptr) << way;
    std::string destination = go->GetComponent<choosedirection::DirectionWay>()->Destination();
    EXPECT_TRUE(bare.runtime().HasScene(destination)) << way << " leads to \"" << destination << "\"";
  }
}

}  // namespace
}  // namespace rb
