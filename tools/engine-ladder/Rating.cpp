/*
 * Fits Elo ratings by maximum likelihood. FitRatings first finds which players a chain of games
 * links to an anchor and gives each of those an unknown, then repeats Newton steps in which At
 * builds the gradient and curvature and Solve yields the change. The curvature at the final
 * ratings gives the error bars. PerformanceRating reuses the same fit with one free player and
 * fixed opponents.
 */
#include "Rating.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace rb::ladder {
namespace {

constexpr double kScale = 0.0057564627324851142;  // ln(10) / 400: Elo points to natural log-odds
constexpr double kZ95 = 1.959963984540054;

using Matrix = std::vector<std::vector<double>>;

// Solves a x = b by Gaussian elimination with partial pivoting; false when a is singular.
bool Solve(Matrix a, std::vector<double> b, std::vector<double>& x) {
  // Both inputs are copies, so the elimination can overwrite them while the caller keeps its
  // matrix for further solves.
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t row = col + 1; row < n; ++row)
      if (std::abs(a[row][col]) > std::abs(a[pivot][col])) pivot = row;
    if (std::abs(a[pivot][col]) < 1e-300) return false;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (size_t row = col + 1; row < n; ++row) {
      const double f = a[row][col] / a[col][col];
      for (size_t k = col; k < n; ++k) a[row][k] -= f * a[col][k];
      b[row] -= f * b[col];
    }
  }
  x.assign(n, 0.0);
  for (size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (size_t k = i + 1; k < n; ++k) sum -= a[i][k] * x[k];
    x[i] = sum / a[i][i];
  }
  return true;
}

// Free players that some chain of games ties to an anchor; only they can be placed.
std::vector<bool> TiedToAnchor(const std::vector<Player>& players, const std::vector<Result>& results) {
  std::vector<bool> tied(players.size());
  for (size_t i = 0; i < players.size(); ++i) tied[i] = players[i].fixedElo.has_value();
  // Repeats until a pass adds nobody, as the results come in any order. With C-B listed before
  // B-anchor, the first pass ties B and the second ties C.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& r : results) {
      if (r.weight <= 0 || tied[r.white] == tied[r.black]) continue;
      tied[r.white] = tied[r.black] = true;
      grew = true;
    }
  }
  return tied;
}

struct Curvature {
  std::vector<double> gradient;
  Matrix hessian;  // of the negative log-likelihood: positive definite
};

// A slot is a player's index among the unknowns, or -1 for an anchor or a player who cannot be
// placed.
Curvature At(const std::vector<double>& elo, const std::vector<int>& slot, const std::vector<Result>& results,
             size_t unknowns) {
  Curvature c{std::vector<double>(unknowns, 0.0), Matrix(unknowns, std::vector<double>(unknowns, 0.0))};
  for (const auto& r : results) {
    const int w = slot[r.white], b = slot[r.black];
    // A game between two players without a slot moves no unknown.
    if (r.weight <= 0 || (w < 0 && b < 0)) continue;
    const double p = ExpectedScore(elo[r.white] - elo[r.black]);
    const double g = r.weight * kScale * (r.score - p);
    const double h = r.weight * kScale * kScale * p * (1 - p);
    if (w >= 0) {
      c.gradient[w] += g;
      c.hessian[w][w] += h;
    }
    if (b >= 0) {
      c.gradient[b] -= g;
      c.hessian[b][b] += h;
    }
    if (w >= 0 && b >= 0) {
      // The model sees only the rating difference, so raising both players equally changes nothing
      // in their game; the negative cross terms express this.
      c.hessian[w][b] -= h;
      c.hessian[b][w] -= h;
    }
  }
  return c;
}

}  // namespace

double ExpectedScore(double diff) { return 1.0 / (1.0 + std::pow(10.0, -diff / 400.0)); }

// Inverts ExpectedScore: 0.75 gives 1 / 0.75 - 1 = 1/3 and so about +191. At 0 or 1 the result
// would be infinite.
double EloDifference(double score) { return -400.0 * std::log10(1.0 / score - 1.0); }

std::vector<Estimate> FitRatings(const std::vector<Player>& players, const std::vector<Result>& results) {
  double anchorSum = 0;
  int anchors = 0;
  for (const auto& p : players)
    if (p.fixedElo) anchorSum += *p.fixedElo, ++anchors;
  const double start = anchors ? anchorSum / anchors : 0.0;

  const auto tied = TiedToAnchor(players, results);
  std::vector<int> slot(players.size(), -1);
  std::vector<double> elo(players.size(), start);
  size_t unknowns = 0;
  for (size_t i = 0; i < players.size(); ++i) {
    if (players[i].fixedElo) elo[i] = *players[i].fixedElo;
    else if (tied[i]) slot[i] = static_cast<int>(unknowns++);
  }

  // Newton's method on the log-likelihood, with steps capped so that a flat start cannot fly off.
  for (int iteration = 0; iteration < 500 && unknowns > 0; ++iteration) {
    const auto c = At(elo, slot, results, unknowns);
    std::vector<double> step;
    if (!Solve(c.hessian, c.gradient, step)) break;
    double largest = 0;
    for (double s : step) largest = std::max(largest, std::abs(s));
    // The whole step is scaled, which keeps its direction: a largest change of 800 halves all of
    // them.
    const double cap = largest > 400 ? 400 / largest : 1.0;
    for (size_t i = 0; i < players.size(); ++i)
      if (slot[i] >= 0) elo[i] += cap * step[slot[i]];
    if (largest < 1e-7) break;
  }

  std::vector<Estimate> out(players.size());
  const auto c = At(elo, slot, results, unknowns);
  for (size_t i = 0; i < players.size(); ++i) {
    out[i].elo = elo[i];
    if (players[i].fixedElo) continue;
    out[i].error = std::numeric_limits<double>::infinity();
    if (slot[i] < 0) continue;
    std::vector<double> unit(unknowns, 0.0), column;
    unit[slot[i]] = 1.0;
    // Solving for a unit vector gives one column of the inverse curvature, whose diagonal entry is
    // the variance. An even score over 100 games against an equal anchor gives about 68 Elo either
    // way.
    if (Solve(c.hessian, unit, column) && column[slot[i]] > 0) out[i].error = kZ95 * std::sqrt(column[slot[i]]);
  }
  return out;
}

double PerformanceRating(const std::vector<double>& opponents, double totalScore) {
  if (opponents.empty()) return 0.0;
  const double mean = std::accumulate(opponents.begin(), opponents.end(), 0.0) / static_cast<double>(opponents.size());
  std::vector<Player> players{{}, {mean}};
  // Player 0 is the one sought and player 1 the mean opponent, who exists only for the virtual
  // draw.
  std::vector<Result> results{{0, 1, 0.5, 0.5}};
  for (double o : opponents) players.push_back({o});
  // All the score goes into one weighted result per opponent: the fit only sees the totals.
  const double share = totalScore / static_cast<double>(opponents.size());
  for (size_t i = 0; i < opponents.size(); ++i) results.push_back({0, static_cast<int>(i + 2), share, 1.0});
  return FitRatings(players, results)[0].elo;
}

}  // namespace rb::ladder
