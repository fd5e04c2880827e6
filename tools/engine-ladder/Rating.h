// Elo ratings from game results: a maximum-likelihood fit in which some players have known
// ratings (the anchors) and the others are estimated, with 95 % error bars from the curvature
// of the likelihood. A draw counts as half a win. Results carry weights, so a prior can be
// given as a few virtual draws (this keeps a player who won or lost every game finite).
#pragma once

#include <optional>
#include <vector>

namespace rb::ladder {

// The expected score of a player `diff` Elo stronger than the opponent.
double ExpectedScore(double diff);

// The rating difference that an expected score stands for (score strictly between 0 and 1).
double EloDifference(double score);

struct Player {
  std::optional<double> fixedElo;  // set for an anchor, empty for a player to estimate
};

struct Result {
  int white = 0, black = 0;  // player indices; colour does not enter the model
  double score = 0.5;        // white's score: 1 win, 0.5 draw, 0 loss
  double weight = 1.0;       // how many such games (virtual draws use fractions)
};

struct Estimate {
  double elo = 0;
  double error = 0;  // half-width of the 95 % interval; 0 for an anchor
};

// Players without a fixed rating that are linked to no anchor (directly or through others)
// cannot be placed; they come back at the anchors' mean with an infinite error.
std::vector<Estimate> FitRatings(const std::vector<Player>& players, const std::vector<Result>& results);

// A quick performance rating against anchors: the rating at which the expected total score
// equals the actual one, with half a virtual draw against the mean opponent so that a perfect
// or empty score stays finite. `opponents` holds the anchors' ratings, one per game.
double PerformanceRating(const std::vector<double>& opponents, double totalScore);

}  // namespace rb::ladder
