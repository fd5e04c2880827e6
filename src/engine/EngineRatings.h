// How strong the computer plays at each difficulty, as a rating estimate per band of levels.
//
// The table is data/content/engine/ratings.json, written by tools/engine-ladder:
//
//   {"method": "<how it was measured>",
//    "bands": [{"from": 0, "to": 9, "elo": 850, "error": 150, "games": 40}, ...]}
//
// A missing file means no estimate (nothing is shown); a file that cannot be read is one
// logged error and no estimate either.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rb {

class EngineRatings {
 public:
  struct Band {
    int from = 0, to = 0;  // difficulties, both included
    int elo = 0;
    int error = 0;         // ± of the estimate
    int games = 0;
  };

  // The table from a file; nullopt when it is missing, or (logged) when it is malformed.
  static std::optional<EngineRatings> FromFile(const std::filesystem::path& file);
  // The shipped table (or the file given to UseFile), read once per process; Reload() reads
  // it again.
  static const std::optional<EngineRatings>& Shipped();
  static void Reload();
  // Reads this file instead of the shipped one (tests, tools); empty: the shipped one again.
  static void UseFile(std::filesystem::path file);

  // The band holding a difficulty, if any.
  const Band* BandFor(int difficulty) const;
  // "≈ 1450" for a difficulty, or "" when the table has no band for it.
  std::string RatingText(int difficulty) const;
  // The same from the shipped table ("" without one).
  static std::string ShippedRatingText(int difficulty);

  std::string method;
  std::vector<Band> bands;
};

}  // namespace rb
