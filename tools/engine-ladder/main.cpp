// engine-ladder: plays matches between the game's difficulty levels and prints a table, to check
// that strength rises with the level; with --rate, rates bands of levels against Stockfish's
// UCI_Elo anchors and writes the table the difficulty panel shows.
//
//   engine-ladder                               adjacent levels 0,10,25,50,75,100, 8 games each
//   engine-ladder --levels 0,50,100 --games 4 --time-scale 0.05 --round-robin
//   engine-ladder --rate --jobs 6 --out data/content/engine/ratings.json
//
// Each level is set up exactly as the game does it (skill = 0.4 D - 20, time = 50 D ms), except
// that the thinking time is scaled down (--time-scale) to keep a run short. In the level
// matches every pairing plays each of its random openings twice, once with either colour, and
// a side without a legal move loses (a stalemate too, as in the game). Repetition, fifty quiet
// moves, bare kings and the ply limit are draws to keep games short.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BandRating.h"
#include "Contenders.h"
#include "Games.h"
#include "Rating.h"
#include "platform/app/CommandLine.h"
#include "sfl/Strength.h"

namespace {

using namespace rb::ladder;

// One scheduled game. The opening and players are set before the threads start; afterwards only
// the worker that took the game writes its outcome.
struct LevelGame {
  int a, b;  // level indices; a plays White
  int pairing;
  std::vector<std::string> opening;
  Outcome outcome;
};

struct LevelOptions {
  std::vector<int> difficulties = {0, 10, 25, 50, 75, 100};
  int games = 8;
  double timeScale = 0.1;
  int openingPlies = 2;
  int maxPlies = 200;
  int jobs = 2;
  bool roundRobin = false;
  std::string engine;
  std::uint64_t seed = 1;
};

// An all-or-nothing score has no finite Elo difference, so it is pulled in by half a game and
// marked as a bound. Eight wins out of 8 become 0.9375, printed as ">+470"; eight losses give
// "<-470".
std::string Elo(double score, int games) {
  char text[32];
  if (games == 0) return "-";
  const bool capped = score <= 0 || score >= 1;
  const double s = std::clamp(score, 0.5 / games, 1 - 0.5 / games);
  std::snprintf(text, sizeof text, "%s%+.0f", capped ? (score >= 1 ? ">" : "<") : "", EloDifference(s));
  return text;
}

// Reads outcomes without a lock, so it may run only after the workers have been joined.
void PrintLevelTable(const LevelOptions& o, const std::vector<std::pair<int, int>>& pairings,
                     const std::vector<LevelGame>& schedule, double minutes) {
  const auto& d = o.difficulties;
  std::printf("Engine ladder: %d games a pairing, %.2f of the game's thinking time, %d random opening plies, draw after %d plies\n\n",
              (o.games + 1) / 2 * 2, o.timeScale, o.openingPlies, o.maxPlies);
  std::printf("level  skill  time ms  engine level  depth  random moves\n");
  for (int level : d) {
    // Single precision as in GameLevel, so that the settings printed are those the games were
    // played with.
    const float skill = static_cast<float>(level) * 0.4f - 20.0f;
    const auto s = rb::sfl::MapStrength(skill, static_cast<float>(level) * 50.0f * o.timeScale);
    std::printf("D%-4d  %5.1f  %7d  %12d  %5s  %11.0f%%\n", level, skill, s.moveTimeMs, s.skillLevel,
                s.depthLimit ? std::to_string(s.depthLimit).c_str() : "-", s.randomMoveChance * 100);
  }
  std::printf("\npairing (stronger first)   won  drawn  lost  no result  score   Elo diff  avg plies\n");
  int rising = 0;
  for (int p = 0; p < static_cast<int>(pairings.size()); ++p) {
    const int strong = pairings[p].first;
    int won = 0, drawn = 0, lost = 0, none = 0, plies = 0, played = 0;
    for (const auto& g : schedule) {
      if (g.pairing != p) continue;
      // Unfinished games are counted apart and stay out of both the score and the average length.
      if (g.outcome.whiteScore < 0) {
        ++none;
        continue;
      }
      ++played;
      plies += g.outcome.plies;
      // Outcomes are stored from White's side; where the stronger level had Black, the score is
      // turned round.
      const double strongScore = g.a == strong ? g.outcome.whiteScore : 1 - g.outcome.whiteScore;
      if (strongScore == 0.5) ++drawn;
      else if (strongScore == 1) ++won;
      else ++lost;
    }
    const double score = played ? (won + 0.5 * drawn) / played : 0;
    // An even score does not count as rising, nor does a pairing in which no game finished, as its
    // score is 0.
    rising += score > 0.5;
    char name[32];
    std::snprintf(name, sizeof name, "D%d vs D%d", d[strong], d[pairings[p].second]);
    std::printf("%-26s %4d  %5d  %4d  %9d  %5.1f%%  %8s  %9d\n", name, won, drawn, lost, none, score * 100,
                Elo(score, played).c_str(), played ? plies / played : 0);
  }
  std::printf("\nthe stronger level scored above 50%% in %d of %zu pairings (%.1f minutes)\n", rising, pairings.size(), minutes);
}

int RunLevelMatches(LevelOptions o) {
  auto& d = o.difficulties;
  // Once sorted and free of duplicates, a higher index means a higher difficulty, which is what
  // makes the first of each pair the stronger. It also puts the extremes at the ends for the range
  // check.
  std::sort(d.begin(), d.end());
  d.erase(std::unique(d.begin(), d.end()), d.end());
  if (d.size() < 2 || d.front() < 0 || d.back() > 100) {
    std::cerr << "engine-ladder: give at least two different levels from 0 to 100\n";
    // Status 2 stands for unusable arguments, 1 for a run that failed.
    return 2;
  }
  std::vector<std::pair<int, int>> pairings;  // (stronger, weaker)
  // With the six default levels this gives 5 neighbouring pairs, or 15 in a round robin.
  for (int i = 1; i < static_cast<int>(d.size()); ++i)
    for (int j = o.roundRobin ? 0 : i - 1; j < i; ++j) pairings.emplace_back(i, j);

  std::mt19937_64 random(o.seed);
  std::vector<LevelGame> schedule;
  for (int p = 0; p < static_cast<int>(pairings.size()); ++p) {
    // An odd number of games is rounded up, since each opening is played twice: 7 games become 4
    // openings and 8 games.
    for (int k = 0; k < (o.games + 1) / 2; ++k) {
      // Openings are drawn here, on one thread and in a fixed order, so the number of jobs has no
      // influence on them.
      const auto opening = RandomOpening(o.openingPlies, random, o.engine);
      schedule.push_back(LevelGame{pairings[p].first, pairings[p].second, p, opening, {}});
      schedule.push_back(LevelGame{pairings[p].second, pairings[p].first, p, opening, {}});
    }
  }
  const auto started = std::chrono::steady_clock::now();
  // Workers claim games by raising this counter, so no game is played twice. The schedule must not
  // grow from here on, because they hold references into it.
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::mutex print;
  std::vector<std::thread> workers;
  for (int j = 0; j < o.jobs; ++j) {
    workers.emplace_back([&] {
      for (size_t g; (g = next++) < schedule.size();) {
        auto& game = schedule[g];
        // The seed comes from the game's index, not from the thread that happens to take it.
        // Doubling it, plus one for Black, gives the two players different seeds: an s of 1000003
        // yields 2000006 and 2000007.
        const std::uint64_t seed = o.seed * 1000003 + g;
        GameLevel white(d[game.a], o.timeScale, o.engine, seed * 2), black(d[game.b], o.timeScale, o.engine, seed * 2 + 1);
        // White's session can referee because PlayGame passes each move to white.Play, which
        // reports it to that session.
        game.outcome = PlayGame(white, black, white.Session(), game.opening, {o.maxPlies, true});
        const double s = game.outcome.whiteScore;
        // Taken only after the game, so the games themselves run in parallel while the count and
        // its line stay in step.
        std::lock_guard lock(print);
        std::cerr << "[" << ++done << "/" << schedule.size() << "] D" << d[game.a] << " (White) vs D" << d[game.b] << ": "
                  << (s < 0 ? "no result" : s == 0.5 ? "draw" : "D" + std::to_string(s == 1 ? d[game.a] : d[game.b]) + " wins")
                  << " (" << game.outcome.reason << ", " << game.outcome.plies << " plies)\n";
      }
    });
  }
  // Joining makes all outcomes visible to this thread before the table reads them.
  for (auto& w : workers) w.join();
  PrintLevelTable(o, pairings, schedule,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0);
  // A table of failures is no result: say so and fail.
  const auto failed = std::count_if(schedule.begin(), schedule.end(), [](const LevelGame& g) { return g.outcome.whiteScore < 0; });
  // Only a complete failure changes the exit status. With some games lost, the table shows them
  // under "no result" and the run still succeeds.
  if (!schedule.empty() && failed == static_cast<long>(schedule.size())) {
    std::cerr << "engine-ladder: every game failed (" << schedule.front().outcome.reason
              << "); is the engine installed? (--engine or RUNEBOARD_STOCKFISH)\n";
    return 1;
  }
  return 0;
}

// The date is in UTC, so it can differ from the local one near midnight. Its ten characters and
// the terminator fit the buffer.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
  return text;
}

int RunRating(RatingPlan plan, int bandCount, const std::string& out) {
  // Sorting lets the first and last anchor stand for the whole list in the range check.
  std::sort(plan.anchors.begin(), plan.anchors.end());
  if (plan.anchors.empty() || plan.anchors.front() < 1350 || plan.anchors.back() > 2850) {
    std::cerr << "engine-ladder: anchors are UCI_Elo values from 1350 to 2850\n";
    return 2;
  }
  plan.bands = EvenBands(bandCount);
  const auto run = RunRatingPlan(plan);
  const std::string json = RatingsJson(plan, run, Today());
  std::printf("band      Elo   95%%   games\n");
  for (const auto& r : run.ratings)
    std::printf("%3d-%-3d  %5.0f  %4.0f  %5d%s\n", r.band.from, r.band.to, r.elo, r.error, r.games,
                r.extrapolated ? "  (extrapolated)" : "");
  std::printf("%zu games, %d without a result, %.1f minutes\n", run.games.size(), run.failed, run.minutes);
  // Leaves before any writing, so a run in which every game failed does not replace an earlier
  // table.
  if (run.failed > 0 && run.failed == static_cast<int>(run.games.size())) {
    std::cerr << "engine-ladder: every game failed; is the engine installed? (--engine or RUNEBOARD_STOCKFISH)\n";
    return 1;
  }
  if (out.empty()) {
    std::fputs(json.c_str(), stdout);
    return 0;
  }
  // Written beside and renamed, so that a reader never sees half a table.
  const std::filesystem::path target(out), part(out + ".part");
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream file(part);
    file << json;
    // Flushing brings out errors still hidden in the buffer, such as a full disk. A file that
    // could not be opened ends up here as well.
    if (!file.flush()) {
      std::cerr << "engine-ladder: cannot write " << part << "\n";
      return 1;
    }
  }
  // With an error code, a failed rename is reported below instead of throwing. The finished part
  // file then stays on disk.
  std::error_code ec;
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::cerr << "engine-ladder: cannot write " << target << ": " << ec.message() << "\n";
    return 1;
  }
  std::printf("wrote %s\n", out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rb::CommandLine app{"Plays matches between difficulty levels of the chess-engine library and prints a table; "
                      "with --rate, rates bands of levels against Stockfish's UCI_Elo anchors."};
  LevelOptions levels;
  app.Add("--levels", levels.difficulties, "difficulties 0-100 to compare").Delimiter(',');
  app.Add("--games", levels.games, "games a pairing (made even: each opening with both colours)").Positive();
  app.Add("--time-scale", levels.timeScale, "share of the game's thinking time each level gets").Range(0.0, 1.0);
  app.Add("--opening-plies", levels.openingPlies, "random plies before the levels take over").Range(0, 20);
  app.Add("--max-plies", levels.maxPlies, "a game still running after this many plies is a draw").Positive();
  app.Add("--jobs", levels.jobs, "games played at once (two engine processes each)").Range(1, 64);
  app.Flag("--round-robin", levels.roundRobin, "every level against every other, not only its neighbours");
  app.Add("--engine", levels.engine, "the UCI engine program (default: $RUNEBOARD_STOCKFISH or /usr/games/stockfish)");
  app.Add("--seed", levels.seed, "seed for openings and the random moves of the weakest levels");

  bool rate = false;
  RatingPlan plan;
  int bandCount = 10;
  std::string out;
  // Eleven anchors 150 Elo apart, from one end of the accepted range to the other.
  plan.anchors = {1350, 1500, 1650, 1800, 1950, 2100, 2250, 2400, 2550, 2700, 2850};
  app.Flag("--rate", rate, "rate bands of levels against UCI_Elo anchors (the options below)");
  app.Add("--bands", bandCount, "number of bands of difficulty (0-9, 10-19, ... for 10)").Range(1, 20);
  app.Add("--band-games", plan.gamesPerBand, "games each band starts").Positive();
  app.Add("--neighbour-every", plan.neighbourEvery, "every n-th game of a band is against the next band up").Range(2, 100);
  app.Add("--anchors", plan.anchors, "UCI_Elo anchors (1350-2850)").Delimiter(',');
  app.Add("--anchor-time", plan.anchorTimeMs, "the anchors' thinking time a move, ms").Range(1, 10000);
  app.Add("--budget", plan.budgetMinutes, "minutes after which no new game starts").Positive();
  app.Add("--out", out, "where the table goes (JSON; default: printed)");
  // A value here means the run is over already, and is its exit status.
  if (auto exit = app.Parse(argc, argv)) return *exit;

  if (!rate) return RunLevelMatches(levels);
  // The options shared by both modes are stored in the level options, so they are copied once
  // parsing has filled them in. --levels, --games and --round-robin are not carried over and have
  // no effect on a rating run.
  plan.timeScale = levels.timeScale;
  plan.openingPlies = levels.openingPlies;
  plan.rules.maxPlies = levels.maxPlies;
  plan.jobs = levels.jobs;
  plan.engine = levels.engine;
  plan.seed = levels.seed;
  return RunRating(plan, bandCount, out);
}
