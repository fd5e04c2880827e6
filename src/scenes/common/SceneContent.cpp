/*
 * Reads the file and parses it in two separate steps and turns a failure of either into
 * ContentError, so callers have a single type to catch.
 */
#include "scenes/common/SceneContent.h"

#include <filesystem>

#include "platform/app/Application.h"
#include "platform/app/Resources.h"

namespace rb {

nlohmann::json ReadSceneContent(const std::string& folder, const std::string& file) {
  const std::filesystem::path path = Application::DataPath() / "content" / folder / file;
  std::string text;
  try {
    text = Application::ReadAllText(path);
  } catch (const FileReadError& e) {
    throw ContentError(e.what());  // it names the file
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser saw only the text, so the path has to be added here.
    throw ContentError(path.string() + ": " + e.what());
  }
}

}  // namespace rb
