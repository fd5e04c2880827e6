// Teams as content: the piece collections of data/content/teams/, one team per file named
// after the team ("Teams/HumanKingdom" → teams/HumanKingdom.json), with the art names of
// teams/art/manifest.json.
//
// A team file:
//   {"kind": "PieceCollection", "assets": [{
//      "name": "HumanKingdom", "TeamName": "Human Kingdom", "icon": "icon.team.A",
//      "LightMaterial": {"main": [0.1, 0.3, 0.9], "highlight": [0.7, 0.8, 1]}, "DarkMaterial": {...},
//      "sparkle": {"frames": "Team.fx.teleport", "frameTime": 0.06},          (teams with knights)
//      "Spell": {...}, "Arrow": {...}, "EnPassantMarker": {...},              (the effect templates)
//      "Pawn": {"class": "Pawn", "unit": "Spearman", "MoveSpeed": 2, "scale": 1, "offset": [0, 0.1],
//               "sounds": {"Attack": "core/sounds/spear.ogg", ...},
//               "animations": {"Idle": {...}, "Walk": {...}, "Attack": {...}, "GetHit": {...}, "Die": {...}}},
//      "Rook": {...}, "Knight": {...}, "Bishop": {...}, "Queen": {...}, "King": {...}}]}
//
// An animation is a clip as the animation library reads it ("frames", "frameTime", "loop",
// "tracks"), plus shorthands for art without such frames:
//   "bob": true | {"height": 0.07, "period": 0.32}   a hop while walking (the art has no walk cycle)
//   "fadeOut": {"start": 0.4, "length": 0.8, "sink": 0.25}   fade (and sink) away, e.g. dying
//   "fadeIn": {"length": 0.4}                                fade in, e.g. arriving by teleport
//   "sparkle": true                                          teleport sparkles around the body
// Each character is built as: the kind's component, an animator, an audio source with its
// sound table on the root; children "Body" (the sprite), "Ring" (a ring in the side's colour
// under its feet) and, for knights, "Sparkle".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/PieceCollection.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "rules/ChessTypes.h"

namespace rb {

class Puzzle;

// The ring under a character: shows the main colour of the material its character wears.
class SideMarker : public Behaviour {
 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Follow();
  Ref<SpriteRenderer> _ring;
  Ref<SpriteRenderer> _body;
  std::uint64_t _seenVersion = 0;
  const Material* _seenMaterial = nullptr;
};

namespace teams {

struct TeamInfo {
  std::string name;      // the asset name ("HumanKingdom"), also the file name
  std::string teamName;  // what players read ("Human Kingdom")
};

// The teams the content folder offers, read from the files without loading any art.
std::vector<TeamInfo> ListTeams();

// A team by its asset name or its TeamName, ignoring letter case and spaces; nullptr when no
// team has that name. Loads only that team's file. Throws ContentError for a broken file.
PieceCollection* FindTeam(std::string_view name);

// Every team, in file order; then fills the team pointers of every puzzle record of the
// content ("Puzzles") from their names (see LinkPuzzleTeams).
std::vector<PieceCollection*> LoadAllTeams();

// Fills PiecesP1/PiecesP2 of each record from PiecesP1Name/PiecesP2Name. Returns one line for
// every name that matches no team (also logged); an empty name is left alone.
std::vector<std::string> LinkPuzzleTeams(const std::vector<Puzzle*>& records);

// Reads the team art names (teams/art/manifest.json of the content folder) once, after the
// game's own manifest; loading a team does it too.
void EnsureArt();

// "Human Kingdom" and "humankingdom" alike.
std::string Canonical(std::string_view name);

// Extra parts every character made from team content carries, added by the layers above (the
// scenes give each its help symbol): called with the character's body (the object with its
// sprite renderer) and its kind, each time a character is built.
using CharacterExtra = std::function<void(GameObject& body, PieceTypes kind)>;
void SetCharacterExtra(CharacterExtra extra);

}  // namespace teams
}  // namespace rb
