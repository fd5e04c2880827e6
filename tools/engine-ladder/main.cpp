// engine-ladder: plays short matches between the game's difficulty levels and prints a table,
// to check that strength rises with the level.
//
//   engine-ladder                               adjacent levels 0,10,25,50,75,100, 8 games each
//   engine-ladder --levels 0,50,100 --games 4 --time-scale 0.05 --round-robin
//
// Each level is set up exactly as the game does it (skill = 0.4 D - 20, time = 50 D ms), except
// that the thinking time is scaled down (--time-scale) to keep a run short. Every pairing plays
// each of its random openings twice, once with either colour. A side without a legal move loses
// (a stalemate too, as in the game); repetition, fifty quiet moves, bare kings and the ply limit
// are counted as draws to keep games short.
#include "platform/app/CommandLine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sfl/Position.h"
#include "sfl/Session.h"
#include "sfl/Strength.h"

namespace {

using rb::sfl::Session;

struct Level {
  int difficulty;
  double skill, time;
};

Level AtDifficulty(int d, double timeScale) {
  // The game converts the difficulty in single precision.
  const float skill = static_cast<float>(d) * 0.4f - 20.0f;
  const float time = static_cast<float>(d) * 50.0f;
  return {d, skill, time * timeScale};
}

struct Game {
  int a, b;          // level indices; a plays White
  int pairing;
  std::vector<std::string> opening;
  int winner = -2;   // level index of the winner, -1 a draw, -2 no result
  std::string reason;
  int plies = 0;
};

std::mutex gPrint;

void Report(Session& s, const std::string& move) {
  const int from = *rb::sfl::ParseSquare(move.substr(0, 2));
  const int to = *rb::sfl::ParseSquare(move.substr(2, 2));
  const int kind = move.size() == 5 ? (*rb::sfl::EncodeMove(move) >> 12) & 7 : 0;
  if (kind) s.ReportPromotion(from, to, kind);
  else s.ReportMove(from, to);
}

std::vector<std::string> Fields(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// Only kings, or kings and a single knight or bishop.
bool BareKings(const std::string& placement) {
  int minors = 0;
  for (char c : placement) {
    switch (c) {
      case 'n': case 'N': case 'b': case 'B': ++minors; break;
      case 'p': case 'P': case 'r': case 'R': case 'q': case 'Q': return false;
      default: break;
    }
  }
  return minors <= 1;
}

Session::LogFn Logger() {
  return [](int level, const std::string& message) {
    if (level < rb::sfl::kWarning) return;
    std::lock_guard lock(gPrint);
    std::cerr << "  engine: " << message << "\n";
  };
}

void Play(Game& game, const std::vector<Level>& levels, int maxPlies, const std::string& engine, std::uint64_t seed) {
  Session sides[2] = {Session(Logger()), Session(Logger())};
  const int index[2] = {game.a, game.b};
  for (int i = 0; i < 2; ++i) {
    sides[i].SetEnginePath(engine);
    sides[i].SetSeed(seed * 2 + static_cast<std::uint64_t>(i));
    sides[i].Init(levels[index[i]].skill, levels[index[i]].time, nullptr);
  }
  for (const auto& m : game.opening)
    for (auto& s : sides) Report(s, m);

  std::map<std::string, int> seen;
  int ply = static_cast<int>(game.opening.size());
  for (;; ++ply) {
    game.plies = ply;
    const int mover = ply % 2;
    if (ply >= maxPlies) {
      game.winner = -1;
      game.reason = "ply limit";
      break;
    }
    const int result = sides[mover].Search();
    if (result == rb::sfl::kNoMove) {
      const auto legal = sides[mover].LegalMoves();
      if (legal && legal->empty()) {
        game.winner = index[1 - mover];
        game.reason = "no legal move";
      } else {
        game.reason = "engine failure";
      }
      break;
    }
    if (result == rb::sfl::kStale) {
      game.reason = "stale search";
      break;
    }
    const std::string move = rb::sfl::MoveText((result >> 6) & 63, result & 63, (result >> 12) & 7);
    for (auto& s : sides) Report(s, move);
    game.plies = ply + 1;

    const auto fen = sides[0].CurrentFen();
    if (!fen) {
      game.reason = "engine failure";
      break;
    }
    const auto f = Fields(*fen);
    if (f.size() < 6) {
      game.reason = "engine failure";
      break;
    }
    if (++seen[f[0] + ' ' + f[1] + ' ' + f[2] + ' ' + f[3]] >= 3) {
      game.winner = -1;
      game.reason = "repetition";
      break;
    }
    if (std::stoi(f[4]) >= 100) {
      game.winner = -1;
      game.reason = "fifty moves";
      break;
    }
    if (BareKings(f[0])) {
      game.winner = -1;
      game.reason = "bare kings";
      break;
    }
  }
}

std::vector<std::string> RandomOpening(int plies, std::mt19937_64& random, const std::string& engine) {
  Session s(Logger());
  s.SetEnginePath(engine);
  s.Init(20, 1, nullptr);
  std::vector<std::string> moves;
  for (int i = 0; i < plies; ++i) {
    auto legal = s.LegalMoves();
    if (!legal || legal->empty()) break;
    const auto& m = (*legal)[std::uniform_int_distribution<size_t>(0, legal->size() - 1)(random)];
    moves.push_back(m);
    Report(s, m);
  }
  return moves;
}

std::string Elo(double score, int games) {
  char text[32];
  if (games == 0) return "-";
  const bool capped = score <= 0 || score >= 1;
  const double s = std::clamp(score, 0.5 / games, 1 - 0.5 / games);
  const double elo = -400.0 * std::log10(1.0 / s - 1.0);
  std::snprintf(text, sizeof text, "%s%+.0f", capped ? (score >= 1 ? ">" : "<") : "", elo);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  rb::CommandLine app{"Plays short matches between difficulty levels of the chess-engine library and prints a table."};
  std::vector<int> difficulties = {0, 10, 25, 50, 75, 100};
  int games = 8;
  double timeScale = 0.1;
  int openingPlies = 2;
  int maxPlies = 200;
  int jobs = 2;
  bool roundRobin = false;
  std::string engine;
  std::uint64_t seed = 1;
  app.Add("--levels", difficulties, "difficulties 0-100 to compare").Delimiter(',');
  app.Add("--games", games, "games a pairing (made even: each opening with both colours)").Positive();
  app.Add("--time-scale", timeScale, "share of the game's thinking time each level gets").Range(0.0, 1.0);
  app.Add("--opening-plies", openingPlies, "random plies before the levels take over").Range(0, 20);
  app.Add("--max-plies", maxPlies, "a game still running after this many plies is a draw").Positive();
  app.Add("--jobs", jobs, "games played at once (two engine processes each)").Range(1, 64);
  app.Flag("--round-robin", roundRobin, "every level against every other, not only its neighbours");
  app.Add("--engine", engine, "the UCI engine program (default: $RUNEBOARD_STOCKFISH or /usr/games/stockfish)");
  app.Add("--seed", seed, "seed for openings and the random moves of the weakest levels");
  if (auto exit = app.Parse(argc, argv)) return *exit;

  std::sort(difficulties.begin(), difficulties.end());
  difficulties.erase(std::unique(difficulties.begin(), difficulties.end()), difficulties.end());
  if (difficulties.size() < 2 || difficulties.front() < 0 || difficulties.back() > 100) {
    std::cerr << "engine-ladder: give at least two different levels from 0 to 100\n";
    return 2;
  }
  std::vector<Level> levels;
  for (int d : difficulties) levels.push_back(AtDifficulty(d, timeScale));

  std::vector<std::pair<int, int>> pairings;  // (stronger, weaker)
  for (int i = 1; i < static_cast<int>(levels.size()); ++i)
    for (int j = roundRobin ? 0 : i - 1; j < i; ++j) pairings.emplace_back(i, j);

  std::mt19937_64 random(seed);
  const int openings = (games + 1) / 2;
  std::vector<Game> schedule;
  for (int p = 0; p < static_cast<int>(pairings.size()); ++p) {
    for (int o = 0; o < openings; ++o) {
      const auto opening = RandomOpening(openingPlies, random, engine);
      schedule.push_back(Game{pairings[p].first, pairings[p].second, p, opening});
      schedule.push_back(Game{pairings[p].second, pairings[p].first, p, opening});
    }
  }

  const auto started = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (size_t g; (g = next++) < schedule.size();) {
        Play(schedule[g], levels, maxPlies, engine, seed * 1000003 + g);
        const auto& game = schedule[g];
        std::lock_guard lock(gPrint);
        std::cerr << "[" << ++done << "/" << schedule.size() << "] D" << levels[game.a].difficulty << " (White) vs D"
                  << levels[game.b].difficulty << ": "
                  << (game.winner == -1 ? "draw" : game.winner < -1 ? "no result" : "D" + std::to_string(levels[game.winner].difficulty) + " wins")
                  << " (" << game.reason << ", " << game.plies << " plies)\n";
      }
    });
  }
  for (auto& w : workers) w.join();
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;

  std::printf("Engine ladder: %d games a pairing, %.2f of the game's thinking time, %d random opening plies, draw after %d plies\n\n",
              openings * 2, timeScale, openingPlies, maxPlies);
  std::printf("level  skill  time ms  engine level  depth  random moves\n");
  for (const auto& l : levels) {
    const auto s = rb::sfl::MapStrength(l.skill, l.time);
    std::printf("D%-4d  %5.1f  %7d  %12d  %5s  %11.0f%%\n", l.difficulty, l.skill, s.moveTimeMs, s.skillLevel,
                s.depthLimit ? std::to_string(s.depthLimit).c_str() : "-", s.randomMoveChance * 100);
  }
  std::printf("\npairing (stronger first)   won  drawn  lost  no result  score   Elo diff  avg plies\n");
  int rising = 0;
  for (int p = 0; p < static_cast<int>(pairings.size()); ++p) {
    const int strong = pairings[p].first;
    int won = 0, drawn = 0, lost = 0, none = 0, plies = 0, played = 0;
    for (const auto& g : schedule) {
      if (g.pairing != p) continue;
      if (g.winner == -2) {
        ++none;
        continue;
      }
      ++played;
      plies += g.plies;
      if (g.winner == -1) ++drawn;
      else if (g.winner == strong) ++won;
      else ++lost;
    }
    const double score = played ? (won + 0.5 * drawn) / played : 0;
    rising += score > 0.5;
    char name[32];
    std::snprintf(name, sizeof name, "D%d vs D%d", levels[strong].difficulty, levels[pairings[p].second].difficulty);
    std::printf("%-26s %4d  %5d  %4d  %9d  %5.1f%%  %8s  %9d\n", name, won, drawn, lost, none, score * 100,
                Elo(score, played).c_str(), played ? plies / played : 0);
  }
  std::printf("\nthe stronger level scored above 50%% in %d of %zu pairings (%.1f minutes)\n", rising, pairings.size(), minutes);
  // A table of failures is no result: say so and fail.
  const auto failed = std::count_if(schedule.begin(), schedule.end(), [](const Game& g) { return g.winner == -2; });
  if (failed == static_cast<long>(schedule.size())) {
    std::cerr << "engine-ladder: every game failed (" << schedule.front().reason
              << "); is the engine installed? (--engine or RUNEBOARD_STOCKFISH)\n";
    return 1;
  }
  if (failed > 0) std::cerr << "engine-ladder: " << failed << " of " << schedule.size() << " games gave no result\n";
  return 0;
}
