/*
 * Loads a table of rating bands from JSON and answers lookups by difficulty. The shared table is
 * read at the first call that needs it and kept, failure included, until Reload or UseFile clears
 * it.
 */
#include "engine/EngineRatings.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

std::optional<EngineRatings>& ShippedSlot() {
  static std::optional<EngineRatings> table;
  return table;
}
bool& ShippedRead() {
  static bool read = false;
  return read;
}
std::filesystem::path& FileInUse() {
  static std::filesystem::path file;
  return file;
}

}  // namespace

std::optional<EngineRatings> EngineRatings::FromFile(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error code this check does not throw; a path that cannot be examined counts as
  // missing and is not logged.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  try {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("it cannot be opened");
    nlohmann::json doc = nlohmann::json::parse(in);
    EngineRatings table;
    table.method = doc.value("method", std::string());
    // Missing "bands", "from", "to" or "elo" throws, while "method", "error" and "games" have
    // defaults. One bad band rejects the whole table.
    for (const nlohmann::json& b : doc.at("bands")) {
      Band band{b.at("from").get<int>(), b.at("to").get<int>(), b.at("elo").get<int>(), b.value("error", 0),
                b.value("games", 0)};
      if (band.from > band.to) throw std::runtime_error(fmt::format("a band runs from {} down to {}", band.from, band.to));
      table.bands.push_back(band);
    }
    return table;
  } catch (const std::exception& e) {
    Log::Error("the rating table {} cannot be read ({}); no ratings are shown", file.string(), e.what());
    return std::nullopt;
  }
}

const std::optional<EngineRatings>& EngineRatings::Shipped() {
  if (!ShippedRead()) {
    // Set before reading, so a missing or malformed file is tried and logged once, not at every
    // call.
    ShippedRead() = true;
    if (!FileInUse().empty())
      ShippedSlot() = FromFile(FileInUse());
    else if (auto data = Application::FindDataPath())
      ShippedSlot() = FromFile(*data / "content" / "engine" / "ratings.json");
  }
  return ShippedSlot();
}

void EngineRatings::Reload() {
  ShippedRead() = false;
  // Empties the very object Shipped() refers to; Band pointers taken from it earlier must not be
  // used afterwards.
  ShippedSlot().reset();
}

const EngineRatings::Band* EngineRatings::BandFor(int difficulty) const {
  // Where bands overlap, the first in file order wins; a level in a gap gets nullptr.
  for (const Band& b : bands)
    if (difficulty >= b.from && difficulty <= b.to) return &b;
  return nullptr;
}

std::string EngineRatings::RatingText(int difficulty) const {
  const Band* band = BandFor(difficulty);
  return band ? fmt::format("≈ {}", band->elo) : std::string();
}

void EngineRatings::UseFile(std::filesystem::path file) {
  FileInUse() = std::move(file);
  Reload();
}

std::string EngineRatings::ShippedRatingText(int difficulty) {
  const auto& table = Shipped();
  return table ? table->RatingText(difficulty) : std::string();
}

}  // namespace rb
