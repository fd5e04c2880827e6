// The living background of the main menu: the engine plays itself on a random map of the
// overworld's biomes, and when a match ends the next one starts on another random map. A match
// is played by the teams of the map's world (both sides `_pieces` when the map names none). It
// also ends, with nobody winning, after MaxPlies plies, so two engines shuffling their kings
// never freeze the background on one match.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "rules/BoardPosition.h"
#include "overworld/Biom.h"
#include "platform/core/Core.h"
#include "rules/ChessTypes.h"

namespace rb {

class GameManager;
class Pawn;
class PieceCollection;
class Player;
class Puzzle;

// On a background map: the teams of its world, so the two sides look apart.
class MapTeams : public Behaviour {
 public:
  Ref<PieceCollection> player1, player2;
};

class BackgroundGameLoader : public Behaviour {
 public:
  static constexpr int kMaxPlies = 300;

  BiomCollection bioms;
  Template _managerPrefab;
  Template _boardPrefab;  // the board the match controller makes

  Ref<PieceCollection> _pieces;
  std::vector<Template> _maps;
  Ref<GameObject> _actualChosenMap;
  Ref<GameManager> _actualGameManager;
  Ref<GameObject> _actualBoard;  // the controller's board of the match on screen

  // The record every background match starts from (its FEN); kept by the scene.
  Ref<Puzzle> record;
  int MaxPlies = kMaxPlies;
  // Seconds the final position stays before the next match.
  double pause = 2.0;
  // A match in which nobody has moved for this long (game seconds) is ended, so a side that
  // lost its turn (a search that came back with nothing) never freezes the background.
  double stallSeconds = 20.0;
  // Where the board stands and how big, so the map shows around it.
  Vec3 boardPosition{0, 0, 0};
  float boardScale = 1.0f;

  void PrepareBackgroundGame();
  void HandleGameEnd(Player* player);
  void CleanScreen();

  int MatchesStarted() const { return matchesStarted_; }
  int PliesThisMatch() const { return plies_; }
  // Between the end of a match and the start of the next.
  bool BetweenMatches() const { return betweenMatches_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void CountPly(BoardPosition, BoardPosition, SpecialMoves, int);
  // The menu has no promotion choice: an engine's pawn on the last rank becomes a queen.
  void Promote(Pawn* pawn);
  Sequence NextMatch();

  int matchesStarted_ = 0;
  int plies_ = 0;
  bool betweenMatches_ = false;
  double lastPlyAt_ = 0;
};

// Builds the loader from the main menu's "backgroundMatch" content: the overworld's worlds
// (their biomes and maps), the team of both sides and the starting position.
BackgroundGameLoader* BuildBackgroundMatch(GameObject& root, const nlohmann::json& content);

}  // namespace rb
