/*
 * Keeps one game as a start FEN plus a list of moves, and drives a UCI child process that checks
 * those moves and picks new ones. Reports pass through ReportLocked, which has the older moves
 * verified first and then looks the new one up in the engine's legal moves. Every query sends the
 * whole position, so a restarted engine needs no replay. Helpers ending in Locked expect mutex_ to
 * be held. Search alone gives it up while waiting, and searching_, the serial numbers and wakeFd_
 * let other calls end it.
 */
#include "sfl/Session.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace rb::sfl {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 5s;       // stockfish needs about 0.1 s, NNUE included
constexpr auto kStartBackOff = 30s;      // after a program that never answered, before trying again
constexpr auto kReplyTimeout = 5s;       // perft 1, "d": normally well under a millisecond
constexpr auto kSearchMargin = 400ms;    // beyond the thinking time before we say "stop"
constexpr auto kStopGrace = 600ms;       // after "stop", before the engine counts as hung
constexpr auto kRepeatWindow = 1s;       // a repeated report this soon is the same report

// A line shorter than the prefix compares unequal, so no length test is needed.
bool StartsWith(const std::string& line, std::string_view prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}
bool IsPerftEnd(const std::string& line) { return StartsWith(line, "Nodes searched"); }
bool IsBoardEnd(const std::string& line) { return StartsWith(line, "Checkers:"); }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Holds the session lock for one public call and hands the log lines written during the call
// to the log function only after the lock is released.
class Session::Call {
 public:
  explicit Call(Session& session) : session_(session), lock(session.mutex_) {}
  ~Call() {
    // Search unlocks and relocks this lock itself; the queue may only be touched while it is
    // owned.
    if (!lock.owns_lock()) lock.lock();
    auto lines = std::move(session_.pendingLogs_);
    session_.pendingLogs_.clear();
    // Only locals after the unlock: the session may be gone by then (another thread released
    // and destroyed it once this call had given up the lock).
    LogFn log = lines.empty() ? LogFn() : session_.log_;
    lock.unlock();
    // Called without the lock, so a slow log function does not hold up other threads' calls.
    if (log)
      for (auto& [level, message] : lines) log(level, message);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  Session& session_;

 public:
  std::unique_lock<std::mutex> lock;
};

Session::Session(LogFn log) : log_(std::move(log)), random_(std::random_device{}()) {
  // Non-blocking, so that the draining loop in Search ends when the counter is zero instead of
  // waiting.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Session::~Session() {
  // Ends a search on another thread first; stopping it writes to wakeFd_, which must still be
  // open.
  Release();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Only queues the line. The destructor of the surrounding Call delivers it.
void Session::LogLocked(int level, std::string message) { pendingLogs_.emplace_back(level, std::move(message)); }

void Session::SetEnginePath(std::string path) {
  Call call(*this);
  StopSearchLocked(call.lock);
  if (path == enginePath_) return;
  enginePath_ = std::move(path);
  // A new path gets a fresh chance: its failure is logged again and the waiting period of the old
  // program no longer applies.
  startErrorLogged_ = false;
  startBlockedUntil_ = {};
  if (engine_) {
    engine_.reset();
    appliedSkillLevel_ = -1;
  }
}

// Leaves a running search alone: Search draws from random_ only while it holds the lock.
void Session::SetSeed(std::uint64_t seed) {
  Call call(*this);
  random_.seed(seed);
}

std::string Session::EnginePathLocked() const {
  if (!enginePath_.empty()) return enginePath_;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("RUNEBOARD_STOCKFISH"); env && *env) return env;
  return "/usr/games/stockfish";
}

bool Session::StartEngineLocked() {
  // A program that started but never answered would block every call for the whole start
  // timeout; give it a rest instead.
  if (Clock::now() < startBlockedUntil_) return false;
  const std::string path = EnginePathLocked();
  std::string error;
  bool timedOut = false;
  auto engine = UciProcess::Start(path, error);
  if (engine) {
    std::string line;
    bool ok = engine->Send("uci");
    // One deadline covers both "uciok" and "readyok", so the whole handshake waits at most
    // kStartTimeout.
    const auto deadline = Clock::now() + kStartTimeout;
    while (ok) {
      const auto r = engine->ReadLine(line, deadline);
      if (r == UciProcess::Read::Line) {
        if (line == "uciok") break;
        // The engine introduces itself with id and option lines before "uciok"; they are skipped.
        continue;
      }
      timedOut = r == UciProcess::Read::Timeout;
      error = timedOut ? "it did not answer 'uci' in time" : "it ended without answering 'uci'";
      ok = false;
    }
    if (ok) {
      ok = engine->Send("setoption name Threads value 1") && engine->Send("setoption name Hash value 16") &&
           engine->Send("isready");
      while (ok) {
        const auto r = engine->ReadLine(line, deadline);
        if (r == UciProcess::Read::Line) {
          if (line == "readyok") break;
          continue;
        }
        timedOut = r == UciProcess::Read::Timeout;
        error = "it did not become ready";
        ok = false;
      }
    }
    if (!ok) engine.reset();
  }
  if (!engine) {
    // Only silence earns the waiting period. A program that cannot be launched or ends early fails
    // quickly and is tried again at the next call.
    if (timedOut) startBlockedUntil_ = Clock::now() + kStartBackOff;
    if (!startErrorLogged_)
      LogLocked(kError, "cannot start the chess engine '" + path + "': " + error +
                            " (install the stockfish package or set RUNEBOARD_STOCKFISH to the engine's path)");
    startErrorLogged_ = true;
    return false;
  }
  startErrorLogged_ = false;
  engine_ = std::move(engine);
  // A fresh process knows no skill level and owes no answer, whatever the last one had been told.
  appliedSkillLevel_ = -1;
  pendingBestmove_ = false;
  return true;
}

void Session::DropEngineLocked() {
  if (engine_) engine_->Kill();
  engine_.reset();
  appliedSkillLevel_ = -1;
  pendingBestmove_ = false;
  legalCache_.reset();
}

// On success the engine runs, has no old answer left in its pipe and has the current skill level.
// A failed step drops the process, and the second attempt begins with a new one.
bool Session::EnsureEngineLocked() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (engine_ && !engine_->Alive()) {
      LogLocked(kWarning, "the chess engine stopped unexpectedly; starting it again with the current position");
      DropEngineLocked();
    }
    if (!engine_ && !StartEngineLocked()) return false;

    if (pendingBestmove_) {
      // A search we stopped still owes its answer; read it so it cannot be mistaken for a later one.
      std::string line;
      const auto deadline = Clock::now() + kStopGrace;
      bool drained = false;
      for (;;) {
        const auto r = engine_->ReadLine(line, deadline);
        if (r != UciProcess::Read::Line) break;
        if (StartsWith(line, "bestmove")) {
          drained = true;
          break;
        }
      }
      if (!drained) {
        // Without its "bestmove" the old search could still answer at any time, so the process is
        // replaced.
        DropEngineLocked();
        continue;
      }
      pendingBestmove_ = false;
    }
    // The option is sent only when it differs; -1 after a start matches no real level and forces
    // it.
    if (appliedSkillLevel_ != strength_.skillLevel) {
      if (!engine_->Send("setoption name Skill Level value " + std::to_string(strength_.skillLevel))) {
        DropEngineLocked();
        continue;
      }
      appliedSkillLevel_ = strength_.skillLevel;
    }
    return true;
  }
  return false;
}

void Session::StopSearchLocked(std::unique_lock<std::mutex>& lock) {
  // Another thread's search may start while we wait for the lock again; stop that one too.
  while (searching_) {
    const std::uint64_t serial = searchSerial_;
    // Marks this search as stale even if its answer arrives before the wake-up does.
    cancelledSerial_ = serial;
    if (engine_) engine_->Send("stop");
    const std::uint64_t one = 1;
    // The event counter keeps the signal, so it is not lost if the searching thread is not yet
    // waiting in ReadLine.
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    // Waiting releases the lock, which the searching thread needs to finish. The serial also ends
    // the wait when that search is over and a newer one has already begun.
    searchDone_.wait(lock, [this, serial] { return !searching_ || searchSerial_ != serial; });
  }
}

// Describes the position after the first `prefix` moves: 2 of e2e4 e7e5 g1f3 gives "position
// startpos moves e2e4 e7e5".
std::string Session::PositionCommandLocked(size_t prefix) const {
  std::string command = standardStart_ ? "position startpos" : "position fen " + startFen_;
  if (prefix > 0) {
    command += " moves";
    for (size_t i = 0; i < prefix && i < moves_.size(); ++i) command += ' ' + moves_[i];
  }
  return command;
}

// Collects lines until `last` recognises the closing one, which is included in the result. A
// silent or dead engine is replaced once and asked again; after a second failure there is no
// result.
std::optional<std::vector<std::string>> Session::QueryLocked(size_t prefix, const std::string& command,
                                                             bool (*last)(const std::string&)) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!EnsureEngineLocked()) return std::nullopt;
    std::vector<std::string> lines;
    bool ok = engine_->Send(PositionCommandLocked(prefix)) && engine_->Send(command);
    // The limit is for the whole reply, not for each line.
    const auto deadline = Clock::now() + kReplyTimeout;
    std::string line;
    while (ok) {
      if (engine_->ReadLine(line, deadline) != UciProcess::Read::Line) {
        ok = false;
        break;
      }
      lines.push_back(line);
      if (last(line)) return lines;
    }
    LogLocked(kWarning, "the chess engine stopped answering; starting it again with the current position");
    DropEngineLocked();
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Session::LegalMovesAtLocked(size_t prefix) {
  const bool current = prefix == moves_.size();
  // Only the full move list is cached, since shorter prefixes are asked for just while verifying.
  // The generation changes with every change to moves_, so an outdated list cannot match.
  if (current && legalCache_ && legalCacheGeneration_ == generation_) return legalCache_;
  auto lines = QueryLocked(prefix, "go perft 1", IsPerftEnd);
  if (!lines) return std::nullopt;
  std::vector<std::string> legal;
  for (const auto& line : *lines) {
    const auto colon = line.find(':');
    // Perft prints lines like "e2e4: 1". The closing "Nodes searched" line has a colon too, but
    // the text before it is no move.
    if (colon == std::string::npos || !EncodeMove(std::string_view(line).substr(0, colon))) continue;
    legal.push_back(line.substr(0, colon));
  }
  if (current) {
    legalCache_ = legal;
    legalCacheGeneration_ = generation_;
  }
  return legal;
}

bool Session::VerifyPendingLocked() {
  // Moves reported while no engine could be started are checked as soon as one runs.
  while (verified_ < moves_.size()) {
    // The first verified_ moves are known to be legal, so the next one is looked up in the
    // position right after them.
    auto legal = LegalMovesAtLocked(verified_);
    if (!legal) return false;
    if (Contains(*legal, moves_[verified_])) {
      ++verified_;
    } else {
      LogLocked(kWarning, "dropped the move " + moves_[verified_] +
                              " reported while the engine was away: it is not legal in that position");
      // Later moves were reported on top of this one, so they go with it. The list now ends at
      // verified_, which also ends the loop.
      moves_.resize(verified_);
      ++generation_;
    }
  }
  return true;
}

// An even number of moves returns the turn to the side that began: a black start with three moves
// leaves White to move.
bool Session::WhiteToMoveLocked() const { return startWhite_ == (moves_.size() % 2 == 0); }

void Session::ResetGameLocked() {
  moves_.clear();
  verified_ = 0;
  ++generation_;
  legalCache_.reset();
  // The same first move in the new game must not pass for a repeat of the last one.
  lastReport_.clear();
}

void Session::Init(double skill, double timeMs, const char* fen) {
  Call call(*this);
  StopSearchLocked(call.lock);
  // Runs before the FEN is examined, so a refused position does not leave the previous game's
  // moves behind.
  ResetGameLocked();
  strength_ = MapStrength(skill, timeMs);
  const std::string text = fen && *fen ? fen : std::string(kStandardFen);
  FenResult result = CleanFen(text);
  if (!result.position) {
    hasGame_ = false;
    // The empty FEN is what makes NewGame refuse until a later Init succeeds.
    startFen_.clear();
    LogLocked(kError, "refused the start position \"" + text + "\": " + result.error);
    return;
  }
  hasGame_ = true;
  startFen_ = result.position->fen;
  startWhite_ = result.position->whiteToMove;
  standardStart_ = startFen_ == kStandardFen;
  // A missing engine does not fail the call: the game exists and its moves are collected for later
  // checking.
  if (EnsureEngineLocked() && !engine_->Send("ucinewgame")) DropEngineLocked();
}

void Session::NewGame() {
  Call call(*this);
  StopSearchLocked(call.lock);
  ResetGameLocked();
  if (startFen_.empty()) {
    LogLocked(kInfo, "new game ignored: the library has not been given a game");
    return;
  }
  hasGame_ = true;
  if (EnsureEngineLocked() && !engine_->Send("ucinewgame")) DropEngineLocked();
}

void Session::Release() {
  Call call(*this);
  StopSearchLocked(call.lock);
  ResetGameLocked();
  hasGame_ = false;
  startFen_.clear();
  // The process stays for the next init: starting stockfish costs about 0.15 s, which the game
  // would otherwise spend on its main thread at every new match.
  if (engine_ && !engine_->Send("ucinewgame")) DropEngineLocked();
}

// `key` identifies the report for the repeat test and the log, `move` is its UCI text. Returns
// true only when the move was added to the game.
bool Session::ReportLocked(const std::string& key, std::string move, bool queenIfPromotion) {
  const auto now = Clock::now();
  if (!hasGame_) {
    LogLocked(kInfo, "ignored the report " + key + ": the library has no game");
    return false;
  }
  // Only accepted reports are remembered, so one that was refused can be sent again at once.
  if (key == lastReport_ && now - lastReportTime_ < kRepeatWindow) {
    LogLocked(kInfo, "ignored the report " + key + ": it repeats the move just reported");
    return false;
  }

  std::optional<std::vector<std::string>> legal;
  // Verifying may shorten moves_, so its size is read afterwards. A legal list for the current
  // position means something only when all earlier moves hold.
  if (VerifyPendingLocked()) legal = LegalMovesAtLocked(moves_.size());
  if (legal) {
    if (!Contains(*legal, move)) {
      // The engine lists promotions only with their letter, so a plain e7e8 by a pawn is missing
      // from the list and is taken as e7e8q.
      if (queenIfPromotion && Contains(*legal, move + 'q')) {
        move += 'q';
      } else {
        LogLocked(kWarning, "ignored the report " + key + " (" + (move.empty() ? std::string("-") : move) +
                                "): not a legal move in the library's position");
        return false;
      }
    }
  } else if (move.empty()) {
    // An empty text names no move, so there is nothing to keep for a later check.
    return false;
  }
  // Without an engine the move is kept unchecked and checked once the engine is back.
  moves_.push_back(move);
  // Otherwise verified_ stays behind, and VerifyPendingLocked picks the move up once an engine
  // runs.
  if (legal) verified_ = moves_.size();
  ++generation_;
  legalCache_.reset();
  lastReport_ = key;
  lastReportTime_ = now;
  return true;
}

bool Session::ReportMove(int from, int to) {
  Call call(*this);
  StopSearchLocked(call.lock);
  const std::string key = "move " + std::to_string(from) + " " + std::to_string(to);
  if (!IsSquare(from) || !IsSquare(to) || from == to) {
    LogLocked(kWarning, "ignored the report " + key + ": not two different squares of the board");
    return false;
  }
  return ReportLocked(key, MoveText(from, to), true);
}

bool Session::ReportCastle(int side) {
  Call call(*this);
  StopSearchLocked(call.lock);
  const std::string key = "castle " + std::to_string(side);
  // Must come before the table below is indexed with `side`.
  if (side != 0 && side != 1) {
    LogLocked(kWarning, "ignored the report " + key + ": the side must be 0 (king side) or 1 (queen side)");
    return false;
  }
  const bool white = WhiteToMoveLocked();
  // The first row is Black's, the second White's; within a row king side comes first.
  const char* moves[2][2] = {{"e8g8", "e8c8"}, {"e1g1", "e1c1"}};
  return ReportLocked(key, moves[white ? 1 : 0][side], false);
}

bool Session::ReportEnPassant(int from) {
  Call call(*this);
  StopSearchLocked(call.lock);
  const std::string key = "enpassant " + std::to_string(from);
  // A repeat must be told apart before the double step is looked for: the first report
  // already made the capture the last move.
  if (key == lastReport_ && Clock::now() - lastReportTime_ < kRepeatWindow) return ReportLocked(key, "", false);
  std::string move;
  if (IsSquare(from) && !moves_.empty()) {
    // The pawn lands on the square the last move's double step passed over.
    const auto& last = moves_.back();
    auto a = ParseSquare(std::string_view(last).substr(0, 2));
    auto b = ParseSquare(std::string_view(last).substr(2, 2));
    // After e2e4 the squares are 12 and 28: same file, 16 apart, middle 20. A pawn on d4 therefore
    // captures as d4e3. The moving piece is not known here, so a rook's two-rank move fits as well
    // and is left to the legal-move check.
    if (a && b && *a % 8 == *b % 8 && std::abs(*a - *b) == 16) move = MoveText(from, (*a + *b) / 2);
  }
  // Without a game this is skipped, so that ReportLocked can log that as the reason.
  if (move.empty() && hasGame_) {
    LogLocked(kWarning, "ignored the report " + key +
                            (IsSquare(from) ? ": the last move was no double step of a pawn" : ": not a square of the board"));
    return false;
  }
  return ReportLocked(key, move, false);
}

bool Session::ReportPromotion(int from, int to, int kind) {
  Call call(*this);
  StopSearchLocked(call.lock);
  const std::string key = "promotion " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(kind);
  if (!IsSquare(from) || !IsSquare(to) || from == to || kind < 2 || kind > 5) {
    LogLocked(kWarning, "ignored the report " + key + ": needs two squares and a kind from 2 (knight) to 5 (queen)");
    return false;
  }
  return ReportLocked(key, MoveText(from, to, kind), false);
}

bool Session::Undo() {
  Call call(*this);
  StopSearchLocked(call.lock);
  // A move that is taken back and played again within a second is a new report.
  lastReport_.clear();
  if (moves_.empty()) {
    LogLocked(kInfo, "nothing to take back");
    return false;
  }
  moves_.pop_back();
  // Keeps verified_ from pointing past the end when the removed move had been checked.
  verified_ = std::min(verified_, moves_.size());
  ++generation_;
  legalCache_.reset();
  return true;
}

// `legal` must not be empty, or size() - 1 would wrap around. Its entries all passed EncodeMove in
// LegalMovesAtLocked, so the result can be dereferenced.
int Session::RandomMoveLocked(const std::vector<std::string>& legal) {
  std::uniform_int_distribution<size_t> pick(0, legal.size() - 1);
  return *EncodeMove(legal[pick(random_)]);
}

int Session::Search() {
  Call call(*this);
  auto& lock = call.lock;
  StopSearchLocked(lock);
  lastReport_.clear();
  if (!hasGame_) {
    LogLocked(kWarning, "search ignored: the library has no game");
    return kNoMove;
  }
  // Without an engine there is no legal list either, so not even a random move can be given.
  if (!VerifyPendingLocked()) return kNoMove;
  const auto legalOrNone = LegalMovesAtLocked(moves_.size());
  if (!legalOrNone) return kNoMove;
  const std::vector<std::string> legal = *legalOrNone;
  if (legal.empty()) {
    LogLocked(kInfo, "search: the side to move has no legal move");
    return kNoMove;
  }

  // A copy, because another thread may call Init while the lock is released below.
  const Strength strength = strength_;
  // The draw lies in [0, 1), so a chance of 0.5 skips the engine's search about every second time.
  if (strength.randomMoveChance > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < strength.randomMoveChance)
    return RandomMoveLocked(legal);

  std::string go = "go movetime " + std::to_string(strength.moveTimeMs);
  if (strength.depthLimit > 0) go += " depth " + std::to_string(strength.depthLimit);
  bool started = false;
  for (int attempt = 0; attempt < 2 && !started; ++attempt) {
    if (!EnsureEngineLocked()) return kNoMove;  // no engine to be had (logged once)
    started = engine_->Send(PositionCommandLocked(moves_.size())) && engine_->Send(go);
    // The next round then starts a new process and sends the position again.
    if (!started) DropEngineLocked();
  }
  if (!started) {
    LogLocked(kWarning, "the chess engine could not be asked for a move; answering with a random legal move");
    return RandomMoveLocked(legal);
  }

  const std::uint64_t generation = generation_;
  const std::uint64_t serial = ++searchSerial_;
  std::uint64_t drain = 0;
  // Clears signals left by earlier stops, which would end this search at once. The lock is still
  // held, so no stop meant for this search can be swallowed.
  while (::read(wakeFd_, &drain, sizeof drain) > 0) {
  }
  searching_ = true;
  // Stays set when the search is woken early, so that EnsureEngineLocked reads the late "bestmove"
  // before the engine is used again.
  pendingBestmove_ = true;
  UciProcess* engine = engine_.get();  // nobody replaces engine_ while searching_ is set
  lock.unlock();

  enum class End { Best, Woken, Closed, Hung } end = End::Hung;
  std::string line, best;
  // With 1000 ms of thinking, "stop" is sent after about 1400 ms and the engine is given up at
  // about 2000 ms.
  auto deadline = Clock::now() + std::chrono::milliseconds(strength.moveTimeMs) + kSearchMargin;
  bool stopSent = false;
  for (;;) {
    const auto r = engine->ReadLine(line, deadline, wakeFd_);
    if (r == UciProcess::Read::Line) {
      if (StartsWith(line, "bestmove")) {
        // "bestmove e2e4 ponder e7e5" is cut to "e2e4". With nothing after the word the result is
        // empty and fails the legality test below.
        best = line.substr(8);
        best.erase(0, best.find_first_not_of(' '));
        best = best.substr(0, best.find(' '));
        end = End::Best;
        break;
      }
      continue;
    }
    if (r == UciProcess::Read::Woken) {
      end = End::Woken;
      break;
    }
    if (r == UciProcess::Read::Closed) {
      end = End::Closed;
      break;
    }
    // Leaves `end` at its initial value Hung.
    if (stopSent) break;  // no answer even after "stop"
    // StopSearchLocked may send from another thread at the same moment; the lock keeps the two
    // writes apart.
    lock.lock();
    engine->Send("stop");
    lock.unlock();
    stopSent = true;
    deadline = Clock::now() + kStopGrace;
  }

  lock.lock();
  searching_ = false;
  if (end == End::Best) pendingBestmove_ = false;
  // Wakes StopSearchLocked, which can go on only once this thread gives up the lock.
  searchDone_.notify_all();

  // Tested before the failure cases: a cancelled search returns kStale even if the engine died
  // meanwhile, and the next EnsureEngineLocked deals with the process.
  if (cancelledSerial_ == serial || generation_ != generation) return kStale;
  if (end == End::Closed || end == End::Hung) {
    LogLocked(kWarning, end == End::Closed
                            ? "the chess engine ended during a search; answering with a random legal move"
                            : "the chess engine did not answer in time; answering with a random legal move");
    DropEngineLocked();
    return RandomMoveLocked(legal);
  }
  // UCI engines answer this way when the side to move has no move.
  if (best == "(none)") return kNoMove;
  if (!Contains(legal, best)) {
    LogLocked(kWarning, "the chess engine answered '" + best + "', which is no legal move here");
    return RandomMoveLocked(legal);
  }
  return *EncodeMove(best);
}

// Like the getters below, takes the plain lock without a Call: nothing is logged and a running
// search goes on.
bool Session::HasGame() const {
  std::lock_guard lock(mutex_);
  return hasGame_;
}

std::vector<std::string> Session::Moves() const {
  std::lock_guard lock(mutex_);
  return moves_;
}

std::string Session::StartFen() const {
  std::lock_guard lock(mutex_);
  return startFen_;
}

Strength Session::CurrentStrength() const {
  std::lock_guard lock(mutex_);
  return strength_;
}

int Session::EnginePid() const {
  std::lock_guard lock(mutex_);
  return engine_ ? static_cast<int>(engine_->Pid()) : -1;
}

std::optional<std::vector<std::string>> Session::LegalMoves() {
  Call call(*this);
  // While a search runs, its thread is the one reading the engine's output, so a query here would
  // mix with it. The call returns nothing instead of waiting.
  if (!hasGame_ || searching_ || !VerifyPendingLocked()) return std::nullopt;
  return LegalMovesAtLocked(moves_.size());
}

std::optional<std::string> Session::CurrentFen() {
  Call call(*this);
  if (!hasGame_ || searching_ || !VerifyPendingLocked()) return std::nullopt;
  // The engine's board printout includes a "Fen: " line; the five characters of that label are cut
  // off.
  auto lines = QueryLocked(moves_.size(), "d", IsBoardEnd);
  if (!lines) return std::nullopt;
  for (const auto& line : *lines)
    if (StartsWith(line, "Fen: ")) return line.substr(5);
  return std::nullopt;
}

}  // namespace rb::sfl
