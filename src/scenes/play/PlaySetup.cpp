#include <fmt/format.h>

#include "characters/TeamContent.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/FenTurn.h"
#include "positions/PositionCheck.h"
#include "scenes/play/PlayScene.h"

namespace rb {

PlaySetup& PlaySetup::Current() {
  static PlaySetup setup;
  return setup;
}

bool PlayLayoutStacked(int width, int height) { return height > 0 && static_cast<float>(width) / height < 1.25f; }

std::string CheckPlaySetup(const PlaySetup& setup, GameModes mode) {
  auto known = [] {
    std::string names;
    for (const teams::TeamInfo& t : teams::ListTeams()) names += (names.empty() ? "\"" : ", \"") + t.teamName + "\"";
    return names.empty() ? std::string("none (the content folder has no teams)") : names;
  };
  for (const std::string* team : {&setup.team1, &setup.team2})
    if (!teams::FindTeam(*team)) return fmt::format("there is no team \"{}\"; the teams are {}", *team, known());
  if (!setup.fen.empty()) {
    if (auto reason = CheckPosition(setup.fen)) return fmt::format("--fen \"{}\" is refused: {}", setup.fen, *reason);
    // The match controller lets White begin every match outside puzzles, whatever the FEN says.
    // Against the computer the person takes the side to move, Black, and the computer opens;
    // two people are refused such a position, so that nobody plays the wrong side by mistake.
    bool blackToMove =
        FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(setup.fen) != PlayerColors::WhitePlayer;
    if (mode == GameModes::LocalMultiplayer && blackToMove)
      return fmt::format("\"{}\" has Black to move, but a two-player match starts with White: give a position with \"w\"",
                         setup.fen);
    if (blackToMove)
      if (auto reason = CheckPosition(FenWithSideToMove(setup.fen, PlayerColors::WhitePlayer)))
        return fmt::format("--fen \"{}\" is refused: White begins the match, and then {}", setup.fen, *reason);
  }
  if (setup.maxRounds < 0) return "the round limit cannot be negative";
  return "";
}

}  // namespace rb
