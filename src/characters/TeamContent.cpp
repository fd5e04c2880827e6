/*
 * Builds piece collections from team entries and finds teams by name. A lookup compares names in
 * canonical form against a list scanned from the team files, then hands the matching asset path to
 * Resources. Building follows the dependencies: art names first, then the team's names and
 * materials, the shared effects, and last the six characters that use them. Puzzle records are
 * linked through the same lookup. The scanned lists and the set of loaded manifests are static, so
 * they last for the whole run.
 */
#include "characters/TeamContent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "characters/TeamCharacters.h"
#include "characters/TeamClips.h"
#include "characters/TeamJson.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/ArtLibrary.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {

using namespace teamfile;
namespace fs = std::filesystem;

// The team art names, read once per content folder (after the game's own manifest).
void teams::EnsureArt() {
  static std::set<fs::path> loaded;
  ArtLibrary& art = ArtLibrary::Get();
  art.EnsureManifest();
  fs::path manifest = Resources::ContentRoot() / "teams" / "art" / "manifest.json";
  std::error_code ec;
  // A missing manifest is not remembered, so a later call looks for it again. The path is recorded
  // only after loading, so a load that throws is retried too.
  if (loaded.count(manifest) || !fs::exists(manifest, ec)) return;
  art.LoadManifest(manifest);
  loaded.insert(manifest);
}

// ---------------------------------------------------------------- reading a team

std::unique_ptr<PieceCollection> PieceCollection::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  teams::EnsureArt();
  // The place starts without a part, because the asset name that labels later errors has yet to be
  // read.
  Where at{source, ""};
  auto team = std::make_unique<PieceCollection>();
  team->SetName(Text(entry, "name", at));
  at.part = team->AssetName();
  team->TeamName = Text(entry, "TeamName", at);
  if (entry.contains("icon")) {
    team->Icon = Text(entry, "icon", at);
    CheckArt(team->Icon, at.Into("icon"));
  }
  team->LightMaterial = MaterialOf(entry, "LightMaterial", team->TeamName, at);
  team->DarkMaterial = MaterialOf(entry, "DarkMaterial", team->TeamName, at);

  // Filled before the characters, which receive it. An effect absent from the entry leaves its
  // default-constructed value here.
  TeamEffects fx;
  if (entry.contains("sparkle")) {
    Where here = at.Into("sparkle");
    // Passing false for hasSparkle makes BuildClip refuse a "sparkle" shorthand inside the sparkle
    // itself.
    auto loop = BuildClip(team->AssetName() + ".Sparkle", entry["sparkle"], true, {}, false, here);
    if (loop->frames.empty()) here.Fail("the sparkle needs frames");
    fx.sparkle = EffectController(team->AssetName() + ".Sparkle", {{"Loop", loop}}, "", "", {});
  }
  if (entry.contains("Spell")) fx.spell = SpellTemplate(entry["Spell"], team->TeamName, at.Into("Spell"));
  if (entry.contains("Arrow")) fx.arrow = ArrowTemplate(entry["Arrow"], team->TeamName, at.Into("Arrow"));
  if (entry.contains("EnPassantMarker"))
    fx.marker = MarkerTemplate(entry["EnPassantMarker"], team->TeamName, at.Into("EnPassantMarker"));

  // Must keep the order of kKinds and kKindTypes: one index picks the JSON field, the prefab slot
  // and the portrait.
  Template* slots[] = {&team->PawnPrefab, &team->RookPrefab, &team->KnightPrefab,
                       &team->BishopPrefab, &team->QueenPrefab, &team->KingPrefab};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    Where here = at.Into(kKinds[i]);
    const json& piece = Required(entry, kKinds[i], at);
    if (!piece.is_object()) here.Fail("a piece is an object with \"class\" and \"animations\"");
    *slots[i] = CharacterTemplate(piece, kKinds[i], *team, fx, team->Portraits[kKindTypes[i]], here);
  }
  team->InitCharacters();
  return team;
}

// ---------------------------------------------------------------- the ring

// ---------------------------------------------------------------- finding teams

namespace teams {

namespace {

std::string Lower(std::string_view text) {
  std::string out;
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

// Underscores and hyphens are dropped as well as spaces, so "Human-Kingdom" and "human_kingdom"
// both become "humankingdom".
std::string Canonical(std::string_view name) {
  std::string out;
  for (char c : Lower(name))
    if (c != ' ' && c != '_' && c != '-') out.push_back(c);
  return out;
}

namespace {

struct TeamFile {
  TeamInfo info;
  std::string stem;
};

// The team files of the content folder, read once per folder.
const std::vector<TeamFile>& ScanTeams() {
  static std::map<fs::path, std::vector<TeamFile>> scanned;
  auto folder = Resources::Resolve("Teams");
  std::error_code ec;
  static const std::vector<TeamFile> none;
  // A missing folder is not stored in `scanned`, so it is looked for again on the next call.
  if (!folder || !fs::is_directory(*folder, ec)) return none;
  if (auto it = scanned.find(*folder); it != scanned.end()) return it->second;
  // Callers keep references to these lists; std::map does not move its values when another folder
  // is added.
  std::vector<TeamFile>& out = scanned[*folder];
  std::vector<fs::path> files;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified. Sorting makes the list, and which team wins when names clash,
  // repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Each file has its own try, so one broken file costs a warning and the others are still
    // listed.
    try {
      // Read through the content cache: the team loaded next is built from the same reading.
      Resources::ForEachEntry(file, PieceCollection::kAssetKind, [&](const json& a) {
        // Entries without a text name are passed over; a missing TeamName falls back to the asset
        // name.
        if (a.is_object() && a.contains("name") && a["name"].is_string())
          out.push_back({{a["name"].get<std::string>(), a.value("TeamName", a["name"].get<std::string>())},
                         file.stem().string()});
      });
    } catch (const std::exception& e) {
      Log::Warning("{}: not read as a team ({})", file.string(), e.what());
    }
  }
  return out;
}

}  // namespace

std::vector<TeamInfo> ListTeams() {
  std::vector<TeamInfo> out;
  for (const TeamFile& f : ScanTeams()) out.push_back(f.info);
  return out;
}

PieceCollection* FindTeam(std::string_view name) {
  std::string wanted = Canonical(name);
  // A name made only of spaces, hyphens or underscores is empty by now and counts as no team.
  if (wanted.empty()) return nullptr;
  for (const TeamFile& f : ScanTeams())
    if (Canonical(f.info.name) == wanted || Canonical(f.info.teamName) == wanted)
      return Resources::Load<PieceCollection>("Teams/" + f.stem + "/" + f.info.name);
  return nullptr;
}

std::vector<PieceCollection*> LoadAllTeams() {
  std::vector<PieceCollection*> all = Resources::LoadAll<PieceCollection>("Teams");
  // The returned problems can be dropped here because each has already been logged.
  LinkPuzzleTeams(Resources::LoadAll<Puzzle>("Puzzles"));
  return all;
}

std::vector<std::string> LinkPuzzleTeams(const std::vector<Puzzle*>& records) {
  std::vector<std::string> problems;
  // Caches lookups by the exact spelling, failures included, so a name shared by many puzzles is
  // searched once. A missing team is still reported for each record and side that names it.
  std::map<std::string, PieceCollection*> found;
  for (Puzzle* record : records) {
    if (!record) continue;
    auto link = [&](const std::string& teamName, PieceCollection*& slot, const char* side) {
      if (teamName.empty()) return;
      auto it = found.find(teamName);
      if (it == found.end()) it = found.emplace(teamName, FindTeam(teamName)).first;
      // An unknown name sets the pointer to null, replacing an earlier team, whereas an empty name
      // leaves it untouched.
      slot = it->second;
      if (!slot) {
        problems.push_back(fmt::format("puzzle \"{}\": {} names the team \"{}\", and no team has that name",
                                       record->Identifier, side, teamName));
        Log::Warning("{}", problems.back());
      }
    };
    link(record->PiecesP1Name, record->PiecesP1, "PiecesP1");
    link(record->PiecesP2Name, record->PiecesP2, "PiecesP2");
  }
  return problems;
}

}  // namespace teams
}  // namespace rb
