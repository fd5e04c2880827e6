/*
 * Turns one JSON entry into an OverworldSceneContent, checking the shape of each field before it
 * is read. FromJson reads the scene's own fields and hands each figure to ReadFigure and the
 * travel block to ReadTravel; both take their coordinates through Point. The readers share no
 * state beyond the constant sets of known field names, and problems are reported through the
 * AssetSource with a text saying where they lie. The value is read right after its check without a
 * second test, so the code counts on AssetSource::Error not returning.
 */
#include "scenes/overworld/OverworldSceneContent.h"

#include <fmt/format.h>

#include <set>

namespace rb {
namespace {

Vec2 Point(const nlohmann::json& j, const AssetSource& source, const std::string& where) {
  // The tests run from left to right: the size must be known before j[0] and j[1] are touched,
  // because indexing a const json array past its end is undefined. Whole numbers pass too and
  // become floats, so [3, 4.5] gives (3.0, 4.5).
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    source.Error(fmt::format("{}: a point is two numbers [x, y]", where));
  return {j[0].get<float>(), j[1].get<float>()};
}

// Two colours of three numbers each, [[r, g, b], [r, g, b]].
std::pair<Color, Color> ColourPair(const nlohmann::json& j, const AssetSource& source, const std::string& where) {
  auto rgb = [](const nlohmann::json& c) {
    return c.is_array() && c.size() == 3 && c[0].is_number() && c[1].is_number() && c[2].is_number();
  };
  if (!j.is_array() || j.size() != 2 || !rgb(j[0]) || !rgb(j[1]))
    source.Error(fmt::format("{}: \"Colours\" must be two colours [[r, g, b], [r, g, b]] (main, highlight)", where));
  // Alpha is fixed at 1 and the three numbers are taken as they stand, with no range check.
  auto colour = [](const nlohmann::json& c) { return Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1}; };
  return {colour(j[0]), colour(j[1])};
}

WanderingFigureContent ReadFigure(const nlohmann::json& j, const AssetSource& source, const std::string& where) {
  static const std::set<std::string> known = {"Frames", "Speed", "Pause", "Area", "Colours"};
  if (!j.is_object()) source.Error(fmt::format("{}: a figure is an object", where));
  // Unknown keys are refused because a misspelt optional field, say "Colour" for "Colours", would
  // otherwise just count as absent.
  for (const auto& [key, value] : j.items())
    if (!known.contains(key)) source.Error(fmt::format("{}: unknown field \"{}\"", where, key));
  WanderingFigureContent f;
  if (!j.contains("Frames") || !j["Frames"].is_string()) source.Error(fmt::format("{}: \"Frames\" must be an art pattern", where));
  f.Frames = j["Frames"].get<std::string>();
  if (!j.contains("Speed") || !j["Speed"].is_number() || j["Speed"].get<float>() <= 0)
    source.Error(fmt::format("{}: \"Speed\" must be a number above 0", where));
  f.Speed = j["Speed"].get<float>();
  // Tested here although Point tests the shape again, so that a wrong shape is reported under the
  // name "Pause"; Point then makes sure that both entries are numbers.
  if (!j.contains("Pause") || !j["Pause"].is_array() || j["Pause"].size() != 2)
    source.Error(fmt::format("{}: \"Pause\" must be [shortest, longest] seconds", where));
  Vec2 pause = Point(j["Pause"], source, where);
  // Equal bounds are allowed: [2, 2] is a fixed pause and [0, 0] none, while [3, 1] fails because
  // 1 < 3. The longest needs no test against zero, being at least the shortest.
  if (pause.x < 0 || pause.y < pause.x) source.Error(fmt::format("{}: \"Pause\" must be [shortest, longest] seconds", where));
  f.PauseMin = pause.x;
  f.PauseMax = pause.y;
  if (!j.contains("Area") || !j["Area"].is_array() || j["Area"].size() != 2)
    source.Error(fmt::format("{}: \"Area\" must be two corners [[x, y], [x, y]]", where));
  f.AreaMin = Point(j["Area"][0], source, where);
  f.AreaMax = Point(j["Area"][1], source, where);
  if (j.contains("Colours")) f.Colours = ColourPair(j["Colours"], source, where);
  return f;
}

TravelContent ReadTravel(const nlohmann::json& j, const AssetSource& source) {
  static const std::set<std::string> known = {"To", "World", "After", "Marker", "Pages"};
  if (!j.is_object()) source.Error("\"Travel\" must be an object");
  for (const auto& [key, value] : j.items())
    if (!known.contains(key)) source.Error(fmt::format("\"Travel\": unknown field \"{}\"", key));
  // An absent optional field gives an empty string, but one written as "" is an error, so an empty
  // result can only mean that the field was left out.
  auto text = [&](const char* field, bool required) -> std::string {
    if (!j.contains(field)) {
      if (required) source.Error(fmt::format("\"Travel\": \"{}\" is missing", field));
      return {};
    }
    if (!j[field].is_string() || j[field].get<std::string>().empty())
      source.Error(fmt::format("\"Travel\": \"{}\" must be a non-empty text", field));
    return j[field].get<std::string>();
  };
  TravelContent t;
  t.To = text("To", true);
  t.World = text("World", true);
  t.After = text("After", false);
  if (!j.contains("Marker")) source.Error("\"Travel\": \"Marker\" is missing");
  t.Marker = Point(j["Marker"], source, "\"Travel\"");
  if (!j.contains("Pages") || !j["Pages"].is_array() || j["Pages"].empty())
    source.Error("\"Travel\": \"Pages\" must be a list of at least one localization key");
  for (const auto& page : j["Pages"]) {
    if (!page.is_string()) source.Error("\"Travel\": \"Pages\" must be a list of localization keys");
    t.Pages.push_back(page.get<std::string>());
  }
  return t;
}

}  // namespace

// Name, Collection and Music are required; the other fields are read only when present and
// otherwise keep the defaults of the new object.
std::unique_ptr<OverworldSceneContent> OverworldSceneContent::FromJson(const nlohmann::json& entry,
                                                                        const AssetSource& source) {
  static const std::set<std::string> known = {"Name", "Collection", "Music", "StartsIn", "Villages", "Figures", "Travel"};
  for (const auto& [key, value] : entry.items())
    if (!known.contains(key)) source.Error(fmt::format("unknown field \"{}\"", key));
  auto text = [&](const char* field) {
    if (!entry.contains(field) || !entry[field].is_string() || entry[field].get<std::string>().empty())
      source.Error(fmt::format("\"{}\" must be a non-empty text", field));
    return entry[field].get<std::string>();
  };
  auto c = std::make_unique<OverworldSceneContent>();
  c->SetAssetName(text("Name"));
  c->Collection = text("Collection");
  c->Music = text("Music");
  // The lambda refuses a missing field, so the contains test is what makes this one optional; once
  // written, it must be non-empty too.
  if (entry.contains("StartsIn")) c->StartsIn = text("StartsIn");
  if (entry.contains("Villages")) {
    if (!entry["Villages"].is_object()) source.Error("\"Villages\" maps biome names to art paths");
    for (const auto& [biom, path] : entry["Villages"].items()) {
      if (!path.is_string()) source.Error(fmt::format("\"Villages\": \"{}\" must name an art path", biom));
      c->Villages[biom] = path.get<std::string>();
    }
  }
  if (entry.contains("Figures")) {
    if (!entry["Figures"].is_object()) source.Error("\"Figures\" maps biome names to lists of figures");
    for (const auto& [biom, list] : entry["Figures"].items()) {
      if (!list.is_array()) source.Error(fmt::format("\"Figures\": \"{}\" must be a list", biom));
      // Figures are counted from 1 in messages, so list[0] is "figure 1". An empty list adds no
      // entry for its biome, since the entry is first created by the push_back.
      for (std::size_t i = 0; i < list.size(); ++i)
        c->Figures[biom].push_back(ReadFigure(list[i], source, fmt::format("figure {} of \"{}\"", i + 1, biom)));
    }
  }
  if (entry.contains("Travel")) c->Travel = ReadTravel(entry["Travel"], source);
  return c;
}

}  // namespace rb
