/*
 * Reads and checks the values of a team file, turning them into numbers, colours, materials,
 * sprites and sounds. Problems are reported through the `Where` passed along, which is narrowed
 * with Into so that a message points at the nested field. The code after a check relies on Fail
 * not returning. Art and sound files are looked up on disk while the team is read, so a wrong name
 * shows up then and not when the piece is first drawn or heard.
 */
#include "characters/TeamJson.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "platform/audio/SoundLibrary.h"
#include "platform/render/ArtLibrary.h"

namespace rb::teamfile {

namespace fs = std::filesystem;

// The check comes before the access because operator[] on a const json object must not be given an
// absent key. The result refers into `object`, which has to outlive it.
const json& Required(const json& object, const char* field, const Where& at) {
  if (!object.is_object() || !object.contains(field)) at.Fail(fmt::format("the field \"{}\" is missing", field));
  return object[field];
}

std::string Text(const json& object, const char* field, const Where& at) {
  const json& v = Required(object, field, at);
  // Only a truly empty string is refused; a text of blanks passes.
  if (!v.is_string() || v.get<std::string>().empty()) at.Fail(fmt::format("\"{}\" must be a non-empty text", field));
  return v.get<std::string>();
}

// The fallback covers an absent field only: a null or a quoted number is an error. Whole numbers
// are accepted, and ranges are left to the caller.
float Number(const json& object, const char* field, float fallback, const Where& at) {
  if (!object.contains(field)) return fallback;
  if (!object[field].is_number()) at.Fail(fmt::format("\"{}\" must be a number", field));
  return object[field].get<float>();
}

Vec2 Pair(const json& object, const char* field, Vec2 fallback, const Where& at) {
  if (!object.contains(field)) return fallback;
  const json& v = object[field];
  // The size is tested before the elements, so v[0] and v[1] are read only when they exist.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    at.Fail(fmt::format("\"{}\" must be two numbers", field));
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ColorOf(const json& v, const Where& at) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) at.Fail("a colour is three or four numbers from 0 to 1");
  // Alpha starts at 1, so [0.1, 0.3, 0.9] gives an opaque colour and a fourth number replaces it.
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Both ends are allowed, so 0 and 1 are valid while a value on a 0 to 255 scale, such as 128,
    // is refused.
    if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1)
      at.Fail("a colour is three or four numbers from 0 to 1");
    c[i] = v[i].get<float>();
  }
  return {c[0], c[1], c[2], c[3]};
}

MaterialPtr MaterialOf(const json& entry, const char* field, const std::string& team, const Where& at) {
  Where here = at.Into(field);
  // A missing material is reported at the team, a missing colour inside it at the material.
  const json& m = Required(entry, field, at);
  Color main = ColorOf(Required(m, "main", here), here.Into("main"));
  Color highlight = ColorOf(Required(m, "highlight", here), here.Into("highlight"));
  // The name joins team and field, as in "Human Kingdom LightMaterial", which keeps the two sides
  // of a team apart.
  return Material::TeamColour(team + " " + field, main, highlight);
}


// A frames value names art: a manifest name, or a path (pattern) inside the art folder.
void CheckArt(const std::string& nameOrPattern, const Where& at) {
  ArtLibrary& art = ArtLibrary::Get();
  // The slash alone decides: without one the text must be a manifest name, so a picture directly
  // in the art folder cannot be named by its bare file name.
  if (nameOrPattern.find('/') == std::string::npos) {
    if (!art.HasName(nameOrPattern)) at.Fail(fmt::format("no art is called \"{}\"", nameOrPattern));
    return;
  }
  // A brace pattern stands for several files, and the first one missing fails the whole pattern.
  for (const std::string& path : ExpandBraces(nameOrPattern)) {
    std::error_code ec;
    // With the error code, a path that cannot be queried counts as missing instead of throwing a
    // filesystem error.
    if (!fs::exists(art.Resolve(path), ec))
      at.Fail(fmt::format("the picture \"{}\" does not exist ({} is where the {} package keeps it)", path,
                          art.Resolve(path).string(), ArtLibrary::PackageFor(path)));
  }
}

void CheckFrames(const json& frames, const Where& at) {
  // Shared by the list and single-value forms. Only the art is checked here; a frame's "time" is
  // not looked at.
  auto one = [&](const json& item) {
    if (item.is_string()) CheckArt(item.get<std::string>(), at);
    else if (item.is_object() && item.contains("art") && item["art"].is_string()) CheckArt(item["art"].get<std::string>(), at);
    else at.Fail("a frame is an art name, a picture path or {\"art\": ..., \"time\": ...}");
  };
  if (frames.is_array()) {
    if (frames.empty()) at.Fail("\"frames\" lists no picture");
    for (const json& item : frames) one(item);
  } else {
    one(frames);
  }
}

std::shared_ptr<Sprite> OneSprite(const json& value, const Where& at) {
  if (!value.is_string()) at.Fail("a picture is an art name or a path");
  std::string name = value.get<std::string>();
  // Checked first, so an unknown name gives a readable error before front() is called on its
  // frames.
  CheckArt(name, at);
  ArtLibrary& art = ArtLibrary::Get();
  // A name or pattern with several frames yields just the first.
  if (name.find('/') == std::string::npos) return art.Frames(name).front();
  return art.LoadFrames(name).front();
}

std::shared_ptr<AudioClip> SoundOf(const json& value, const Where& at) {
  if (!value.is_string() || value.get<std::string>().empty()) at.Fail("a sound is the path of a sound file");
  std::string path = value.get<std::string>();
  SoundLibrary& sounds = SoundLibrary::Get();
  std::error_code ec;
  fs::path file = sounds.Resolve(path);
  if (!fs::exists(file, ec))
    at.Fail(fmt::format("the sound \"{}\" does not exist ({} is where the {} package keeps it)", path, file.string(),
                        SoundLibrary::PackageFor(path)));
  auto clip = sounds.Load(path);
  // Existing and being readable are separate failures: a file that is present but cannot be
  // decoded ends here.
  if (!clip) at.Fail(fmt::format("the sound \"{}\" cannot be read", path));
  return clip;
}

std::vector<SoundEffect> SoundTable(const json& piece, const Where& at) {
  std::vector<SoundEffect> out;
  // Sounds are optional, so a piece without the field gets an empty table.
  if (!piece.contains("sounds")) return out;
  const json& s = piece["sounds"];
  Where here = at.Into("sounds");
  if (!s.is_object()) here.Fail("\"sounds\" maps Attack, Walk, Die, GetHit or Teleport to a sound file");
  const std::pair<const char*, PieceSounds> kinds[] = {{"Attack", PieceSounds::Attack}, {"Walk", PieceSounds::Walk},
                                                       {"Die", PieceSounds::Die},       {"GetHit", PieceSounds::GetHit},
                                                       {"Teleport", PieceSounds::Teleport}};
  for (auto& [key, value] : s.items()) {
    // The key is captured as `name` because C++17 does not let a lambda capture a structured
    // binding directly.
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&name = key](auto& k) { return name == k.first; });
    // Unknown keys are refused, not skipped, so a misspelling such as "Atack" is noticed; the
    // comparison is case-sensitive.
    if (it == std::end(kinds)) here.Fail(fmt::format("\"{}\" is no kind of sound (Attack, Walk, Die, GetHit, Teleport)", key));
    out.push_back({it->second, SoundOf(value, here.Into(key))});
  }
  return out;
}

}  // namespace rb::teamfile
