// The content file of a scene, data/content/<folder>/<file>, read and parsed as JSON.
//
//   const nlohmann::json place = ReadSceneContent("choosedirection", "place.json");
//
// Throws ContentError naming the file when it is missing or is no valid JSON (with the parser's
// line and column), so the player's error line says which file to look at.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace rb {

nlohmann::json ReadSceneContent(const std::string& folder, const std::string& file);

}  // namespace rb
