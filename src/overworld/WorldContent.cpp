/*
 * Loads the worlds, their maps and their records in two passes. FromJson checks the shape of the
 * JSON and fills plain values; Load then runs Resolve, which turns names into biomes and records
 * and checks rules that span several entries. FileMapsUnderBiomes comes last: it writes through
 * BiomAsset, so it needs a resolved collection. Faults in the content are reported through
 * AssetSource::Error together with the place they were found.
 */
#include "overworld/WorldContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "overworld/Biom.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {
namespace {

// Reads the fields of one JSON object, naming where a fault is.
struct Reader {
  // Held by reference, like the source, so a Reader must not outlive the JSON it reads.
  const nlohmann::json& entry;
  const AssetSource& source;
  // Put in front of each message unless empty. ReadWorld and ReadMap narrow it as soon as they
  // know the name, so later faults say which world or map they are in.
  std::string where;

  // The callers carry on as if a failed check cannot return, so AssetSource::Error has to throw or
  // otherwise not come back.
  [[noreturn]] void Fail(std::string_view message) const {
    source.Error(where.empty() ? std::string(message) : fmt::format("{}: {}", where, message));
  }
  // Refuses unknown names, so a misspelt field is reported instead of being silently ignored.
  void Only(std::initializer_list<const char*> fields) const {
    if (!entry.is_object()) Fail("must be an object");
    std::set<std::string> known(fields.begin(), fields.end());
    for (const auto& [key, value] : entry.items())
      if (!known.contains(key)) Fail(fmt::format("unknown field \"{}\"", key));
  }
  // The check has to come first: reading a missing key from a const JSON object is undefined in
  // nlohmann::json. An entry that is no object contains nothing and so fails here as well.
  const nlohmann::json& Field(const char* name) const {
    if (!entry.contains(name)) Fail(fmt::format("\"{}\" is missing", name));
    return entry[name];
  }
  std::string Text(const char* name) const {
    const auto& v = Field(name);
    if (!v.is_string() || v.get<std::string>().empty()) Fail(fmt::format("\"{}\" must be a non-empty text", name));
    return v.get<std::string>();
  }
  int Count(const char* name) const {
    const auto& v = Field(name);
    // A number written as 3.0 is refused too, since it is stored as a floating-point value.
    if (!v.is_number_integer() || v.get<int>() < 0) Fail(fmt::format("\"{}\" must be a whole number, 0 or more", name));
    return v.get<int>();
  }
  std::vector<std::string> Texts(const char* name) const {
    const auto& v = Field(name);
    if (!v.is_array()) Fail(fmt::format("\"{}\" must be a list of texts", name));
    std::vector<std::string> out;
    // An empty list passes; callers that need a certain length check it themselves.
    for (const auto& item : v) {
      if (!item.is_string() || item.get<std::string>().empty()) Fail(fmt::format("\"{}\" must be a list of texts", name));
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  Vec2 Point(const char* name) const {
    const auto& v = Field(name);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      Fail(fmt::format("\"{}\" must be two numbers [x, y]", name));
    return {v[0].get<float>(), v[1].get<float>()};
  }
};

MapContent ReadMap(const nlohmann::json& j, const AssetSource& source, const std::string& world) {
  Reader r{j, source, fmt::format("world \"{}\", a map", world)};
  MapContent m;
  // The name is read before the field check so that a complaint about an unknown field can already
  // name the map.
  m.Name = r.Text("Name");
  r.where = fmt::format("world \"{}\", map \"{}\"", world, m.Name);
  r.Only({"Identifier", "Name", "PointsToUnlock", "Position", "Puzzles", "Match"});
  m.Identifier = r.Text("Identifier");
  m.PointsToUnlock = r.Count("PointsToUnlock");
  m.Position = r.Point("Position");
  m.Puzzles = r.Texts("Puzzles");
  if (m.Puzzles.size() > static_cast<std::size_t>(WorldCollectionContent::kMaxPuzzlesPerMap))
    r.Fail(fmt::format("{} puzzles; a map holds at most {}", m.Puzzles.size(), WorldCollectionContent::kMaxPuzzlesPerMap));
  m.Match = r.Text("Match");
  return m;
}

WorldContent ReadWorld(const nlohmann::json& j, const AssetSource& source, const char* what) {
  Reader r{j, source, what};
  WorldContent w;
  w.OverworldName = r.Text("OverworldName");
  r.where = fmt::format("world \"{}\"", w.OverworldName);
  r.Only({"OverworldName", "UnlockCount", "Biom", "Teams", "Records", "Maps"});
  w.UnlockCount = r.Count("UnlockCount");
  w.Biom = r.Text("Biom");
  auto teams = r.Texts("Teams");
  // The order in the list counts: the first name becomes TeamP1, the second TeamP2.
  if (teams.size() != 2) r.Fail("\"Teams\" must name two teams, player 1's and player 2's");
  w.TeamP1 = teams[0];
  w.TeamP2 = teams[1];
  w.Records = r.Text("Records");
  const auto& maps = r.Field("Maps");
  if (!maps.is_array() || maps.empty()) r.Fail("\"Maps\" must be a list of at least one map");
  for (const auto& m : maps) w.Maps.push_back(ReadMap(m, source, w.OverworldName));
  return w;
}

}  // namespace

int WorldContent::PuzzleCount() const {
  int n = 0;
  for (const MapContent& m : Maps) n += static_cast<int>(m.Puzzles.size());
  return n;
}

std::vector<const WorldContent*> WorldCollectionContent::All() const {
  // The tutorial comes first, and FileMapsUnderBiomes relies on that. The pointers lead into this
  // collection, so they hold only while it lives and Worlds is not changed.
  std::vector<const WorldContent*> out{&Tutorial};
  for (const WorldContent& w : Worlds) out.push_back(&w);
  return out;
}

std::unique_ptr<WorldCollectionContent> WorldCollectionContent::FromJson(const nlohmann::json& entry,
                                                                          const AssetSource& source) {
  Reader r{entry, source, ""};
  r.Only({"Name", "Tutorial", "Worlds"});
  auto c = std::make_unique<WorldCollectionContent>();
  c->SetAssetName(r.Text("Name"));
  // Kept because Resolve still needs it to report faults after the reading is done.
  c->source_ = source;
  c->Tutorial = ReadWorld(r.Field("Tutorial"), source, "the tutorial world");
  const auto& worlds = r.Field("Worlds");
  if (!worlds.is_array() || worlds.empty()) r.Fail("\"Worlds\" must be a list of at least one world");
  for (const auto& w : worlds) c->Worlds.push_back(ReadWorld(w, source, "a world"));
  return c;
}

WorldCollectionContent& WorldCollectionContent::Load(std::string_view path) {
  auto* c = Resources::Load<WorldCollectionContent>(path);
  if (!c) throw ContentError(fmt::format("no world collection at \"{}\"", path));
  // Checks a collection once; later loads of the same object skip the work.
  if (!c->resolved_) c->Resolve();
  return *c;
}

void WorldCollectionContent::Resolve() {
  // Shared by the tutorial and all worlds, so a record or map identifier may appear only once in
  // the whole collection, not just once per world.
  std::set<std::string> records, maps;
  auto resolveWorld = [&](WorldContent& w) {
    auto fail = [&](const std::string& message) { source_.Error(fmt::format("world \"{}\": {}", w.OverworldName, message)); };
    w.BiomAsset = Resources::Load<Biom>("Overworld/Bioms/" + w.Biom);
    if (!w.BiomAsset) fail(fmt::format("no biome \"{}\" in overworld/bioms.json", w.Biom));
    for (const std::string& team : {w.TeamP1, w.TeamP2})
      if (!Resources::Resolve("Teams/" + team)) fail(fmt::format("no team \"{}\" in teams/", team));
    if (!Resources::Resolve(w.Records)) fail(fmt::format("no puzzle records at \"{}\"", w.Records));
    // Resolve can run again after a fault part way through, since resolved_ is set only at the
    // end. Emptying the lists keeps such a second run from adding the same records twice.
    w.MapPuzzles.clear();
    w.MapMatches.clear();
    for (const MapContent& m : w.Maps) {
      auto failMap = [&](const std::string& message) { fail(fmt::format("map \"{}\": {}", m.Name, message)); };
      if (!maps.insert(m.Identifier).second) failMap(fmt::format("the map identifier \"{}\" is used twice", m.Identifier));
      // The count covers the whole world, this map included. With two maps of 4 puzzles each, 8 is
      // accepted and 9 is refused, as the world could never supply it.
      if (m.PointsToUnlock > w.PuzzleCount())
        failMap(fmt::format("needs {} solved puzzles but its world has only {}", m.PointsToUnlock, w.PuzzleCount()));
      // The tutorial's lessons are match set-ups with a line: a season never re-deals them.
      const bool lessons = &w == &Tutorial;
      // Loads one record and checks its kind, its teams and that it is used only once; puzzle says
      // which kind the map expects in this place.
      auto find = [&](const std::string& id, bool puzzle) {
        Puzzle* p = Resources::Load<Puzzle>(w.Records + "/" + id);
        if (!p) failMap(fmt::format("no record \"{}\" in \"{}\"", id, w.Records));
        if (lessons && puzzle && !p->IsPuzzle && p->PossibleMovesString.empty())
          failMap(fmt::format("the lesson \"{}\" has no line", id));
        // A tutorial lesson may be of either kind, so the expected kind is set to the record's own
        // and the next check passes. The map's Match is looked up with puzzle false and must be a
        // match set-up even in the tutorial.
        if (lessons && puzzle) puzzle = p->IsPuzzle;
        if (p->IsPuzzle != puzzle)
          failMap(fmt::format("\"{}\" is {}", id, puzzle ? "a match set-up, not a puzzle" : "a puzzle, not a match set-up"));
        if (p->PiecesP1Name != w.TeamP1 || p->PiecesP2Name != w.TeamP2)
          failMap(fmt::format("\"{}\" is played by {} and {}, not by the world's teams", id, p->PiecesP1Name, p->PiecesP2Name));
        // One set serves both uses, so a record listed among the puzzles cannot also be the Match
        // of a map.
        if (!records.insert(id).second) failMap(fmt::format("the record \"{}\" is used twice", id));
        return p;
      };
      std::vector<Puzzle*> puzzles;
      for (const std::string& id : m.Puzzles) puzzles.push_back(find(id, true));
      // MapPuzzles and MapMatches grow by one entry per map, so index i in either belongs to
      // Maps[i].
      w.MapPuzzles.push_back(std::move(puzzles));
      w.MapMatches.push_back(find(m.Match, false));
    }
  };
  resolveWorld(Tutorial);
  for (WorldContent& w : Worlds) resolveWorld(w);
  resolved_ = true;
}

BiomCollection FileMapsUnderBiomes(const WorldCollectionContent& worlds,
                                   const std::function<Template(const WorldContent&, const MapContent&)>& makeMap,
                                   TutorialMaps tutorial) {
  std::vector<const WorldContent*> filed = worlds.All();
  if (tutorial == TutorialMaps::LeftOut) filed.erase(filed.begin());  // All() puts the tutorial first
  // Clears the biomes of all worlds, the tutorial's too when it is left out, so no maps from an
  // earlier call remain.
  for (const WorldContent* world : worlds.All()) world->BiomAsset->Maps.clear();
  BiomCollection bioms;
  for (const WorldContent* world : filed) {
    Biom* biom = world->BiomAsset;
    // A biome shared by several worlds is listed once, at its first use, and collects all their
    // maps. Worlds in forest, desert, forest give the list forest, desert, with the third world's
    // maps after the first's.
    if (std::find(bioms.Bioms.begin(), bioms.Bioms.end(), biom) == bioms.Bioms.end()) bioms.Bioms.push_back(biom);
    for (const MapContent& m : world->Maps) biom->Maps.push_back(makeMap(*world, m));
  }
  return bioms;
}

}  // namespace rb
