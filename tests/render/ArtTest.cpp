// The art library: path patterns, where files come from, clear messages for missing art,
// and the manifest.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/render/ArtLibrary.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

TEST(ArtPaths, ResolveAndNameTheirPackage) {
  auto& art = ArtLibrary::Get();
  // The library is shared by the whole process, so each test that changes the root puts the old
  // one back for the tests after it.
  auto old = art.Root();
  art.SetRoot("/opt/wes");
  // Relative paths start in the "data" folder under the root. A leading "../" therefore leads to
  // the root itself, and the result is already shortened. Absolute paths ignore the root.
  EXPECT_EQ(art.Resolve("core/images/a.png"), "/opt/wes/data/core/images/a.png");
  EXPECT_EQ(art.Resolve("../images/buttons/b.png"), "/opt/wes/images/buttons/b.png");
  EXPECT_EQ(art.Resolve("/usr/share/fonts/x.ttf"), "/usr/share/fonts/x.ttf");
  art.SetRoot(old);
  // Music and some fonts come in packages of their own. Andagii.ttf shows that being in the fonts
  // folder is not enough: it belongs to the general data package.
  struct Case {
    const char* path;
    const char* package;
  } cases[] = {{"core/images/units/orcs/grunt.png", "wesnoth-1.16-data"},
               {"core/music/knolls.ogg", "wesnoth-1.16-music"},
               {"../fonts/Lato-Regular.ttf", "fonts-lato"},
               {"../fonts/DejaVuSans.ttf", "fonts-dejavu-core"},
               {"../fonts/OldaniaADFStd-Bold.otf", "fonts-adf-oldania"},
               {"../fonts/Andagii.ttf", "wesnoth-1.16-data"}};
  for (auto& c : cases) EXPECT_EQ(ArtLibrary::PackageFor(c.path), c.package) << c.path;
}

TEST(ArtPaths, MissingArtIsOneClearMessageNamingThePackage) {
  auto& art = ArtLibrary::Get();
  auto old = art.Root();
  auto empty = rb::testing::MakeScratchDir("no-art");
  art.SetRoot(empty);
  EXPECT_NE(art.CheckInstalled().find("wesnoth-1.16-data"), std::string::npos);
  try {
    art.LoadTexture("core/images/units/orcs/grunt.png");
    // Reached only when the load returns without throwing, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "expected an error";
  } catch (const ArtMissingError& e) {
    EXPECT_NE(std::string(e.what()).find("apt-get install wesnoth-1.16-data"), std::string::npos) << e.what();
  }
  // With the package present, a single missing file names that file.
  std::filesystem::create_directories(empty / "data" / "core" / "images");
  try {
    art.LoadTexture("core/images/nothing-here.png");
    ADD_FAILURE() << "expected an error";
  } catch (const ArtMissingError& e) {
    EXPECT_NE(std::string(e.what()).find("core/images/nothing-here.png"), std::string::npos) << e.what();
  }
  art.SetRoot(old);
}

TEST(ArtManifest, BadEntriesNameTheFileAndTheEntry) {
  auto dir = rb::testing::MakeScratchDir("manifest");
  // Pairs a broken manifest with a text its error must contain. The two size limits are tried
  // apart. Three ranges of 1000 would give a billion names in one sequence. The eleven sequences
  // "a" to "k" have 100 x 100 = 10000 names each, which is still allowed for one, but 110000
  // together exceed the total of 100000.
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {{R"({"sprites": {"ui.x": {"pivot": [0, 0]}}})", "sprite \"ui.x\""},
               {R"({"sequences": {"walk": []}})", "sequence \"walk\""},
               {R"({"panels": {"p": {"background": "a.png"}}})", "panel \"p\""},
               {R"({"sprites": {"b": {"path": "x.png", "border": [1, 2]}}})", "border"},
               {R"({"sprites": )", "not valid JSON"},
               {"null", "must be a JSON object"},
               {"[1, 2]", "must be a JSON object"},
               {R"({"sprites": [1]})", "\"sprites\" must be an object"},
               {R"({"pixelsPerUnit": "big"})", "pixelsPerUnit"},
               {R"({"sprites": {"s": {"path": "x.png", "pivot": ["a", 1]}}})", "pivot needs 2 numbers"},
               {R"({"panels": {"p": "a.png"}})", "panel \"p\""},
               {R"({"sequences": {"boom": "x{1..1000}{1..1000}{1..1000}.png"}})", "more than 10000 names"},
               {R"({"sequences": {"a": "a{1..100}{1..100}", "b": "b{1..100}{1..100}", "c": "c{1..100}{1..100}",)"
                R"("d": "d{1..100}{1..100}", "e": "e{1..100}{1..100}", "f": "f{1..100}{1..100}",)"
                R"("g": "g{1..100}{1..100}", "h": "h{1..100}{1..100}", "i": "i{1..100}{1..100}",)"
                R"("j": "j{1..100}{1..100}", "k": "k{1..100}{1..100}"}})",
                "more than 100000 frames in all"}};
  int i = 0;
  for (auto& c : cases) {
    auto file = dir / ("m" + std::to_string(i++) + ".json");
    // The temporary stream is closed at the end of the statement, so the text is fully on disk
    // before LoadManifest reads it.
    std::ofstream(file) << c.json;
    try {
      ArtLibrary::Get().LoadManifest(file);
      ADD_FAILURE() << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      // The path must be in the message as well, so that whoever reads it knows which manifest to
      // correct.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
}

TEST(ArtManifest, EveryNamedFileExistsInTheInstalledArt) {
  auto& art = ArtLibrary::Get();
  // An empty answer means that the art is installed. Otherwise the text says what is missing and
  // serves as the reason for skipping.
  if (!art.CheckInstalled().empty()) GTEST_SKIP() << art.CheckInstalled();
  art.LoadManifest(Application::DataPath() / "content" / "art" / "manifest.json");
  auto paths = art.ManifestPaths();
  // Without this lower bound, a manifest that yielded no paths would pass the loop below without
  // checking anything.
  ASSERT_GT(paths.size(), 100u);
  for (auto& p : paths) EXPECT_TRUE(std::filesystem::exists(art.Resolve(p))) << p;
  auto frames = art.Frames("A.Pawn.idle");
  EXPECT_EQ(frames.size(), 6u);
  EXPECT_FLOAT_EQ(frames[0]->WorldSize().x, 1.0f);  // a 72x72 frame is one square
  EXPECT_FLOAT_EQ(art.Sprite("ui.button")->border.left, 5);
  auto font = art.FontNamed("ui", 20);
  auto text = font->Render("Check", 0, TextAlign::Left);
  // Lower bounds are enough to show that the text was really drawn, without tying the test to the
  // exact size of the glyphs.
  EXPECT_GT(text->Width(), 20);
  EXPECT_GT(text->Height(), 10);
}

}  // namespace
}  // namespace rb
