/*
 * Puts two ways of playing behind one interface: a library session asked to search, and an engine
 * process spoken to in UCI text. Choose only proposes a move; the caller must then pass each move
 * of the game, whoever made it, to Play on both players. The anchor gathers these into a list and
 * sends the whole list again before each search. On either path a failed search comes back as an
 * empty string.
 */
#include "Contenders.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "sfl/Position.h"

namespace rb::ladder {
namespace {

// Games run on several threads at once, so this keeps their log lines whole.
std::mutex gLogLock;

sfl::Session::LogFn Logger() {
  return [](int level, const std::string& message) {
    if (level < sfl::kWarning) return;
    std::lock_guard lock(gLogLock);
    std::cerr << "  engine: " << message << "\n";
  };
}

std::string EnginePath(const std::string& engine) {
  if (!engine.empty()) return engine;
  if (const char* env = std::getenv("RUNEBOARD_STOCKFISH"); env && *env) return env;
  return "/usr/games/stockfish";
}

}  // namespace

GameLevel::GameLevel(int difficulty, double timeScale, const std::string& engine, std::uint64_t seed)
    : session_(Logger()) {
  // The game converts the difficulty in single precision.
  const float skill = static_cast<float>(difficulty) * 0.4f - 20.0f;
  const float time = static_cast<float>(difficulty) * 50.0f;
  session_.SetEnginePath(engine);
  session_.SetSeed(seed);
  session_.Init(skill, time * timeScale, nullptr);
}

std::string GameLevel::Choose() {
  const int result = session_.Search();
  // The flags come first, since the bits below mean nothing without a move. A result of 796 is
  // from 12 (796 >> 6) to 28 (796 & 63), with kind 0.
  if (result & (sfl::kStale | sfl::kNoMove)) return {};
  return sfl::MoveText((result >> 6) & 63, result & 63, (result >> 12) & 7);
}

void GameLevel::Play(const std::string& move) {
  const int from = *sfl::ParseSquare(move.substr(0, 2));
  const int to = *sfl::ParseSquare(move.substr(2, 2));
  // Only a five-character move such as "e7e8q" has a promotion kind. The move must be well formed,
  // as the parsed squares are used unchecked.
  const int kind = move.size() == 5 ? (*sfl::EncodeMove(move) >> 12) & 7 : 0;
  if (kind) session_.ReportPromotion(from, to, kind);
  else session_.ReportMove(from, to);
}

std::unique_ptr<Anchor> Anchor::Start(int elo, int moveTimeMs, const std::string& engine, std::string& error) {
  std::unique_ptr<Anchor> anchor(new Anchor());
  anchor->moveTimeMs_ = moveTimeMs;
  anchor->process_ = sfl::UciProcess::Start(EnginePath(engine), error);
  if (!anchor->process_) return nullptr;
  auto& p = *anchor->process_;
  std::string line;
  // The name has to be awaited before "uciok": WaitFor throws away the lines it skips.
  if (!p.Send("uci") || !anchor->WaitFor("id name", &line) || !anchor->WaitFor("uciok")) {
    error = "the engine did not answer 'uci'";
    return nullptr;
  }
  // Skips "id name" and the space after it, eight characters.
  anchor->name_ = line.substr(8);
  const bool sent = p.Send("setoption name Threads value 1") && p.Send("setoption name Hash value 16") &&
                    p.Send("setoption name UCI_LimitStrength value true") &&
                    p.Send("setoption name UCI_Elo value " + std::to_string(elo)) && p.Send("ucinewgame") &&
                    p.Send("isready");
  // "readyok" comes only after the engine has worked through the settings sent before "isready".
  if (!sent || !anchor->WaitFor("readyok")) {
    error = "the engine did not take the UCI_Elo settings";
    return nullptr;
  }
  return anchor;
}

// Matches by prefix and drops other lines. The one deadline covers all the lines read, so a chatty
// engine cannot extend it.
bool Anchor::WaitFor(const std::string& reply, std::string* last) {
  // Generous: a loaded machine can hold a short search up for a while.
  const auto deadline = sfl::UciProcess::Clock::now() + std::chrono::milliseconds(moveTimeMs_) + std::chrono::seconds(10);
  std::string line;
  while (process_->ReadLine(line, deadline) == sfl::UciProcess::Read::Line) {
    if (line.compare(0, reply.size(), reply) != 0) continue;
    if (last) *last = line;
    return true;
  }
  return false;
}

std::string Anchor::Choose() {
  std::string line;
  if (!process_->Send("position startpos" + (moves_.empty() ? std::string() : " moves" + moves_)) ||
      !process_->Send("go movetime " + std::to_string(moveTimeMs_)) || !WaitFor("bestmove", &line))
    return {};
  // "bestmove e2e4 ponder e7e5", or "bestmove (none)" without a legal move.
  const auto begin = line.find(' ');
  if (begin == std::string::npos) return {};
  const auto end = line.find(' ', begin + 1);
  const std::string move = line.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
  // Text that does not encode as a move becomes the empty answer.
  return sfl::EncodeMove(move) ? move : std::string();
}

}  // namespace rb::ladder
