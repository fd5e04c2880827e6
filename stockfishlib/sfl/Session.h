// The library's game and its engine: a start position, the moves reported since, and one
// engine process that checks reported moves and searches. Every public member may be called
// from any thread; a call that needs the engine while a search runs on another thread stops
// that search first (the search then returns kStale). See StockfishLib.h for the behaviour the
// game relies on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sfl/Position.h"
#include "sfl/Strength.h"
#include "sfl/UciProcess.h"

namespace rb::sfl {

inline constexpr int kStale = 0x10000;
inline constexpr int kNoMove = 0x20000;

enum LogLevel : int { kDebug = 0, kInfo = 1, kWarning = 2, kError = 3 };

class Session {
 public:
  using LogFn = std::function<void(int level, const std::string& message)>;

  explicit Session(LogFn log = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Empty: RUNEBOARD_STOCKFISH or /usr/games/stockfish. Ends a running engine so that the next
  // call starts the new one.
  void SetEnginePath(std::string path);
  void SetSeed(std::uint64_t seed);

  // A null or empty fen means the normal start position.
  void Init(double skill, double timeMs, const char* fen);
  void NewGame();
  // Forgets the game; the engine process is kept for the next Init and ends with the session.
  void Release();

  // Each returns whether the move was taken into the game.
  bool ReportMove(int from, int to);
  bool ReportCastle(int side);
  bool ReportEnPassant(int from);
  bool ReportPromotion(int from, int to, int kind);
  bool Undo();

  // The engine's move for the side to move, encoded as EncodeMove does, or kStale / kNoMove.
  int Search();

  bool HasGame() const;
  std::vector<std::string> Moves() const;
  std::string StartFen() const;
  Strength CurrentStrength() const;
  int EnginePid() const;
  // These ask the engine; nullopt without a game, without an engine, or while a search runs.
  std::optional<std::vector<std::string>> LegalMoves();
  std::optional<std::string> CurrentFen();

 private:
  using Clock = std::chrono::steady_clock;
  class Call;

  void LogLocked(int level, std::string message);
  std::string EnginePathLocked() const;
  bool StartEngineLocked();
  bool EnsureEngineLocked();
  void DropEngineLocked();
  void StopSearchLocked(std::unique_lock<std::mutex>& lock);
  std::string PositionCommandLocked(size_t prefix) const;
  // Sends the position after `prefix` moves and `command`, then collects the reply lines up to
  // and including the first one that `last` accepts. Restarts a dead engine once.
  std::optional<std::vector<std::string>> QueryLocked(size_t prefix, const std::string& command,
                                                      bool (*last)(const std::string&));
  std::optional<std::vector<std::string>> LegalMovesAtLocked(size_t prefix);
  bool VerifyPendingLocked();
  bool WhiteToMoveLocked() const;
  bool ReportLocked(const std::string& key, std::string move, bool queenIfPromotion);
  void ResetGameLocked();
  int RandomMoveLocked(const std::vector<std::string>& legal);

  mutable std::mutex mutex_;
  std::condition_variable searchDone_;
  LogFn log_;
  std::vector<std::pair<int, std::string>> pendingLogs_;

  // The game.
  bool hasGame_ = false;
  std::string startFen_;
  bool startWhite_ = true;
  bool standardStart_ = true;
  std::vector<std::string> moves_;
  size_t verified_ = 0;  // moves_[0, verified_) have been checked by the engine
  Strength strength_;
  std::uint64_t generation_ = 0;  // changes with every change of the position or the game
  std::optional<std::vector<std::string>> legalCache_;
  std::uint64_t legalCacheGeneration_ = 0;
  std::string lastReport_;  // the previous accepted report, until a search, undo or new game
  Clock::time_point lastReportTime_;
  std::mt19937_64 random_;

  // The engine.
  std::string enginePath_;
  std::unique_ptr<UciProcess> engine_;
  int appliedSkillLevel_ = -1;
  bool pendingBestmove_ = false;  // a stopped search whose "bestmove" line is still to come
  bool startErrorLogged_ = false;
  Clock::time_point startBlockedUntil_;
  int wakeFd_ = -1;
  bool searching_ = false;
  std::uint64_t searchSerial_ = 0;
  std::uint64_t cancelledSerial_ = 0;
};

}  // namespace rb::sfl
