// RemotePuzzleService: re-deals the positions of all real puzzles when a new puzzle season is
// started. When its object is created it signs in to the online services and fetches the
// remote configuration (without waiting on the main thread); on every UsedSeasonChanged it
// deals each world's slots from the configuration's "Difficulty" + ww table out of the
// shipped puzzle files and gives the matching records the new position and line.
//
// Without online services (no endpoint set), or when the fetch fails, the tables are empty and
// a season change changes nothing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/online/OnlineServices.h"

namespace rb {

class RemotePuzzleService : public Behaviour {
 public:
  // A new season was started, with its number.
  static inline Event<int> UsedSeasonChanged;
  // The remote configuration arrived from the server (not from a cache or the defaults).
  static inline Event<> RemoteDataInitiated;

  int _worldCount = 2;
  std::string _puzzlePathBase = "Puzzles/World_";

  // The fetch-completed handler.
  void ApplyRemoteSettings(ConfigResponse configResponse);
  // The UsedSeasonChanged handler: re-deals every world for `season`. A world whose table or
  // puzzle files cannot be processed stops the re-deal there (logged and passed on); the worlds
  // before it keep their new positions.
  void ChangePuzzles(int season);

  // The seed of world `world` (1-based) in `season`.
  static int SeedFor(int worldCount, int season, int world) { return worldCount * season - world; }
  // Where the puzzle files mateIn1.csv … mateIn4.csv are: <data>/puzzles/.
  static std::filesystem::path PuzzleFolder();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Sequence Connect();
};

}  // namespace rb
