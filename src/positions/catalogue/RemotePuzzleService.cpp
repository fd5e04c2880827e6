/*
 * Connects to the online services in a sequence and, when a season change is raised, deals new
 * positions into the loaded puzzle records. The two paths meet only in the remote configuration:
 * Connect requests it, ChangePuzzles reads its difficulty tables. For each world, the table
 * becomes slots, the slots are filled from the puzzle files with a seed, and each slot is matched
 * to a record by identifier. A record without a usable slot keeps its position, line and result.
 */
#include "positions/catalogue/RemotePuzzleService.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/LichessDatabase.h"
#include "positions/PositionCheck.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PreferenceKeys.h"

namespace rb {

using LichessDatabaseConnectorProgramm::PuzzleTemplateFactory;

std::filesystem::path RemotePuzzleService::PuzzleFolder() { return Application::DataPath() / "puzzles"; }

void RemotePuzzleService::Awake() {
  // The event is static and outlives this object, so OnDestroy has to take the handler off again.
  UsedSeasonChanged.Add(this, &RemotePuzzleService::ChangePuzzles);
  StartSequence(Connect());
}

void RemotePuzzleService::OnDestroy() {
  UsedSeasonChanged.Remove(this, &RemotePuzzleService::ChangePuzzles);
  RemoteConfigService::FetchCompleted.Remove(this, &RemotePuzzleService::ApplyRemoteSettings);
}

Sequence RemotePuzzleService::Connect() {
  // The conditions capture plain pointers: g++ 12 destroys a lambda temporary inside a
  // co_await expression twice (see Sequence.h); the operations live in the frame's locals.
  OnlineOperationPtr init = OnlineServices::InitializeAsync();
  // Stays null when a player is already signed in, which skips both the wait and the success test
  // below.
  OnlineOperationPtr signIn;
  co_await WaitUntil([op = init.get()] { return op->IsDone(); });
  if (!init->Succeeded()) co_return;  // offline: the puzzles keep their shipped positions
  if (!AuthenticationService::IsSignedIn()) signIn = AuthenticationService::SignInAnonymouslyAsync();
  if (signIn) co_await WaitUntil([op = signIn.get()] { return op->IsDone(); });
  if (signIn && !signIn->Succeeded()) co_return;
  RemoteConfigService::SetEnvironment("production");
  // Added before the fetch starts, so its completion cannot be missed.
  RemoteConfigService::FetchCompleted.Add(this, &RemotePuzzleService::ApplyRemoteSettings);
  RemoteConfigService::FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
}

void RemotePuzzleService::ApplyRemoteSettings(ConfigResponse configResponse) {
  LogAndPassOn("RemotePuzzleService.ApplyRemoteSettings", [&] {
    if (configResponse.requestOrigin == ConfigOrigin::Remote) RemoteDataInitiated.Raise();
  });
}

void RemotePuzzleService::ChangePuzzles(int season) {
  LogAndPassOn("RemotePuzzleService.ChangePuzzles", [&] {
    const std::string folder = PuzzleFolder().string() + "/";
    for (int w = 1; w <= _worldCount; ++w) {
      const std::string ww = fmt::format("{:02}", w);
      std::vector<Puzzle*> records;
      // These point at the loaded records themselves, so the changes below alter the records in
      // place. Free matches are left out and never re-dealt.
      for (Puzzle* p : Resources::LoadAll<Puzzle>(_puzzlePathBase + ww))
        if (p->IsPuzzle) records.push_back(p);
      std::vector<std::string> table =
          LichessDatabase::SplitKeepEmpty(RemoteConfigService::GetString("Difficulty" + ww, ""), ';');
      // Each world's slots carry its own number: a record's identifier is also the key of its
      // result, so two worlds cannot both have a puzzle "01_01_01".
      auto slots = PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(table, w);
      // The seed gives every world and season its own number while the world count stays the same:
      // with 2 worlds, season 3 uses 5 and 4, season 4 uses 7 and 6.
      slots = PuzzleTemplateFactory::FillPuzzleTemplateCollection(std::move(slots), folder,
                                                                  SeedFor(_worldCount, season, w));
      int changed = 0;
      for (const auto& slot : slots) {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const Puzzle* p) { return p->Identifier == slot.PuzzleId; });
        if (it == records.end()) continue;
        Puzzle& record = **it;
        if (slot.FenString.empty()) {
          // A mate length without a puzzle file (not 1-4) deals nothing; keep the record playable.
          Log::Warning("Puzzle {} keeps its position: its slot asks for a mate in {}, which has no puzzles",
                       record.Identifier, slot.MateCount);
          continue;
        }
        // FromJson checked only the shipped position; this one comes from the puzzle files and has
        // to pass the same test.
        if (auto reason = CheckPosition(slot.FenString)) {
          Log::Warning("Puzzle {} keeps its position: the dealt position \"{}\" is refused: {}", record.Identifier,
                       slot.FenString, *reason);
          continue;
        }
        Log::Info("Puzzle {} re-dealt for season {}; its old position was {}", record.Identifier, season, record.FEN);
        // Position, line and result change together: MaxRounds counts the parts of the line, and
        // the identifier stays the same, so an old result would make IsSolved report the new
        // position as solved.
        record.FEN = slot.FenString;
        record.PossibleMovesString = slot.Moves;
        Preferences::Set(keys::PuzzleResult(record.Identifier), keys::kUnsolvedPuzzle);
        ++changed;
      }
      Log::Info("World {}: {} of {} puzzles re-dealt for season {} (seed {})", ww, changed, records.size(), season,
                SeedFor(_worldCount, season, w));
    }
  });
}

}  // namespace rb
