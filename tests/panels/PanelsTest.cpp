// The options, credits and help panels in English and German: every text fits its box and stays
// inside its panel, every key has both translations, and pictures to look at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "menus/HelpSymbols.h"
#include "menus/MenuController.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/CommonPanels.h"
#include "settings/PlayerOptions.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Builds the options, credits and help panels on an offscreen 1280 by 720 renderer and checks
// their texts in both languages. The fixture starts the runtime, reads the tables and builds the
// panels anew for each test; a test then opens a panel, lets frames pass and measures or
// photographs what is shown. The key sets are read straight from the JSON files, so they check the
// tables without going through the localization code. The language is static state shared by all
// tests, which is why it is reset on both sides of each one.
std::set<std::string> TableKeys(const std::string& language) {
  std::ifstream in(rb::testing::DataDir() / "localization" / (language + ".json"));
  nlohmann::json j = nlohmann::json::parse(in);
  std::set<std::string> keys;
  for (const auto& [key, value] : j["texts"].items()) keys.insert(key);
  return keys;
}

struct PanelsTest : ::testing::Test {
  // Members are built in this order and destroyed in reverse, so the preference store is there
  // before the runtime and outlives it.
  ScopedPreferenceStore store;
  FrameDriver driver;
  // Takes the address of the driver's runtime, so it has to stay declared after the driver.
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer;
  Transform* canvas = nullptr;
  panels::Panel options, credits;
  HelpMenuController* help = nullptr;

  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does, with
    // renderer null.
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    PlayerOptions::ResetForNewProcess();
    Localization::Reset();
    Localization::ReadTables();
    renderer = SceneRenderer::Offscreen(1280, 720);
    driver.runtime().AddSystem(renderer.get());
    // The backdrop sits on a canvas of its own, outside the one whose keys are searched later.
    GameObject* backdrop = ui::MakeCanvas("Backdrop", -1);
    ui::MakeColorRect(backdrop->transform(), "Landscape", {0.25f, 0.32f, 0.22f, 1}, {1280, 720}, {0, 0});
    canvas = ui::MakeCanvas("Interface")->transform();
    options = panels::BuildOptionsPanel(canvas);
    credits = panels::BuildCreditsPanel(canvas);
    const TileOverlaysForHelp legend;
    help = panels::BuildHelpScreen(canvas, legend.Get());
    driver.Step();
  }
  void TearDown() override {
    // The runtime was handed a raw pointer, so the renderer is taken out before the unique_ptr
    // destroys it.
    if (renderer) driver.runtime().RemoveSystem(renderer.get());
    Localization::Reset();
  }

  // Plain pictures in place of the board's overlays.
  struct TileOverlaysForHelp {
    panels::HelpLegend Get() const {
      auto square = [](Color c) { return Sprite::FromTexture(Texture::Solid(72, 72, c, "overlay"), 72); };
      return {square({1, 0.9f, 0.5f, 0.5f}), square({1, 0.2f, 0.2f, 0.5f}), square({0.4f, 1, 0.4f, 0.6f}),
              square({1, 0.2f, 0.1f, 0.8f}), square({1, 0.8f, 0.2f, 0.6f})};
    }
  };

  void Show(const panels::Panel& panel) {
    panel.controller->OpenMenu();
    // Measurements and pictures are taken after this time has passed, not on the frame of the
    // call.
    driver.RunFor(1.2);
  }
  void Hide(const panels::Panel& panel) {
    panel.controller->CloseMenu();
    driver.RunFor(1.2);
  }
  void Shot(const std::string& file) {
    // Draws explicitly, so the capture shows the state at this moment without another driver step.
    renderer->DrawFrame();
    renderer->Capture()->SavePng(rb::testing::OutputDir("panels") / file);
  }

  // Every shown text under `root` against its own box and the panel's.
  void ExpectTextsFit(Transform* root, const std::string& where) {
    RectTransform* panelRect = root->gameObject()->GetComponent<RectTransform>();
    // Text boxes and panel are both taken as canvas rectangles, so they compare directly however
    // deep a text is nested.
    Rect outer = panelRect->CanvasRect();
    for (Text* t : root->gameObject()->GetComponentsInChildren<Text>()) {
      if (t->text.empty()) continue;
      Rect box = t->Rect()->CanvasRect();
      // The box's own width goes into the query, so the height that comes back belongs to the text
      // laid out at that width.
      Vec2 need = t->PreferredSize(1, box.width);
      std::string what = where + " / " + t->gameObject()->name() + ": \"" + t->text + "\"";
      // One unit of slack for rounding: in a box 200 wide, a text that needs 201 passes and one
      // that needs 201.5 fails.
      EXPECT_LE(need.x, box.width + 1) << what << " is wider than its box";
      EXPECT_LE(need.y, box.height + 1) << what << " is taller than its box";
      // The panel's edges allow half a unit: with the edge at 100, a box starting at 99.5 still
      // passes.
      EXPECT_GE(box.x, outer.x - 0.5f) << what << " runs over the panel";
      EXPECT_GE(box.y, outer.y - 0.5f) << what << " runs over the panel";
      EXPECT_LE(box.x + box.width, outer.x + outer.width + 0.5f) << what << " runs over the panel";
      EXPECT_LE(box.y + box.height, outer.y + outer.height + 0.5f) << what << " runs over the panel";
    }
  }
};

TEST(LocalizationTables, EveryKeyHasAnEnglishAndAGermanText) {
  std::set<std::string> english = TableKeys("English"), german = TableKeys("German");
  std::vector<std::string> missing;
  // A key absent from one table shows up only when walking the other, hence two passes. The gaps
  // are collected first, so one failure lists them all.
  for (const std::string& k : english)
    if (!german.count(k)) missing.push_back("German lacks \"" + k + "\"");
  for (const std::string& k : german)
    if (!english.count(k)) missing.push_back("English lacks \"" + k + "\"");
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(PanelsTest, EveryKeyThePanelsShowIsInBothTables) {
  std::set<std::string> english = TableKeys("English"), german = TableKeys("German");
  int keys = 0;
  // No panel has been opened here, so the search passes true, unlike the one for shown texts in
  // ExpectTextsFit.
  for (LocalizedText* l : canvas->gameObject()->GetComponentsInChildren<LocalizedText>(true)) {
    ++keys;
    EXPECT_TRUE(english.count(l->key)) << "English lacks \"" << l->key << "\"";
    EXPECT_TRUE(german.count(l->key)) << "German lacks \"" << l->key << "\"";
  }
  // Guards against an empty search, in which the loop would check nothing and the test would pass.
  EXPECT_GT(keys, 30);
}

TEST_F(PanelsTest, EveryTextFitsItsBoxAndItsPanelInBothLanguages) {
  for (const char* language : {"English", "German"}) {
    // The fit messages do not name the language, so the trace adds it to each failure.
    SCOPED_TRACE(language);
    Localization::SetLanguage(language);
    Show(options);
    ExpectTextsFit(options.content, "options");
    Shot(std::string("options-") + language + ".png");
    Hide(options);
    Show(credits);
    ExpectTextsFit(credits.content, "credits");
    Shot(std::string("credits-") + language + ".png");
    Hide(credits);
    // Help opens and closes with the same call, so the second toggle below is needed to start the
    // next language with it closed.
    help->ToggleHelpScreen();
    driver.Step();
    // Help consists of two separate panels found by name; each one's texts are held against that
    // panel's own rectangle.
    for (const char* side : {"Help tiles", "Help symbols"}) {
      GameObject* panel = driver.runtime().FindObjectByName(side);
      ASSERT_NE(panel, nullptr);
      ExpectTextsFit(panel->transform(), side);
    }
    Shot(std::string("help-") + language + ".png");
    help->ToggleHelpScreen();
  }
}

TEST_F(PanelsTest, SwitchingTheLanguageRewritesEveryShownTextAtOnce) {
  Show(options);
  Text* title = driver.runtime().FindObjectByName("Options title")->GetComponent<Text>();
  // Pins the starting language, so the German title below is proof of a change.
  EXPECT_EQ(title->text, "Options");
  Localization::SetLanguage("German");
  EXPECT_EQ(title->text, "Optionen") << "no frame passes in between";
  // Translating again with the stored arguments also covers texts that have values filled in.
  for (LocalizedText* l : options.content->gameObject()->GetComponentsInChildren<LocalizedText>())
    EXPECT_EQ(l->GetComponent<Text>()->text, TranslateWithArgs(l->key, l->args));
}

}  // namespace
}  // namespace rb
