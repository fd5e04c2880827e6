// Keeps a record of every match played in this run: when a match ends (or is left unfinished:
// cleared, restarted or the game closed), its PGN is appended to the record file.
//
// An append is whole or nothing: the file is written anew beside itself and then renamed over
// the old one, so a crash at any moment leaves either the old file or the new one.
//
//   if (std::string problem = MatchRecorder::CheckPath(path); !problem.empty()) ...  // at start
//   MatchRecorder recorder(path);    // listens to the match events while it lives
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "match/DrawRules.h"
#include "platform/core/Trackable.h"
#include "positions/GameRecord.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class Player;

class MatchRecorder : public Trackable {
 public:
  explicit MatchRecorder(std::filesystem::path file);
  // Writes a match still under way as unfinished ("*").
  ~MatchRecorder() override;
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;

  // "" when records can be written to `file`; otherwise what is wrong with it, in one sentence.
  // Creates nothing.
  static std::string CheckPath(const std::filesystem::path& file);
  // Appends `text` to `file` whole or not at all; false (and logged) when it could not.
  static bool AppendWhole(const std::filesystem::path& file, const std::string& text);
  // The Termination tag's words for a reason.
  static std::string TerminationText(MatchEndReasons reason);

  int MatchesWritten() const { return written_; }

 private:
  void MatchStarted();
  void MoveDone(BoardPosition from, BoardPosition to, SpecialMoves special, int extra);
  void MatchEnded(Player* loser);
  void MatchCleared();
  void WriteCurrent(const std::string& result, const std::string& termination);

  std::filesystem::path file_;
  bool open_ = false;  // a match under way that is not written yet
  PgnGame game_;
  int written_ = 0;
};

}  // namespace rb
