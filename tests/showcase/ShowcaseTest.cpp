// The showcase scene drawn offscreen at 1280x720: screenshots at the moments a person would
// look at (settled, mid camera blend, close-up, after using the widgets) and checks that
// what should move, moves.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Runs the whole showcase scene without a window, stepping a frame driver by hand and feeding it
// simulated taps and typing, then checks both the rendered pixels and the state of the scene's
// objects. The helper struct owns the driver, the input and an offscreen renderer; the tests
// advance it to given moments, act on widgets by object name and look at the result. The driver is
// declared first because the input and the constructor need its runtime, and it is therefore
// destroyed last. Input takes effect only when a frame is stepped, so each action is followed by a
// step before anything is checked. Times are positions on the driver's clock, so the order of the
// steps within a test matters.
struct Showcase {
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(1280, 720);
  // The scenes must be registered before one can be loaded by name, and the renderer joins before
  // the load so that it is present from the scene's first frame.
  Showcase() {
    RegisterAllScenes(driver.runtime());
    driver.runtime().AddSystem(renderer.get());
    driver.runtime().LoadSceneNow("Showcase");
  }
  // The runtime was given a raw pointer, so it must let go of the renderer before the unique_ptr
  // destroys it.
  ~Showcase() { driver.runtime().RemoveSystem(renderer.get()); }
  // Takes an absolute time, not a duration, and does nothing if that time has passed. The 1e-9
  // absorbs rounding in the summed frame times: a clock at 2.4999999999 counts as 2.5 and gets no
  // extra frame.
  void RunUntil(double seconds) {
    while (driver.Now() + 1e-9 < seconds) driver.Step();
  }
  // Returns the very frame it saved, so a check on the pixels judges the same picture a person
  // would open.
  std::shared_ptr<Texture> Shot(const std::string& name) {
    auto frame = renderer->Capture();
    frame->SavePng(rb::testing::OutputDir("showcase") / name);
    return frame;
  }
  template <class T>
  T* Find(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // A failed ASSERT leaves only this method, not the calling test, which then carries on without
  // the tap.
  void Press(const std::string& name) {
    auto* rt = Find<RectTransform>(name);
    ASSERT_NE(rt, nullptr) << name;
    input.Tap(rt->ScreenRect().Center());
    driver.Step();
  }
};

// Samples every fourth pixel in both directions and averages the three channels. At 1280x720 that
// is 320 x 180 = 57600 samples, the same number the sum is divided by.
double MeanBrightness(const Texture& t) {
  double sum = 0;
  for (int y = 0; y < t.Height(); y += 4)
    for (int x = 0; x < t.Width(); x += 4) {
      auto p = t.PixelAt(x, y);
      sum += (p.r + p.g + p.b) / 3.0;
    }
  return sum / ((t.Width() / 4) * (t.Height() / 4));
}

class ShowcaseScene : public ::testing::Test {
 protected:
  // CheckInstalled returns a description of the problem, empty when there is none. Without the art
  // the scene cannot be judged, so the tests are skipped, not failed.
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
  }
};

TEST_F(ShowcaseScene, SettlesBlendsAndAnswersItsWidgets) {
  Showcase s;
  s.driver.Step();
  double start = MeanBrightness(*s.renderer->Capture());  // the fade starts black
  // Late enough for the fade and the panel's slide to finish, and still ahead of the camera switch
  // at five seconds.
  s.RunUntil(2.5);
  auto settled = s.Shot("showcase-settled.png");
  EXPECT_LT(start, 5);
  EXPECT_GT(MeanBrightness(*settled), 40);
  auto* panel = s.Find<CanvasGroup>("Facilities");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->alpha, 1);  // the panel has slid in
  EXPECT_GE(s.renderer->LastStats().drawn, 12);
  EXPECT_EQ(s.renderer->LastStats().lights, 2);

  // The director switches to the close-up camera after five seconds and blends there.
  auto* brain = FindObjectOfType<CameraBrain>();
  ASSERT_NE(brain, nullptr);
  // 0.7 seconds after the switch the blend is still under way; by 7.2 it must have ended.
  s.RunUntil(5.7);
  EXPECT_TRUE(brain->IsBlending());
  s.Shot("showcase-blend.png");
  s.RunUntil(7.2);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "Close-up");
  s.Shot("showcase-closeup.png");

  // Widgets: a team colour, a name, the opacity slider, the attack button.
  auto* spearman = s.Find<SpriteRenderer>("Spearman");
  ASSERT_NE(spearman, nullptr);
  s.Press("Gold");
  EXPECT_NEAR(spearman->GetMaterial()->GetColor(Material::kMainColor).r, 0.85f, 1e-4);
  // The tap gives the name field the focus, so it has to come before the typing.
  s.Press("Name");
  s.input.TypeText("Ada");
  s.driver.Step();
  EXPECT_EQ(s.Find<TextInput>("Greeting")->GetText(), "Welcome, Ada!");
  auto* slider = s.Find<Slider>("Board opacity");
  Rect track = slider->GetComponent<RectTransform>()->ScreenRect();
  // A tap a quarter of the way along the track should give about 25, with a tolerance of 1. The
  // board's alpha follows as value / 100, so about 0.25.
  s.input.Tap({track.x + track.width * 0.25f, track.y + track.height / 2});
  s.driver.Step();
  EXPECT_NEAR(slider->Value(), 25, 1);
  EXPECT_NEAR(s.Find<TileMap>("Chessboard")->GetColor().a, slider->Value() / 100, 1e-4);
  s.Press("Switch camera");
  s.RunUntil(s.driver.Now() + 1.5);
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "Overview");
  auto* pawn = s.Find<Animator>("Spearman");
  auto* skeleton = s.Find<Animator>("Skeleton");
  int attacks = 0;
  // Subscribed only now, so attacks from earlier in the scene are not counted. Either figure
  // entering the state is enough.
  pawn->StateEntered.Add([&](std::string st) { attacks += std::string_view(st) == "Attack"; });
  skeleton->StateEntered.Add([&](std::string st) { attacks += std::string_view(st) == "Attack"; });
  s.Press("Attack");
  s.RunUntil(s.driver.Now() + 0.3);
  EXPECT_GE(attacks, 1);
  s.Shot("showcase-interaction.png");
}

TEST_F(ShowcaseScene, TheMainCommandWritesAScreenshotOffscreen) {
  // The same path as `runeboard --headless --screenshot FILE`: a frame requested from the
  // renderer is written once the frame is drawn.
  Showcase s;
  s.RunUntil(2.0);
  auto file = rb::testing::OutputDir("showcase") / "showcase-offscreen.png";
  // A file left by an earlier run would otherwise satisfy the existence check below.
  std::filesystem::remove(file);
  s.renderer->RequestScreenshot(file);
  s.driver.Step();
  ASSERT_TRUE(std::filesystem::exists(file));
  auto back = Texture::Load(file);
  EXPECT_EQ(back->Width(), 1280);
  EXPECT_EQ(back->Height(), 720);
  EXPECT_GT(MeanBrightness(*back), 40);
}

// English texts whose German differs; a scene built in German must show none of them.
std::set<std::string> EnglishOnlyTexts() {
  auto table = [](const std::string& language) {
    std::ifstream in(rb::testing::DataDir() / "localization" / (language + ".json"));
    return nlohmann::json::parse(in)["texts"];
  };
  const auto english = table("English"), german = table("German");
  std::set<std::string> texts;
  // Keys that German lacks or translates identically are left out, because their English wording
  // may rightly appear in a German scene.
  for (const auto& [key, text] : english.items())
    if (text.is_string() && german.contains(key) && german[key] != text) texts.insert(text.get<std::string>());
  return texts;
}

TEST_F(ShowcaseScene, InGermanItsTextsAndLiveLinesAreGerman) {
  // Set before the scene is built, so its texts are created in German.
  Localization::SetLanguage("German");
  // The language is global and would leak into later tests. The destructor restores it even when
  // an ASSERT leaves the test early, and since this object is declared before the scene, it runs
  // after the scene is gone.
  struct BackToEnglish {
    ~BackToEnglish() { Localization::SetLanguage("English"); }
  } restore;
  Showcase s;
  s.RunUntil(5.7);  // mid blend, the music fading in, the video running
  s.Press("Name");
  s.input.TypeText("Ada");
  s.driver.Step();

  const auto english = EnglishOnlyTexts();
  for (Text* t : FindObjectsOfType<Text>(true))
    EXPECT_FALSE(english.contains(t->text)) << t->gameObject()->name() << " reads \"" << t->text << "\"";
  // The lines written while the scene runs.
  EXPECT_EQ(s.Find<TextInput>("Greeting")->GetText(), "Willkommen, Ada!");
  // rfind with position 0 can match only at the start, so this is a prefix test; what follows the
  // bracket changes during the blend.
  EXPECT_EQ(s.Find<Text>("Camera label")->text.rfind("Kamera: \u00dcbergang zu Nahaufnahme (", 0), 0u)
      << s.Find<Text>("Camera label")->text;
  EXPECT_EQ(s.Find<Text>("Opacity label")->text, "Deckkraft des Bretts: 88");
  const std::string music = s.Find<Text>("Music fade")->text;
  EXPECT_TRUE(music.starts_with("blendet ein, ") || music.starts_with("l\u00e4uft, ")) << music;
  const std::string video = s.Find<Text>("Video time")->text;
  EXPECT_TRUE(video == "l\u00e4uft nicht" || video.ends_with(" s, eingepasst")) << video;
}

}  // namespace
}  // namespace rb
