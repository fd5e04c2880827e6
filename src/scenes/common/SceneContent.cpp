#include "scenes/common/SceneContent.h"

#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/Resources.h"

namespace rb {

nlohmann::json ReadSceneContent(const std::string& folder, const std::string& file) {
  const std::filesystem::path path = Application::DataPath() / "content" / folder / file;
  std::ifstream in(path);
  if (!in) throw ContentError("cannot read " + path.string());
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(path.string() + ": " + e.what());
  }
}

}  // namespace rb
