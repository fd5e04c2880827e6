// The small menu widgets: language and its persistence, flags, the version label, texts that
// follow the language, click feedback, two-look buttons, names, the fading overlay, links,
// scene switching and the start-up systems.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "match/GameManager.h"
#include "menus/LanguageWidgets.h"
#include "menus/NamesDisplay.h"
#include "menus/OverlayScript.h"
#include "menus/PreLoader.h"
#include "menus/SmallWidgets.h"
#include "menus/VersionShower.h"
#include "menus/widgets/ButtonJuice.h"
#include "settings/display/ButtonSpriteSwitcher.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Tests the small menu widgets one at a time, each on a few objects built in code. Language and
// player options are static, so SetUp resets both and TearDown resets the language again. The
// preference store belongs to the fixture and not to the driver, so Restart can throw away the
// driver and the static state and still find what was stored. JuiceFixture extends this with a
// button that has a sound and an animator, and the last tests cover the systems that PreLoader
// builds from a content list.
struct WidgetFixture : ::testing::Test {
  ScopedPreferenceStore store;
  std::unique_ptr<FrameDriver> driver = std::make_unique<FrameDriver>();

  void SetUp() override {
    Localization::Reset();
    PlayerOptions::ResetForNewProcess();
  }
  void TearDown() override { Localization::Reset(); }

  // A new process on the same store.
  void Restart() {
    // The old driver must go first: assigning a new one directly would build it while the old one
    // still exists, and the resets below would run under live objects.
    driver.reset();
    Localization::Reset();
    PlayerOptions::ResetForNewProcess();
    driver = std::make_unique<FrameDriver>();
  }
  GameObject* MakeLanguageInit() {
    GameObject* go = GameObject::Create("Language");
    // The tests read the language right after this without running a frame, so the component has
    // to apply the stored choice as it is added.
    go->AddComponent<LanguageInit>();
    return go;
  }
  Text* MakeText(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    return go->AddComponent<Text>();
  }
};

TEST_F(WidgetFixture, TheFirstStartIsEnglishAndAChosenLanguageIsKeptAcrossARestart) {
  MakeLanguageInit();
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  GameObject::Create("Flags")->AddComponent<LanguageChanger>()->ChangeLanguage("German");
  EXPECT_EQ(Preferences::GetString("ChosenLanguage"), "German") << "stored on the change";

  Restart();
  MakeLanguageInit();
  EXPECT_EQ(Localization::CurrentLanguage(), "German");

  Restart();
  // Written over the "German" kept from the steps above, so the result shows that the fallback is
  // English and not the language used last.
  Preferences::SetString("ChosenLanguage", "Klingon");
  MakeLanguageInit();
  EXPECT_EQ(Localization::CurrentLanguage(), "English") << "an unknown stored language falls back";
}

TEST_F(WidgetFixture, TheFlagOfTheLanguageInUseIsFullAndTheOtherHalfSeeThroughAndSmaller) {
  MakeLanguageInit();
  auto flag = [](const char* language) {
    GameObject* go = GameObject::Create(language);
    go->AddComponent<RectTransform>();
    // An uneven colour lets the check notice if the highlighter replaces the whole colour instead
    // of its alpha alone.
    Image* image = go->AddComponent<Image>([](Image& i) { i.color = {0.9f, 0.2f, 0.1f, 1}; });
    go->AddComponent<FlagHighligher>([&](FlagHighligher& f) { f._language = language; });
    return image;
  };
  Image* english = flag("English");
  Image* german = flag("German");
  driver->Step();
  auto check = [](Image* image, bool current) {
    EXPECT_FLOAT_EQ(image->color.a, current ? 1.0f : 0.5f);
    EXPECT_EQ(image->transform()->LocalScale(), current ? Vec3(1, 1, 1) : Vec3(0.8f, 0.8f, 1));
    EXPECT_FLOAT_EQ(image->color.r, 0.9f) << "the colour itself stays";
  };
  check(english, true);
  check(german, false);
  // No frame follows, so the flags must react to the language change itself and not wait for an
  // update.
  Localization::SetLanguage("German");
  check(english, false);
  check(german, true);
}

TEST_F(WidgetFixture, TheVersionLabelAndLocalizedTextsAreRewrittenOnEveryLanguageChange) {
  MakeLanguageInit();
  Text* version = MakeText("Version");
  version->gameObject()->AddComponent<VersionShower>();
  Text* surrender = MakeText("Surrender");
  surrender->gameObject()->AddComponent<LocalizedText>([](LocalizedText& l) { l.key = "Surrender"; });
  EXPECT_EQ(surrender->text, "Surrender") << "translated from the frame it is made";
  driver->Step();
  EXPECT_EQ(version->text, "Version " + Application::Version());
  Localization::SetLanguage("German");
  EXPECT_EQ(surrender->text, "Aufgeben");
  EXPECT_NE(version->text.find(Application::Version()), std::string::npos);
  // The expected text comes from the translation table, with the version number filled in, so a
  // reworded translation does not break the test.
  EXPECT_EQ(version->text, Localization::Translate("Version", Application::Version()));
}

struct JuiceFixture : WidgetFixture {
  std::shared_ptr<UIData> data = std::make_shared<UIData>();
  Button* button = nullptr;
  ButtonJuice* juice = nullptr;
  Animator* animator = nullptr;

  void Make(bool randomised) {
    // Kept in the shared UIData, not in the button, and decides whether a click varies the pitch.
    data->HasRandomizedSounds = randomised;
    // 44100 samples at 44100 per second last one second, so the sound is still playing when the
    // test asks.
    data->SoundEffect = AudioClip::Create("click", 1, 44100, std::vector<std::int16_t>(44100, 3000));
    GameObject* go = GameObject::Create("Button");
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    go->AddComponent<AudioSource>();
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"click", ParameterType::Trigger, 0}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.clip = std::make_shared<AnimationClip>();
    controller->states.push_back(idle);
    animator = go->AddComponent<Animator>([&](Animator& a) { a.SetController(controller); });
    juice = go->AddComponent<ButtonJuice>([&](ButtonJuice& j) { j.uiData = data; });
    // Gives the components their first frame, so the tests can read the audio source and click the
    // button straight away.
    driver->Step();
  }
};

TEST_F(JuiceFixture, AClickPlaysAtTheEffectVolumeAndKeepsThePitchWithoutRandomisedSounds) {
  PlayerOptions::SetSoundFXVolume(0.4f);
  Make(false);
  AudioSource* audio = juice->Source();
  EXPECT_FLOAT_EQ(audio->Volume(), 0.4f);
  EXPECT_EQ(audio->Clip(), data->SoundEffect);
  EXPECT_FALSE(audio->Loop());
  for (int i = 0; i < 5; ++i) {
    button->Click();
    EXPECT_FLOAT_EQ(audio->Pitch(), 1.0f);
  }
  EXPECT_TRUE(audio->IsPlaying());
  // No frame has run since the clicks, so nothing has had the chance to use up the trigger.
  EXPECT_TRUE(animator->IsTriggerSet("click"));
  // The source must follow the settings without another click. Muting is kept apart from the
  // volume, which still reads 0.1 while muted.
  PlayerOptions::SetSoundFXVolume(0.1f);
  PlayerOptions::SetSoundFXMuted(true);
  EXPECT_FLOAT_EQ(audio->Volume(), 0.1f);
  EXPECT_TRUE(audio->Mute());
}

TEST_F(JuiceFixture, RandomisedClicksVaryThePitchBetween08And12) {
  Make(true);
  // Both start outside the range on the wrong side, so the first click already replaces them.
  float low = 2, high = 0;
  for (int i = 0; i < 200; ++i) {
    button->Click();
    low = std::min(low, juice->Source()->Pitch());
    high = std::max(high, juice->Source()->Pitch());
  }
  EXPECT_GE(low, 0.8f);
  EXPECT_LE(high, 1.2f);
  // Guards against a pitch that hardly moves. With even draws from 0.8 to 1.2, a quarter fall
  // below 0.9, and the chance that 200 clicks all miss it is about 1 in 10^25.
  EXPECT_LT(low, 0.9f);
  EXPECT_GT(high, 1.1f);
}

TEST_F(WidgetFixture, ATwoLookButtonSwitchesAndFlashesForItsClickTime) {
  GameObject* go = GameObject::Create("Toggle");
  go->AddComponent<RectTransform>();
  Image* image = go->AddComponent<Image>();
  auto on = Sprite::FromTexture(Texture::Solid(2, 2, Color::White(), "on"));
  auto off = Sprite::FromTexture(Texture::Solid(2, 2, Color::Black(), "off"));
  auto* s = go->AddComponent<ButtonSpriteSwitcher>([&](ButtonSpriteSwitcher& b) {
    b.Clicked = on;
    b.UnClicked = off;
  });
  s->SetClicked();
  EXPECT_EQ(image->GetSprite(), on);
  s->TriggerClicked();
  EXPECT_EQ(image->GetSprite(), off);
  s->TriggerClicked();
  EXPECT_EQ(image->GetSprite(), on);
  // Shows the other look at once and returns by itself. The checks at 0.45 s and 0.55 s place the
  // return between those two moments.
  s->ClickAnimation();
  EXPECT_EQ(image->GetSprite(), off);
  driver->RunFor(0.45);
  EXPECT_EQ(image->GetSprite(), off);
  driver->RunFor(0.1);
  EXPECT_EQ(image->GetSprite(), on);
}

TEST_F(WidgetFixture, NamesStandUnderTheColourEachPlayerPlays) {
  PlayerOptions::SetNameP1("Ada");
  PlayerOptions::SetNameP2("Bert");
  Text* white = MakeText("White");
  Text* black = MakeText("Black");
  auto* names = GameObject::Create("Names")->AddComponent<NamesDisplay>([&](NamesDisplay& n) {
    n.WhitePlayerName = white;
    n.BlackPlayerName = black;
  });
  struct Case {
    PlayerColors player1;
    const char *white, *black;
  } cases[] = {{PlayerColors::WhitePlayer, "Ada", "Bert"}, {PlayerColors::BlackPlayer, "Bert", "Ada"}};
  for (const Case& c : cases) {
    // The colour is static and is read when UpdateNames is called, so each case sets it first.
    GameManagerData::Color_Player1 = c.player1;
    names->UpdateNames();
    EXPECT_EQ(white->text, c.white);
    EXPECT_EQ(black->text, c.black);
  }
  // SetUp does not reset this value, so the test puts White back for those that follow.
  GameManagerData::Color_Player1 = PlayerColors::WhitePlayer;
}

TEST_F(WidgetFixture, TheOverlayFadesWithoutClampingItsLastStep) {
  GameObject* go = GameObject::Create("Overlay layer");
  TileMap* layer = go->AddComponent<TileMap>([](TileMap& t) { t.SetColor({1, 1, 1, 0.8f}); });
  auto* overlay = go->AddComponent<OverlayScript>([](OverlayScript& o) { o.FadeSpeed = 0.9f; });
  driver->Step();
  // The layer's own alpha is remembered as the start colour, and FadeIn later climbs back to it.
  EXPECT_FLOAT_EQ(overlay->StartColor.a, 0.8f);
  overlay->FadeOut();
  driver->RunFor(2);
  float out = layer->GetColor().a;
  EXPECT_LT(out, 0) << "the last step goes below 0";
  // At 0.9 per second a frame of 1/60 s changes the alpha by 0.015. From 0.8 it takes 54 such
  // steps, 0.81 in all, and ends near -0.01. The limit allows one step past zero plus a little
  // rounding.
  EXPECT_GT(out, -0.9f / 60 - 1e-5);
  // Starts the way up from exactly 0, so that the same 54 steps end near 0.81, at most one step
  // above 0.8.
  layer->SetColor({1, 1, 1, 0});
  overlay->FadeIn();
  driver->RunFor(2);
  float in = layer->GetColor().a;
  EXPECT_GT(in, 0.8f) << "and above the start alpha";
  EXPECT_LT(in, 0.8f + 0.9f / 60 + 1e-5);
}

TEST_F(WidgetFixture, LinksOpenOnlyWebAddressesAndSceneSwitchesSurviveUnknownScenes) {
  // Puts a program that does nothing in place of the browser, so that the accepted link opens no
  // window during the test run.
  setenv("RUNEBOARD_URL_OPENER", "/bin/true", 1);
  auto* link = GameObject::Create("Link")->AddComponent<HttpLink>();
  EXPECT_TRUE(link->OpenUrl("https://lichess.org/"));
  EXPECT_FALSE(link->OpenUrl("file:///etc/passwd"));
  // Beginning like a web address is not enough: the blanks and the semicolon make it refused.
  EXPECT_FALSE(link->OpenUrl("https://example.org/; rm -rf ~"));
  unsetenv("RUNEBOARD_URL_OPENER");

  int built = 0;
  driver->runtime().RegisterScene("Next", [&] { ++built; });
  auto* switcher = GameObject::Create("Switcher")->AddComponent<SceneSwitcher>([](SceneSwitcher& s) { s.sceneToGo = "Nowhere"; });
  // An unknown scene must neither throw here nor spoil the next frame, and the same switcher must
  // still work once it has a real target.
  EXPECT_NO_THROW(switcher->GoToScene());
  driver->Step();
  switcher->sceneToGo = "Next";
  switcher->GoToScene();
  driver->Step();
  EXPECT_EQ(built, 1);
}

TEST_F(WidgetFixture, DesktopBuildsKeepWhatPhoneAndBrowserBuildsHide) {
  GameObject* go = GameObject::Create("Full screen row");
  go->AddComponent<WindowsEnabler>();
  go->AddComponent<WebGLDisabler>();
  driver->Step();
  // Holds for a desktop build, where both components leave their object active.
  EXPECT_TRUE(go->ActiveSelf());
}

// Marks the objects it builds, so the test can count them.
struct SystemProbe : Behaviour {
  // Static, because PreLoader makes the instances and the test never holds them. The count
  // therefore outlives a test and is set to zero before use.
  static inline int built = 0;
  void Awake() override { ++built; }
};

TEST_F(WidgetFixture, TheSystemsAreBuiltOnceBeforeTheFirstSceneAndSurviveEverySceneLoad) {
  SystemProbe::built = 0;
  // The three names must match the content list and be registered before Execute, which reports a
  // listed name it does not know as an error.
  PreLoader::RegisterSystem("LanguageInit", Template("Language", [](GameObject& go) { go.AddComponent<LanguageInit>(); }));
  PreLoader::RegisterSystem("CursorManager", Template("Cursor", [](GameObject& go) { go.AddComponent<SystemProbe>(); }));
  PreLoader::RegisterSystem("FullScreenKeeper", Template("Keeper", [](GameObject&) {}));
  driver->runtime().RegisterScene("A", [] { GameObject::Create("Scene A object"); });
  driver->runtime().RegisterScene("B", [] { GameObject::Create("Scene B object"); });
  GameObject* systems = PreLoader::Execute();
  ASSERT_NE(systems, nullptr);
  EXPECT_EQ(PreLoader::Execute(), systems) << "built once";
  EXPECT_EQ(SystemProbe::built, 1);
  ASSERT_NE(systems->transform()->Find("LanguageInit"), nullptr) << "named as the content lists them";
  driver->runtime().LoadSceneNow("A");
  driver->runtime().LoadScene("B");
  driver->Step();
  // The object of scene A is gone after the change, which shows that the load really cleared the
  // scene and that the systems outlived it.
  EXPECT_EQ(driver->runtime().FindObjectByName("Scene A object"), nullptr);
  EXPECT_NE(FindObjectOfType<SystemProbe>(), nullptr) << "every scene finds them";
  EXPECT_NE(FindObjectOfType<LanguageInit>(), nullptr);
  // Still 1 after two scene loads: the systems were kept, not built anew for each scene.
  EXPECT_EQ(SystemProbe::built, 1);
}

TEST_F(WidgetFixture, ASystemsListNamingAnUnknownObjectIsAClearError) {
  auto folder = rb::testing::MakeScratchDir("systems-content");
  std::ofstream(folder / "systems.json") << R"({"kind": "Systems", "assets": [{"name": "Systems", "objects": ["Nobody"]}]})";
  // Points the loader at a list whose only object was never registered.
  Resources::SetContentRoot(folder);
  try {
    PreLoader::Execute();
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Nobody\""), std::string::npos) << e.what();
  }
  Resources::SetContentRoot({});
  // Undoes the change for later tests: the root is set back above, and the loaded resources are
  // dropped so that the scratch list is not served again.
  Resources::UnloadAll();
}

}  // namespace
}  // namespace rb
