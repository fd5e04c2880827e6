// Reading a team file: the checked look-ups every part of a team entry goes through. A wrong
// value throws ContentError naming the file, the entry and the part (Where).
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PieceSoundManager.h"
#include "platform/app/Resources.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace rb::teamfile {

using nlohmann::json;

// Where in a team entry we are, for error messages.
struct Where {
  const AssetSource& source;
  std::string part;
  Where Into(const std::string& child) const { return {source, part.empty() ? child : part + ", " + child}; }
  [[noreturn]] void Fail(std::string_view message) const {
    source.Error(part.empty() ? std::string(message) : fmt::format("{}: {}", part, message));
  }
};

const json& Required(const json& object, const char* field, const Where& at);
// A non-empty text.
std::string Text(const json& object, const char* field, const Where& at);
// `fallback` when the field is missing.
float Number(const json& object, const char* field, float fallback, const Where& at);
Vec2 Pair(const json& object, const char* field, Vec2 fallback, const Where& at);
Color ColorOf(const json& v, const Where& at);
// {"main": [r, g, b], "highlight": [r, g, b]} as the team colours of a material.
MaterialPtr MaterialOf(const json& entry, const char* field, const std::string& team, const Where& at);

// A frames value names art: a manifest name, or a path (pattern) inside the art folder.
void CheckArt(const std::string& nameOrPattern, const Where& at);
void CheckFrames(const json& frames, const Where& at);
std::shared_ptr<Sprite> OneSprite(const json& value, const Where& at);

// A sound file that exists and can be read.
std::shared_ptr<AudioClip> SoundOf(const json& value, const Where& at);
// "sounds": {"Attack": file, ...} of a piece.
std::vector<SoundEffect> SoundTable(const json& piece, const Where& at);

}  // namespace rb::teamfile
