// One person of data/content/overworld/characters.json, read and checked against its world:
// two to four lines, one to three answers, every puzzle one of that world's, and the two colours
// its figure wears.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dialogues/DialogManager.h"
#include "overworld/WorldContent.h"
#include "platform/core/Math.h"

namespace rb::overworld_scene {

struct CharacterContent {
  std::string Name, Unit, Portrait;
  Vec2 At;
  Color TeamMain, TeamHighlight;  // what the art's magenta markers (sash, plume) become
  DialogScript Dialog;
  std::map<std::string, std::string> Labels;  // puzzle identifier → label key
};

// Throws ContentError naming the person and the world.
std::vector<CharacterContent> ReadCharacters(const nlohmann::json& people, const WorldContent& world);

}  // namespace rb::overworld_scene
