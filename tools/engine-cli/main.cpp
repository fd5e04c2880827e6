// engine-cli: a small front end for trying the chess-engine library by hand.
//
//   engine-cli                        interactive; type "help"
//   engine-cli -c "init 0 500" -c "move e2 e4" -c search -c show
//
// It loads libStockfishLib.so the way the game does (StockfishDemo), so what you see here is
// what the game gets.
#include "platform/app/CommandLine.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/StockfishDemo.h"
#include "platform/core/Log.h"
#include "sfl/Position.h"

namespace {

using rb::StockfishDemo;

// The level formula and the promotion kinds are repeated in this text; Run and Kind hold the
// working values, so change them together.
const char* kHelp = R"(commands (squares are numbers 0-63, a1 = 0, h8 = 63, or names like e4):
  init [skill] [time]          new game from the normal start (default skill 0, time 1000 ms)
  fen <skill> <time> <FEN...>  new game from a FEN
  level <difficulty>           new game at the game's difficulty 0-100 (skill 0.4 D - 20, time 50 D)
  move <from> <to> | move e2e4 report an ordinary move (cpp_call_move)
  castle <0|1>                 the side to move castles: 0 king side, 1 queen side
  enpassant <from>             the pawn on <from> takes en passant
  promote <from> <to> <kind>   promotion; kind 2-5 or n, b, r, q
  search                       ask for the engine's move (the game does not change)
  play                         search and report the answer, like the engine player does
  undo | new | release         take back a move, start over, free the engine
  show                         moves, position and legal moves
  engine <path>                use another engine program
  pid                          the engine's process id
  help | quit
note: the same report twice within a second counts once (the simulation mode repeats reports))";

// Tries a square name first, then a whole number. stoi stops at the first character it cannot use,
// so comparing `used` with the length turns away "12x" (2 of 3 read). Words that are no number at
// all make stoi throw, which ends in nullopt as well.
std::optional<int> Square(const std::string& word) {
  if (auto named = rb::sfl::ParseSquare(word)) return named;
  try {
    size_t used = 0;
    int n = std::stoi(word, &used);
    if (used == word.size()) return n;  // out-of-range numbers go to the library, which refuses them
  } catch (...) {
  }
  return std::nullopt;
}

// Turns a promotion letter into its number; other words are read as numbers and passed on without
// a range check. -1 stands for a word that cannot be read.
int Kind(const std::string& word) {
  if (word == "n") return 2;
  if (word == "b") return 3;
  if (word == "r") return 4;
  if (word == "q") return 5;
  try {
    return std::stoi(word);
  } catch (...) {
    return -1;
  }
}

// The two special results are tested first because they are not packed moves, and taking squares
// out of them would print nonsense.
std::string Describe(int result) {
  if (result == StockfishDemo::Stale) return "stale (the search was stopped)";
  if (result == StockfishDemo::NoMove) return "no move";
  // The promotion kind sits in the three bits from bit 12 up: a queen, kind 5, adds 5 * 4096 =
  // 20480 to the result. 0 means no promotion.
  const int from = StockfishDemo::from_sq(result), to = StockfishDemo::to_sq(result), kind = (result >> 12) & 7;
  std::ostringstream out;
  out << result << " = from " << from << " (" << rb::sfl::SquareName(from) << ") to " << to << " ("
      << rb::sfl::SquareName(to) << ")  [" << rb::sfl::MoveText(from, to, kind) << "]";
  return out.str();
}

// Set when a command could not do its job; the program then exits non-zero.
bool gFailed = false;

// Only records and prints the failure. Later commands still run, and main turns the flag into the
// exit code at the end.
void Failed(const std::string& message) {
  gFailed = true;
  std::cout << message << "\n";
}

// Run calls this after the commands that change the game, since it does not read a result from
// those calls: the printed list is how the user sees whether a report was taken.
void ShowMoves() {
  auto moves = StockfishDemo::Moves();
  if (!moves) gFailed = true;  // no game: the engine did not start or refused the position
  std::cout << "moves: " << moves.value_or("(no game)") << "\n";
}

// Runs one command line; false to stop.
bool Run(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  // The size test must come first, as w[0] does not exist for a blank line. Lines starting with #
  // are skipped too, so a piped script can carry remarks.
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  // A missing or unreadable argument silently becomes the fallback, so "init" alone means skill 0
  // and 1000 ms, and "init x" means the same.
  auto number = [&](size_t i, double fallback) {
    try {
      return i < w.size() ? std::stod(w[i]) : fallback;
    } catch (...) {
      return fallback;
    }
  };
  auto square = [&](size_t i) { return i < w.size() ? Square(w[i]) : std::nullopt; };

  // False ends either loop in main, but the engine is still released there.
  if (cmd == "quit" || cmd == "exit") return false;
  if (cmd == "help") {
    std::cout << kHelp << "\n";
  } else if (cmd == "init") {
    StockfishDemo::cpp_init_stockfish(number(1, 0), number(2, 1000));
    ShowMoves();
  } else if (cmd == "level") {
    const float d = static_cast<float>(number(1, 50));
    // Difficulty 0 gives skill -20 and 0 ms, 50 gives skill 0 and 2500 ms, 100 gives skill 20 and
    // 5000 ms.
    StockfishDemo::cpp_init_stockfish(d * 0.4f - 20.0f, d * 50.0f);
    ShowMoves();
  } else if (cmd == "fen") {
    std::string fen;
    // The FEN was split at its spaces with the rest of the line, so its fields are joined again
    // with single spaces. It starts at the fourth word, which is why skill and time cannot be left
    // out of this command.
    for (size_t i = 3; i < w.size(); ++i) fen += (fen.empty() ? "" : " ") + w[i];
    StockfishDemo::cpp_init_custom_stockfish(number(1, 0), number(2, 1000), fen.c_str());
    ShowMoves();
  } else if (cmd == "move") {
    std::optional<int> from, to;
    // A single joined word is cut into two squares of two characters each. Two-digit numbers work
    // as well: "1228" is 12 and 28, the same as e2e4.
    if (w.size() == 2 && (w[1].size() == 4 || w[1].size() == 5)) {
      from = Square(w[1].substr(0, 2));
      to = Square(w[1].substr(2, 2));
    } else {
      from = square(1);
      to = square(2);
    }
    if (!from || !to) {
      Failed("usage: move <from> <to>");
      return true;
    }
    StockfishDemo::cpp_call_move(*from, *to);
    ShowMoves();
  } else if (cmd == "castle") {
    StockfishDemo::cpp_castle_move(static_cast<int>(number(1, 0)));
    ShowMoves();
  } else if (cmd == "enpassant") {
    if (auto from = square(1)) StockfishDemo::cpp_enpassant_move(*from);
    else Failed("usage: enpassant <from>");
    ShowMoves();
  } else if (cmd == "promote") {
    auto from = square(1), to = square(2);
    // The kind has no fallback, so all four words must be there; an unreadable kind still goes to
    // the library, as -1.
    if (!from || !to || w.size() < 4) {
      Failed("usage: promote <from> <to> <kind>");
      return true;
    }
    StockfishDemo::cpp_promotion_move(*from, *to, Kind(w[3]));
    ShowMoves();
  } else if (cmd == "search" || cmd == "play") {
    // The steady clock is used because a change of the system time during the search cannot
    // distort it.
    const auto start = std::chrono::steady_clock::now();
    const int result = StockfishDemo::cpp_search_move();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "search: " << Describe(result) << "  in " << ms.count() << " ms\n";
    if (!StockfishDemo::IsMove(result)) {
      // No move is an answer only when the position has none.
      auto legal = StockfishDemo::LegalMoves();
      // In a mate or stalemate the list of legal moves is there but empty, and "no move" is then
      // the right answer. A stopped search, no game at all, or a list with moves in it counts as a
      // failure.
      if (result == StockfishDemo::Stale || !legal || !legal->empty()) gFailed = true;
    }
    if (cmd == "play" && StockfishDemo::IsMove(result)) {
      const int kind = (result >> 12) & 7;
      // Searching leaves the game unchanged, so the answer has to be reported back before it
      // counts as played. A non-zero kind must go through the promotion call, because the ordinary
      // one takes no kind.
      if (kind) StockfishDemo::cpp_promotion_move(StockfishDemo::from_sq(result), StockfishDemo::to_sq(result), kind);
      else StockfishDemo::cpp_call_move(StockfishDemo::from_sq(result), StockfishDemo::to_sq(result));
      ShowMoves();
    }
  } else if (cmd == "undo") {
    StockfishDemo::cpp_undo_move();
    ShowMoves();
  } else if (cmd == "new") {
    StockfishDemo::cpp_new_game();
    ShowMoves();
  } else if (cmd == "release") {
    StockfishDemo::cpp_release_resource();
    std::cout << "released\n";
  } else if (cmd == "show") {
    ShowMoves();
    std::cout << "fen:   " << StockfishDemo::Fen().value_or("(none)") << "\n";
    std::cout << "legal: " << StockfishDemo::LegalMoves().value_or("(none)") << "\n";
  } else if (cmd == "engine") {
    StockfishDemo::SetEnginePath(w.size() > 1 ? w[1] : "");
    std::cout << "engine: " << (w.size() > 1 ? w[1] : "(default)") << "\n";
  } else if (cmd == "pid") {
    std::cout << "engine pid: " << StockfishDemo::EnginePid() << "\n";
  } else {
    Failed("unknown command '" + cmd + "' (try help)");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  rb::CommandLine app{"Tries the entry points of the chess-engine library StockfishLib by hand."};
  std::vector<std::string> commands;
  std::string engine;
  // Optional, so that a seed of 0 given by the user differs from no seed at all.
  std::optional<unsigned long long> seed;
  app.Add("-c,--command", commands, "run these commands in order, then exit (see 'help')");
  app.Add("--engine", engine, "the UCI engine program (default: $RUNEBOARD_STOCKFISH or /usr/games/stockfish)");
  app.Add("--seed", seed, "seed for the random moves of the weakest levels");
  if (auto exit = app.Parse(argc, argv)) return *exit;

  // Must come before the other calls into the library, as they need it loaded.
  if (!StockfishDemo::IsAvailable()) {
    std::cerr << StockfishDemo::LoadError() << "\n";
    return 1;
  }
  // Path and seed are set before the first command, so that the first game already starts with
  // them.
  if (!engine.empty()) StockfishDemo::SetEnginePath(engine);
  if (seed) StockfishDemo::SetSeed(*seed);

  if (!commands.empty()) {
    // A failed command does not stop the ones after it; only quit or exit does.
    for (const auto& c : commands)
      if (!Run(c)) break;
  } else {
    // Greeting and prompt appear only at a terminal, so output from piped commands holds nothing
    // but their answers.
    const bool tty = ::isatty(STDIN_FILENO);
    if (tty) std::cout << "StockfishLib from " << StockfishDemo::LibraryPath() << " - type help\n";
    std::string line;
    // The comma operator prints the prompt first and then lets getline decide whether the loop
    // goes on; end of input ends it like quit. The flush is needed because the prompt has no line
    // end.
    while ((tty && std::cout << "> " << std::flush), std::getline(std::cin, line))
      if (!Run(line)) break;
  }
  // Reached from both ways of running, after quit as well as after the last command, so the engine
  // is freed before the program ends.
  StockfishDemo::cpp_release_resource();
  if (gFailed) std::cerr << "engine-cli: a command failed (see above)\n";
  return gFailed ? 1 : 0;
}
