// Rates bands of the game's difficulty levels on the Elo scale of Stockfish's UCI_Elo anchors.
//
// Every band plays in turn: its levels take turns, colours alternate, openings are a few
// random plies. Most games go against the anchor just below or just above the band's running
// estimate (so each game tells as much as it can); a share goes against the next band up, which
// chains bands that no anchor reaches (far below the weakest or above the strongest) to the
// rest. One maximum-likelihood fit over all games, anchors held at their UCI_Elo, gives each
// band its rating and 95 % error bar. Outside the anchors' range the estimate is an
// extrapolation, and its error bar is widened by half the distance to that range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Games.h"
#include "Rating.h"

namespace rb::ladder {

struct Band {
  int from = 0, to = 0;  // difficulties, both included
};

// 0-9, 10-19, ..., and the last band up to 100 included.
std::vector<Band> EvenBands(int count);

struct RatingPlan {
  std::vector<Band> bands;
  std::vector<int> anchors;      // UCI_Elo values, rising
  int gamesPerBand = 100;        // games each band starts (it also plays those its lower neighbour starts)
  int neighbourEvery = 4;        // every n-th game of a band goes against the next band up
  double timeScale = 0.1;        // share of the game's thinking time (50 D ms)
  int anchorTimeMs = 100;
  int openingPlies = 2;
  GameRules rules{200, false};   // plain chess: the anchors know no other
  int jobs = 6;
  double budgetMinutes = 50;     // no new game starts after this
  std::string engine;
  std::uint64_t seed = 1;
};

struct BandRating {
  Band band;
  double elo = 0, error = 0;
  int games = 0;
  bool extrapolated = false;
};

// One finished game of the plan, as the fit sees it.
struct PlayedGame {
  int band = 0;        // the band that started it
  int opponent = 0;    // an anchor's index, or the other band's index when againstBand
  bool againstBand = false;
  bool bandIsWhite = true;
  double bandScore = 0.5;
};

// The fit: bands free, anchors fixed, one virtual draw between neighbouring bands as the prior.
std::vector<BandRating> RateBands(const std::vector<Band>& bands, const std::vector<int>& anchors,
                                  const std::vector<PlayedGame>& games);

struct RatingRun {
  std::vector<BandRating> ratings;
  std::vector<PlayedGame> games;
  std::string engineName;
  double minutes = 0;
  int failed = 0;  // games that ended without a result (engine trouble)
};

// Plays the plan (progress on stderr) and rates the bands.
RatingRun RunRatingPlan(const RatingPlan& plan);

// The table in the format the difficulty panel reads.
std::string RatingsJson(const RatingPlan& plan, const RatingRun& run, const std::string& date);

}  // namespace rb::ladder
