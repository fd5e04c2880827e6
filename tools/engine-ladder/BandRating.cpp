/*
 * Plays bands of difficulty levels against fixed-strength engine settings and against each other,
 * then fits ratings to the results and writes them as JSON. Worker threads draw games from one
 * shared scheduler, play them without holding its lock, and hand back scores seen from the band
 * that started the game. The scheduler uses those scores to choose later opponents, so what is
 * played depends on the order in which games finish. Only after the workers have joined does one
 * fit over the finished games give the ratings. Band numbers index the plan's bands throughout,
 * and anchors must be sorted in rising order.
 */
#include "BandRating.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

namespace rb::ladder {
namespace {

using Clock = std::chrono::steady_clock;

// A game as handed to a worker. opponentLevel means something only when game.againstBand is set,
// and game.bandScore keeps its default until the worker fills in the result.
struct PlannedGame {
  PlayedGame game;
  int bandLevel = 0, opponentLevel = 0;
  std::uint64_t seed = 0;
};

// Hands out games one at a time so that each choice of anchor can use every result so far.
class Scheduler {
 public:
  // Keeps a reference to the plan, which must outlive the scheduler.
  explicit Scheduler(const RatingPlan& plan)
      : plan_(plan),
        started_(plan.bands.size()),
        levelTurn_(plan.bands.size()),
        opponentTurn_(plan.bands.size()),
        begun_(Clock::now()) {}

  // Gives the next game to the band that has started the fewest, the lowest index on a tie, so the
  // bands advance in step and a run cut short by the budget is still balanced. Nothing is returned
  // once the budget is spent or each band has its games; a worker takes that as its signal to
  // stop.
  std::optional<PlannedGame> Next() {
    std::lock_guard lock(mutex_);
    if (Minutes() > plan_.budgetMinutes) return std::nullopt;
    const auto fewest = std::min_element(started_.begin(), started_.end());
    if (*fewest >= plan_.gamesPerBand) return std::nullopt;
    const int b = static_cast<int>(fewest - started_.begin());
    // Counted when handed out, not when finished: otherwise several workers would pick the same
    // band at once. A game that fails therefore uses up its turn and is not replayed.
    const int k = started_[b]++;
    PlannedGame p;
    p.game.band = b;
    p.game.bandIsWhite = k % 2 == 0;
    ChooseOpponent(b, k, p.game);
    p.bandLevel = NextLevel(b);
    p.opponentLevel = p.game.againstBand ? NextOpponentLevel(p.game.opponent) : 0;
    // The serial number gives each game of a run its own seed. PlayPlanned doubles it to derive
    // two more, one for each game level.
    p.seed = plan_.seed * 1000003 + static_cast<std::uint64_t>(serial_++);
    return p;
  }

  void Finish(const PlayedGame& game) {
    std::lock_guard lock(mutex_);
    finished_.push_back(game);
  }
  void Failed() {
    std::lock_guard lock(mutex_);
    ++failed_;
  }

  std::vector<PlayedGame> Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  int FailedCount() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  // Takes no lock, as begun_ does not change after construction. Next calls it while holding the
  // mutex, which is not recursive, so locking here would hang.
  double Minutes() const { return std::chrono::duration<double>(Clock::now() - begun_).count() / 60.0; }

 private:
  int NextLevel(int band) {
    const Band& r = plan_.bands[band];
    // Walks through the band and starts over: for 90-100 the width is 11, so turns 0 to 10 give 90
    // to 100 and turn 11 gives 90 again.
    return r.from + levelTurn_[band]++ % (r.to - r.from + 1);
  }

  // As an opponent a band's levels come in another order (steps of three or more, prime to the
  // band's width), so that two bands' levels meet in every combination, not always the same
  // distance apart.
  int NextOpponentLevel(int band) {
    const Band& r = plan_.bands[band];
    const int width = r.to - r.from + 1;
    int step = 3;
    while (std::gcd(step, width) != 1) ++step;
    // For 20-29 the width is 10 and the step 3, giving 20, 23, 26, 29, 22 and so on. As step and
    // width share no factor, all ten levels come up before one repeats; with a width of 9 the step
    // would become 4.
    return r.from + (step * opponentTurn_[band]++) % width;
  }

  // The running rating used to pick opponents, not the final one. Games between bands are left out
  // because neither side has a known rating. Reads finished_ without locking, so the caller must
  // hold the mutex.
  double Estimate(int band) const {
    std::vector<double> opponents;
    double score = 0;
    for (const auto& g : finished_) {
      if (g.band != band || g.againstBand) continue;
      opponents.push_back(plan_.anchors[g.opponent]);
      score += g.bandScore;
    }
    if (!opponents.empty()) return PerformanceRating(opponents, score);
    // Before any result: a straight line through the anchors' range.
    const Band& r = plan_.bands[band];
    // Band 40-49 has its middle at 89 / 200 = 0.445; with anchors from 1000 to 2000 it starts at
    // 1445. This first guess lies within the anchors' range, so a band counts as out of reach only
    // after real results.
    const double middle = (r.from + r.to) / 200.0;
    return plan_.anchors.front() + middle * (plan_.anchors.back() - plan_.anchors.front());
  }

  // Sets againstBand and opponent together, since the flag decides whether the index means a band
  // or an anchor. k is the number of games the band had started before this one. Runs under the
  // lock taken in Next.
  void ChooseOpponent(int b, int k, PlayedGame& game) const {
    const int last = static_cast<int>(plan_.bands.size()) - 1;
    const double estimate = Estimate(b);
    const bool belowReach = estimate < plan_.anchors.front() - 150;
    const bool aboveReach = estimate > plan_.anchors.back() + 150;
    // Out of the anchors' reach a band mostly meets its neighbour towards them, and every
    // fourth game still tries the nearest anchor, so that an unlucky start can be set right.
    const bool probe = k % 4 == 0;
    game.againstBand = true;
    // With neighbourEvery at 4 this takes games 3, 7, 11 and so on, counted from 0. The highest
    // band has no neighbour above, so it skips this and goes on to the choices below.
    if (b < last && (k % plan_.neighbourEvery == plan_.neighbourEvery - 1 || (belowReach && !probe))) {
      game.opponent = b + 1;
      return;
    }
    if (b > 0 && aboveReach && !probe) {
      game.opponent = b - 1;
      return;
    }
    // The anchors either side of the estimate, in turn.
    game.againstBand = false;
    const auto& a = plan_.anchors;
    // The first anchor not lower than the estimate. With anchors 1400, 1600 and 1800 and an
    // estimate of 1650, above is 2 and below is 1.
    const int above = static_cast<int>(std::lower_bound(a.begin(), a.end(), estimate) - a.begin());
    const int below = above - 1;
    // At the ends only one side exists: an estimate under the first anchor gives below = -1 and
    // takes above, one over the last gives above = size and takes below. The index therefore stays
    // in range as long as there is an anchor.
    const bool takeBelow = (k % 2 == 0 && below >= 0) || above >= static_cast<int>(a.size());
    game.opponent = takeBelow ? below : above;
  }

  const RatingPlan& plan_;
  mutable std::mutex mutex_;
  std::vector<int> started_, levelTurn_, opponentTurn_;
  std::vector<PlayedGame> finished_;
  int failed_ = 0, serial_ = 0;
  Clock::time_point begun_;
};

// Guards stderr and the engine name in RunRatingPlan. It is separate from the scheduler's mutex,
// so printing does not hold up the choice of games.
std::mutex gPrint;

std::string Describe(const RatingPlan& plan, const PlannedGame& p, const Outcome& o) {
  std::ostringstream band, other, line;
  band << 'D' << p.bandLevel;
  if (p.game.againstBand) other << 'D' << p.opponentLevel;
  else other << "UCI_Elo " << plan.anchors[p.game.opponent];
  line << (p.game.bandIsWhite ? band : other).str() << " - " << (p.game.bandIsWhite ? other : band).str() << ": "
       << (o.whiteScore < 0 ? "no result" : o.whiteScore == 1 ? "1-0" : o.whiteScore == 0 ? "0-1" : "1/2") << " ("
       << o.reason << ", " << o.plies << " plies)";
  return line.str();
}

// Plays one planned game; the engine's name comes back through `engineName` once known.
std::optional<double> PlayPlanned(const RatingPlan& plan, const PlannedGame& p, std::string& line, std::string& engineName) {
  std::mt19937_64 random(p.seed);
  // Opening and level seeds all come from p.seed: 2s for the band and 2s + 1 for an opposing
  // level, so two game levels in one game never share a seed.
  const auto opening = RandomOpening(plan.openingPlies, random, plan.engine);
  GameLevel band(p.bandLevel, plan.timeScale, plan.engine, p.seed * 2);
  std::unique_ptr<Contender> opponent;
  if (p.game.againstBand) {
    opponent = std::make_unique<GameLevel>(p.opponentLevel, plan.timeScale, plan.engine, p.seed * 2 + 1);
  } else {
    std::string error;
    auto anchor = Anchor::Start(plan.anchors[p.game.opponent], plan.anchorTimeMs, plan.engine, error);
    if (!anchor) {
      line = "anchor engine failed: " + error;
      return std::nullopt;
    }
    engineName = anchor->EngineName();
    opponent = std::move(anchor);
  }
  Contender& white = p.game.bandIsWhite ? static_cast<Contender&>(band) : *opponent;
  Contender& black = p.game.bandIsWhite ? *opponent : static_cast<Contender&>(band);
  const Outcome o = PlayGame(white, black, band.Session(), opening, plan.rules);
  line = Describe(plan, p, o);
  if (o.whiteScore < 0) return std::nullopt;
  // Turns White's score into the band's: when the band has Black and White scores 0, the band gets
  // 1. A draw stays 0.5 either way.
  return p.game.bandIsWhite ? o.whiteScore : 1 - o.whiteScore;
}

}  // namespace

// The division rounds down and the last band takes the remainder: 3 bands have width 33 and become
// 0-32, 33-65 and 66-100. count must be from 1 to 100.
std::vector<Band> EvenBands(int count) {
  std::vector<Band> bands;
  const int width = 100 / count;
  for (int i = 0; i < count; ++i) bands.push_back({i * width, i == count - 1 ? 100 : (i + 1) * width - 1});
  return bands;
}

// Puts bands and anchors into one list of players for the fit: bands keep their index and anchors
// follow. With 10 bands, anchor 2 is player 12. Each result is stored with White first, so the
// score is flipped when the band had Black.
std::vector<BandRating> RateBands(const std::vector<Band>& bands, const std::vector<int>& anchors,
                                  const std::vector<PlayedGame>& games) {
  const int n = static_cast<int>(bands.size());
  std::vector<Player> players(bands.size());
  for (int a : anchors) players.push_back({static_cast<double>(a)});
  std::vector<Result> results;
  std::vector<BandRating> out(bands.size());
  for (const auto& g : games) {
    const int other = g.againstBand ? g.opponent : n + g.opponent;
    results.push_back(g.bandIsWhite ? Result{g.band, other, g.bandScore} : Result{other, g.band, 1 - g.bandScore});
    ++out[g.band].games;
    if (g.againstBand) ++out[g.opponent].games;
  }
  // Ties neighbours together, so that a band which won or lost all its games still gets a finite
  // rating; likelihood alone would push it without limit.
  for (int b = 0; b + 1 < n; ++b) results.push_back({b, b + 1, 0.5, 1.0});
  const auto fit = FitRatings(players, results);
  for (int b = 0; b < n; ++b) {
    auto& r = out[b];
    r.band = bands[b];
    r.elo = fit[b].elo;
    r.error = fit[b].error;
    const double outside = anchors.empty() ? 0.0
                                           : std::max({0.0, anchors.front() - r.elo, r.elo - anchors.back()});
    r.extrapolated = outside > 0;
    // The two errors are combined as a root of squares, not added: a fit error of 40 at 60 points
    // outside the range gives hypot(40, 30) = 50. Inside the range the error is unchanged.
    r.error = std::hypot(r.error, 0.5 * outside);
  }
  return out;
}

// Blocks until the last worker is done. Games under way when the budget runs out are finished, so
// the minutes reported can exceed it.
RatingRun RunRatingPlan(const RatingPlan& plan) {
  Scheduler scheduler(plan);
  std::atomic<int> done{0};
  std::string engineName;
  std::vector<std::thread> workers;
  for (int j = 0; j < plan.jobs; ++j) {
    workers.emplace_back([&] {
      while (auto p = scheduler.Next()) {
        std::string line, name;
        const auto score = PlayPlanned(plan, *p, line, name);
        if (score) {
          auto game = p->game;
          game.bandScore = *score;
          scheduler.Finish(game);
        } else {
          scheduler.Failed();
        }
        // Taken only after the result has been handed in, so a worker never holds both locks.
        // Games between bands leave the name empty, and the test keeps them from wiping one
        // already found.
        std::lock_guard lock(gPrint);
        if (!name.empty()) engineName = name;
        std::cerr << "[" << ++done << ", " << static_cast<int>(scheduler.Minutes()) << " min] " << line << "\n";
      }
    });
  }
  // The workers use this function's locals by reference, so they must be joined before the results
  // are read and before it returns.
  for (auto& w : workers) w.join();
  RatingRun run;
  run.games = scheduler.Finished();
  run.failed = scheduler.FailedCount();
  run.minutes = scheduler.Minutes();
  run.engineName = engineName.empty() ? "Stockfish" : engineName;
  run.ratings = RateBands(plan.bands, plan.anchors, run.games);
  return run;
}

std::string RatingsJson(const RatingPlan& plan, const RatingRun& run, const std::string& date) {
  std::vector<int> started(plan.bands.size(), 0);
  // Counts games with a result by the band that started them, so failed games are missing here.
  // The minimum and maximum below need at least one band.
  for (const auto& g : run.games) ++started[g.band];
  const auto [fewest, most] = std::minmax_element(started.begin(), started.end());
  std::ostringstream method;
  method << "Maximum-likelihood Elo (draws count half, 95 % error bars) from " << run.games.size()
         << " games: each band started " << *fewest;
  if (*most != *fewest) method << "-" << *most;
  method << " (its levels in turn; \"games\" also counts those its lower neighbour started), most against "
         << run.engineName
         << " with UCI_LimitStrength at the UCI_Elo anchor just below or above its running estimate ("
         << plan.anchors.front() << "-" << plan.anchors.back() << "), every " << plan.neighbourEvery
         << "th against the next band up; thinking time " << 50 * plan.timeScale
         << " D ms (the game's 50 D ms scaled by " << plan.timeScale << "), anchors "
         << plan.anchorTimeMs << " ms a move, " << plan.openingPlies << " random opening plies, draw after "
         << plan.rules.maxPlies << " plies or by repetition, stalemate a draw; bands outside "
         << plan.anchors.front() << "-" << plan.anchors.back()
         << " are placed through the games against their neighbour band (extrapolated), their error bar widened by half "
            "the distance to that range; made "
         << date << " in " << static_cast<int>(std::lround(run.minutes)) << " minutes, " << plan.jobs
         << " games at once.";
  // The ordered type keeps keys in the order they are set; the plain json type would sort them by
  // name.
  nlohmann::ordered_json bands = nlohmann::ordered_json::array();
  for (const auto& r : run.ratings) {
    nlohmann::ordered_json band;
    band["from"] = r.band.from;
    band["to"] = r.band.to;
    band["elo"] = static_cast<int>(std::lround(r.elo));
    // Rounded up so the bar is never shown narrower than it is. 9999 replaces an infinite or
    // undefined error, which JSON numbers cannot express.
    band["error"] = std::isfinite(r.error) ? static_cast<int>(std::ceil(r.error)) : 9999;
    band["games"] = r.games;
    bands.push_back(band);
  }
  nlohmann::ordered_json doc;
  doc["method"] = method.str();
  doc["bands"] = bands;
  return doc.dump(2) + "\n";
}

}  // namespace rb::ladder
