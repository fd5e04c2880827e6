/*
 * Collects the moves of the running match from its events and appends the finished game as PGN
 * text to one file. A match opens at GameStarted, gathers moves while open_ is true, and is
 * written once: with a result at GameEnded, or as "*" when it is cleared, replaced or still open
 * at destruction. Abandoned matches without a move are dropped. Each write builds a complete new
 * file beside the old one and renames it into place.
 */
#include "match/MatchRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "match/GameManager.h"
#include "match/Player.h"
#include "match/OverworldEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

std::string Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The text takes ten characters plus the terminator for a four-digit year.
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y.%m.%d", &tm);
  return buf;
}

std::string EventFor(GameModes mode) {
  switch (mode) {
    case GameModes::SinglePlayer: return "Against the computer";
    case GameModes::LocalMultiplayer: return "Two-player match";
    case GameModes::Puzzle: return "Puzzle";
    case GameModes::Simulation: return "Simulation";
    case GameModes::OnlineMultiplayer: return "Online match";
  }
  return "Match";
}

// The controller whose players the side to move belongs to (a scene may hold more than one).
GameManager* CurrentController() {
  Player* active = GameManager::ActivePlayer();
  for (GameManager* gm : FindObjectsOfType<GameManager>())
    if (active && (gm->Player1() == active || gm->Player2() == active)) return gm;
  // Reached when there is no active player or no controller owns it.
  return FindObjectOfType<GameManager>();
}

// write may accept only part of the text, so the loop continues from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

MatchRecorder::MatchRecorder(std::filesystem::path file) : file_(std::move(file)) {
  OverworldEvents::GameStarted.Add(this, &MatchRecorder::MatchStarted);
  GameManager::MoveWasDone.Add(this, &MatchRecorder::MoveDone);
  GameManager::GameEnded.Add(this, &MatchRecorder::MatchEnded);
  GameManager::GameCleared.Add(this, &MatchRecorder::MatchCleared);
}

MatchRecorder::~MatchRecorder() {
  if (open_ && !game_.moves.empty()) WriteCurrent("*", "unterminated");
}

// Returns an empty string when recording can go ahead, else a message for the user. The file
// itself need not exist yet, but its folder must. The error_code overloads keep a failed lookup
// from throwing.
std::string MatchRecorder::CheckPath(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  if (file.empty()) return "--record needs a file name";
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::is_directory(folder, ec)) return fmt::format("cannot record to {}: the folder {} does not exist", file.string(), folder.string());
  if (fs::exists(file, ec)) {
    if (!fs::is_regular_file(file, ec)) return fmt::format("cannot record to {}: it is not a regular file", file.string());
    if (::access(file.c_str(), R_OK | W_OK) != 0)
      return fmt::format("cannot record to {}: the file is not writable", file.string());
  }
  // The record is written beside the file and renamed over it, so the folder must take new files.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return fmt::format("cannot record to {}: the folder {} is not writable", file.string(), folder.string());
  return "";
}

// Copies the old contents and the new text into a temporary file, flushes it to disk and only then
// renames it. A failure before the rename leaves the old record untouched. The whole file is
// rewritten for each match.
bool MatchRecorder::AppendWhole(const std::filesystem::path& file, const std::string& text) {
  std::string old;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream buf;
      buf << in.rdbuf();
      old = buf.str();
    }
  }
  if (!old.empty() && old.back() != '\n') old += '\n';
  std::filesystem::path temp = file;
  // The temporary file shares the target's folder because rename cannot cross file systems. The
  // process id keeps two running programs from writing to the same temporary file.
  temp += fmt::format(".writing-{}", ::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("The match record cannot be written to {}: {}", temp.string(), std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, old) && WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved now because close and unlink may overwrite errno before the message is logged.
  int error = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("The match record could not be added to {}: {}", file.string(), std::strerror(error));
    return false;
  }
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  // Failure here is ignored: the new file is already in place under its name.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string MatchRecorder::TerminationText(MatchEndReasons reason) {
  switch (reason) {
    case MatchEndReasons::Checkmate: return "checkmate";
    case MatchEndReasons::Stalemate: return "stalemate (the side that cannot move loses)";
    case MatchEndReasons::Surrender: return "surrender";
    case MatchEndReasons::RoundLimit: return "round limit";
    case MatchEndReasons::DeadPosition: return "dead position";
    case MatchEndReasons::Repetition: return "threefold repetition";
    case MatchEndReasons::FiftyMoves: return "fifty-move rule";
    case MatchEndReasons::None: break;
  }
  return "normal";
}

void MatchRecorder::MatchStarted() {
  LogAndContinue("MatchRecorder.MatchStarted", [&] {
    // The previous match must be written before game_ is reset, or its moves would be lost.
    if (open_ && !game_.moves.empty()) WriteCurrent("*", "unterminated");
    game_ = PgnGame();
    game_.event = EventFor(PlayerOptions::ChosenGameMode());
    game_.site = "Runeboard";
    game_.date = Today();
    // Counts records written by this object, so a match that was dropped or failed to write uses
    // up no number.
    game_.round = std::to_string(written_ + 1);
    if (PlayerOptions::ChosenPuzzle()) game_.startFen = GameManager::FenAsPlayed();
    if (GameManager* gm = CurrentController()) {
      for (Player* p : {gm->Player1(), gm->Player2()}) {
        if (!p) continue;
        (p->PlayerColor == PlayerColors::WhitePlayer ? game_.white : game_.black) = p->PlayerName();
      }
    }
    open_ = true;
  });
}

void MatchRecorder::MoveDone(BoardPosition from, BoardPosition to, SpecialMoves special, int extra) {
  if (!open_) return;
  CoordinateMove move{from, to, PieceTypes::None};
  // extra is a piece kind only for a promotion. For other moves it can be a castling side or -1,
  // so the promotion stays None.
  if (special == SpecialMoves::Promotion) move.Promotion = static_cast<PieceTypes>(extra);
  game_.moves.push_back(move);
}

void MatchRecorder::MatchEnded(Player* loser) {
  LogAndContinue("MatchRecorder.MatchEnded", [&] {
    // A match that is already written or was never opened is skipped.
    if (!open_) return;
    std::string result = "1/2-1/2";
    // The loser's colour decides the score: White losing gives "0-1", Black losing "1-0". Without
    // a loser the draw score stands.
    if (loser) result = loser->PlayerColor == PlayerColors::WhitePlayer ? "0-1" : "1-0";
    WriteCurrent(result, TerminationText(GameManagerData::EndReason));
  });
}

void MatchRecorder::MatchCleared() {
  LogAndContinue("MatchRecorder.MatchCleared", [&] {
    // After a normal end open_ is already false, so clearing the board does not write the same
    // game twice.
    if (open_ && !game_.moves.empty()) WriteCurrent("*", "unterminated");
    open_ = false;
  });
}

void MatchRecorder::WriteCurrent(const std::string& result, const std::string& termination) {
  // Closed before anything can fail, so a game that cannot be formatted or saved is logged and
  // given up, not tried again by a later clear or the destructor.
  open_ = false;
  game_.result = result;
  game_.termination = termination;
  std::string text;
  // WritePgn may throw. Catching it here matters because the destructor also calls this method,
  // and an exception leaving a destructor would end the program.
  try {
    text = WritePgn(game_);
  } catch (const std::exception& e) {
    Log::Error("The match cannot be recorded: {}", e.what());
    return;
  }
  if (AppendWhole(file_, text)) {
    ++written_;
    Log::Info("Match {} recorded in {} ({})", written_, file_.string(), result);
  }
}

}  // namespace rb
