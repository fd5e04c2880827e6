// A scene's content file that is missing or no valid JSON is refused with the file's name, so the
// player's one error line says which file to look at.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "scenes/common/SceneContent.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

TEST(SceneContent, AMissingOrBrokenFileIsRefusedNamingIt) {
  const auto data = MakeScratchDir("scene-content");
  std::filesystem::create_directories(data / "content" / "place");
  std::ofstream(data / "content" / "place" / "good.json") << R"({"ways": [1, 2]})";
  std::ofstream(data / "content" / "place" / "broken.json") << R"({"ways": [1, 2)";
  const auto before = Application::DataPath();
  Application::SetDataPath(data);
  EXPECT_EQ(ReadSceneContent("place", "good.json").at("ways").size(), 2u);
  const struct {
    const char* file;
    const char* says;
  } cases[] = {{"missing.json", ""}, {"broken.json", "parse error"}};
  for (const auto& c : cases) {
    try {
      ReadSceneContent("place", c.file);
      ADD_FAILURE() << c.file << " was accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find((data / "content" / "place" / c.file).string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  Application::SetDataPath(before);
}

}  // namespace
}  // namespace rb::testing
