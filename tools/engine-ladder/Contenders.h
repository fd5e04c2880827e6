// The two kinds of player in a ladder game: one of the game's difficulty levels, set up
// exactly as the game does it through the library's session, and a Stockfish anchor playing at
// a fixed UCI_Elo through its own engine process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sfl/Session.h"
#include "sfl/UciProcess.h"

namespace rb::ladder {

class Contender {
 public:
  virtual ~Contender() = default;
  // The move to play in the current position, in the engine's notation; empty when there is
  // none or the engine failed.
  virtual std::string Choose() = 0;
  virtual void Play(const std::string& move) = 0;
};

// A difficulty level of the game (skill = 0.4 D - 20, time = 50 D ms times the time scale).
class GameLevel : public Contender {
 public:
  GameLevel(int difficulty, double timeScale, const std::string& engine, std::uint64_t seed);
  std::string Choose() override;
  void Play(const std::string& move) override;
  // The level's session also referees the game: legal moves and the position.
  sfl::Session& Session() { return session_; }

 private:
  sfl::Session session_;
};

// Stockfish with UCI_LimitStrength at a fixed UCI_Elo, thinking a fixed time per move.
class Anchor : public Contender {
 public:
  // Null, with the reason in `error`, when the engine cannot be started or does not answer.
  static std::unique_ptr<Anchor> Start(int elo, int moveTimeMs, const std::string& engine, std::string& error);
  std::string Choose() override;
  void Play(const std::string& move) override { moves_ += ' ' + move; }
  const std::string& EngineName() const { return name_; }  // "Stockfish 15.1"

 private:
  Anchor() = default;
  bool WaitFor(const std::string& reply, std::string* line = nullptr);

  std::unique_ptr<sfl::UciProcess> process_;
  int moveTimeMs_ = 100;
  std::string name_;
  std::string moves_;  // " e2e4 e7e5 ..." since the start position
};

}  // namespace rb::ladder
