/*
 * Builds a match from the chosen record and runs its turns through static events. InitGameManager
 * subscribes, creates board, players and rules model, and makes the first side active. From then
 * on RoundSwitched changes the active player, which raises ActivePlayerSwitched, which tests for
 * mate and draws; EndMatch announces the result. ClearGame takes the match down again, and
 * RetryGame does both in turn. The events, the active player and GameManagerData are shared state
 * that outlives a single match.
 */
#include "match/GameManager.h"

#include <stdexcept>

#include "match/PieceCollection.h"
#include "match/Board.h"
#include "match/EngineOpponent.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/OverworldEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/FenTurn.h"
#include "positions/PositionCheck.h"
#include "positions/StartpositionCollection.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/display/TeamColors.h"

namespace rb {

// The player is stored before the event is raised, because listeners read ActivePlayer(). One of
// them is TestForCheckmate, so the match may already be over when this returns.
void GameManager::SetActivePlayer(Player* player) {
  activePlayer_ = player;
  ActivePlayerSwitched.Raise();
}

void GameManager::ResetForNewProcess() {
  RetryStarted.Clear();
  RetryEnded.Clear();
  GameCleared.Clear();
  RoundSwitched.Clear();
  ActivePlayerSwitched.Clear();
  GameEnded.Clear();
  MoveWasDone.Clear();
  activePlayer_.reset();
  GameManagerData::GameIsPaused = false;
  GameManagerData::EndReason = MatchEndReasons::None;
  GameManagerData::BoardIsCovered = false;
  GameManagerData::SceneChanged.Clear();
  GameManagerData::Color_Player1 = PlayerColors::WhitePlayer;
  GameManagerData::Color_Player2 = PlayerColors::BlackPlayer;
}

// The first reason wins and later calls do nothing. It is stored before the event, so listeners
// can read it and a nested call cannot announce a second end. A null loser means that nobody lost.
void GameManager::EndMatch(Player* loser, MatchEndReasons reason) {
  if (GameManagerData::EndReason != MatchEndReasons::None) return;
  GameManagerData::EndReason = reason;
  GameEnded.Raise(loser);
}

// False for a null loser, so a draw does not count as a defeat of the computer.
bool GameManager::ComputerLost(const Player* loser) { return loser && !loser->IsHuman(); }

void GameManager::InitGameManager() {
  LogAndPassOn("GameManager.InitGameManager", [&] {
    // Without this reset the reason of the previous match would make EndMatch ignore the end of
    // this one. The fresh DrawRules likewise forgets the old positions.
    GameManagerData::EndReason = MatchEndReasons::None;
    _drawRules = DrawRules();
    // A retry runs this method again on the same object, so ClearGame has to remove these three
    // first.
    RoundSwitched.Add(this, &GameManager::SwitchActivePlayer);
    RoundSwitched.Add(this, &GameManager::CheckMoveableTiles);
    ActivePlayerSwitched.Add(this, &GameManager::TestForCheckmate);

    GameObject* board = Instantiate(BoardPrefab, transform()->Position());
    _boardScript = board->GetComponent<Board>();
    if (!_boardScript) throw std::runtime_error("the board template has no Board");

    // Goes first because it throws when no record with a FEN is chosen; the lines below use the
    // record without testing it.
    SetColorsFromFEN();
    if (auto reason = CheckPosition(FenAsPlayed()))
      throw std::runtime_error(fmt::format("the position \"{}\" is refused: {}", PlayerOptions::ChosenPuzzle()->FEN, *reason));
    _startPositions = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(
        PlayerOptions::ChosenPuzzle()->FEN);
    if (!_startPositions) throw std::runtime_error("the chosen record's FEN is empty");

    CreatePlayers();
    InitiatePlayers();
    CheckMoveableTiles();
    OverworldEvents::GameStarted.Raise();
    GameManagerData::GameIsPaused = false;
    // A position that is dead from the start ends at once, once everyone knows the match began.
    if (PlayerOptions::ChosenGameMode() != GameModes::Puzzle && DrawRules::IsDeadPosition(_myChessGameModel->Board()))
      EndMatch(nullptr, MatchEndReasons::DeadPosition);

    // The record's first move is not made at once but handed to a sequence. The handle is kept so
    // that ClearGame can stop it.
    std::vector<Move> line = PlayerOptions::ChosenPuzzle()->GetMoves();
    if (!line.empty()) _openingMove = StartSequence(OpeningMove(line.front().From, line.front().To));
  });
}

// The material a player's characters are drawn with (as PrepareForTeam picks it).
MaterialPtr GameManager::SideMaterial(const Player* player) {
  const PieceCollection* team = player ? player->ChoosenTeam.get() : nullptr;
  if (!team) return nullptr;
  return player->PlayerNumber() == 1 ? team->LightMaterial : team->DarkMaterial;
}

std::string GameManager::FenAsPlayed() {
  Puzzle* record = PlayerOptions::ChosenPuzzle();
  if (!record) return {};
  // A puzzle keeps the side to move of its FEN. In the other modes White begins, so a FEN with "b"
  // is checked and given to the engine with "w"; InitiatePlayers picks the starting player by the
  // same rule.
  if (PlayerOptions::ChosenGameMode() == GameModes::Puzzle) return record->FEN;
  return FenWithSideToMove(record->FEN, PlayerColors::WhitePlayer);
}

void GameManager::SetColorsFromFEN() {
  Puzzle* record = PlayerOptions::ChosenPuzzle();
  if (!record || record->FEN.empty())
    throw std::runtime_error("no record with a FEN is chosen; the match cannot be set up");
  if (PlayerOptions::ChosenGameMode() == GameModes::OnlineMultiplayer)
    throw std::runtime_error("online matches have no player set-up");
  bool blackToMove =
      FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(record->FEN) == PlayerColors::BlackPlayer;
  // The first player gets the side to move in the record. With "b" in the FEN, player 1 is Black
  // and player 2 White; a puzzle then starts with player 1, any other mode with player 2, who is
  // White.
  GameManagerData::Color_Player1 = blackToMove ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
  GameManagerData::Color_Player2 = Opponent(GameManagerData::Color_Player1);
}

Player* GameManager::CreateHuman(int number) {
  GameObject* go = Instantiate(PlayerPrefab, Vec3{0, 0, 0});
  auto* player = go->GetComponent<Player>();
  if (!player) throw std::runtime_error("the player template has no Player");
  player->ChoosenTeam = number == 1 ? PlayerOptions::ChosenTeamP1() : PlayerOptions::ChosenTeamP2();
  player->SetIsHuman(true);
  player->SetPlayerName(number == 1 ? PlayerOptions::NameP1() : PlayerOptions::NameP2());
  player->SetPlayerNumber(number);
  return player;
}

Player* GameManager::CreateEngine(bool initialiseEngine, int number) {
  if (!AIController) throw std::runtime_error("this scene has no engine opponent template");
  GameObject* go = Instantiate(AIController, Vec3{0, 0, 0});
  auto* player = go->GetComponent<Player>();
  // The template's component has to be both a Player and an EngineOpponent. The cast gives null
  // when it is not, or when there is no Player, and the next line refuses both cases.
  auto* engine = dynamic_cast<EngineOpponent*>(player);
  if (!player || !engine) throw std::runtime_error("the engine opponent template has no engine player");
  player->ChoosenTeam = number == 1 ? PlayerOptions::ChosenTeamP1() : PlayerOptions::ChosenTeamP2();
  player->SetPlayerName(number == 1 ? PlayerOptions::NameP1() : PlayerOptions::NameP2());
  player->SetPlayerNumber(number);
  // Subscribing here lets the opponent hear the first ActivePlayerSwitched, which InitiatePlayers
  // raises later. PlayerColor is also set only there, so it does not hold the match's colour yet.
  engine->InitAI(this);
  if (initialiseEngine) engine->InitAIBoard(static_cast<float>(PlayerOptions::Difficulty()), FenAsPlayed());
  return player;
}

void GameManager::CreatePlayers() {
  // Made in every mode and always as number 1, so the human keeps the first team and name even
  // when placed as _player2 below.
  Player* human = CreateHuman(1);
  Puzzle* record = PlayerOptions::ChosenPuzzle();
  bool hasLine = record && !record->GetMoves().empty();
  switch (PlayerOptions::ChosenGameMode()) {
    case GameModes::SinglePlayer:
    case GameModes::Puzzle:
      // The first move of a recorded line belongs to the engine's side. The engine therefore
      // becomes _player1, which has the side to move in the FEN, and the human answers.
      if (hasLine) {
        _player1 = CreateEngine(true);
        _player2 = human;
      } else {
        _player1 = human;
        _player2 = CreateEngine(true);
      }
      break;
    case GameModes::LocalMultiplayer:
      _player1 = human;
      _player2 = CreateHuman(2);
      break;
    case GameModes::Simulation:
      // Both sides are the engine; the human made first stays unused until the match is cleared.
      // Each engine plays its own side's team and colours: as two "player 2"s both sides wore
      // the second team in its dark colour and could not be told apart.
      _player1 = CreateEngine(true, 1);
      // Passing false leaves out InitAIBoard, so the native engine is started once for the match
      // and not again by the second side.
      _player2 = CreateEngine(false, 2);
      break;
    case GameModes::OnlineMultiplayer:
      throw std::runtime_error("online matches have no player set-up");
  }
}

// The order is fixed by what each step needs: the colours before the board receives the players,
// the rules model before the board receives its pointer, and the active player last, since setting
// it runs TestForCheckmate over the finished tiles and the model.
void GameManager::InitiatePlayers() {
  _player1->PlayerColor = GameManagerData::Color_Player1;
  _player2->PlayerColor = GameManagerData::Color_Player2;

  TeamColorChoice::KeepSidesApart(SideMaterial(_player1.get()), SideMaterial(_player2.get()));
  std::vector<PieceModelPtr> pieces = _startPositions->GetStartPositionsAsPieceModels();
  _myChessGameModel = std::make_unique<ChessModel>(pieces);
  _boardScript->InitBoardForPlaying(_player1.get(), _player2.get(), _myChessGameModel->BoardPtr());

  if (PlayerOptions::ChosenGameMode() == GameModes::Puzzle)
    SetActivePlayer(_player1.get());
  else
    SetActivePlayer(_player1->PlayerColor == PlayerColors::WhitePlayer ? _player1.get() : _player2.get());
}

Sequence GameManager::VisualizeMoveFromVectors(BoardPosition fromVector, BoardPosition toVector) {
  // Held as Ref and tested again after each wait, because the tiles can be destroyed while the
  // sequence is suspended.
  Ref<Tile> from, to;
  if (Board* board = _boardScript.get()) {
    for (Tile* tile : board->Tiles()) {
      if (!from && tile->NumberOnBoard == fromVector) from = tile;
      if (!to && tile->NumberOnBoard == toVector) to = tile;
    }
  }
  if (from) from->ChangeState();
  co_await Wait(0.2);
  if (to) to->ChangeState();
  co_await Wait(0.2);
  if (to) to->ChangeState();
}

// A video shown with the start of a match (a lesson's, or an unsolved puzzle's on its
// selection) comes up in the same frame; the move waits for it to be closed, plus a moment to
// look at the board, so the player sees what they are to answer.
Sequence GameManager::OpeningMove(BoardPosition fromVector, BoardPosition toVector) {
  co_await NextFrame();
  if (GameManagerData::BoardIsCovered) {
    co_await WaitUntil([] { return !GameManagerData::BoardIsCovered; });
    co_await Wait(0.6);
  }
  co_await VisualizeMoveFromVectors(fromVector, toVector);
}

void GameManager::ClearGame() {
  LogAndPassOn("GameManager.ClearGame", [&] {
    StopSequence(_openingMove);  // a held opening move belongs to this match only
    RoundSwitched.Remove(this, &GameManager::SwitchActivePlayer);
    RoundSwitched.Remove(this, &GameManager::CheckMoveableTiles);
    ActivePlayerSwitched.Remove(this, &GameManager::TestForCheckmate);
    // Searches the scene instead of using _player1 and _player2, since in a simulation the human
    // made first is neither of them.
    for (Player* p : FindObjectsOfType<Player>(true)) Destroy(p->gameObject());
    if (_boardScript) Destroy(_boardScript->gameObject());
    GameCleared.Raise();
  });
}

void GameManager::RetryGame() { StartSequence(RetryRoutine()); }

// RetryStarted is raised while the old match still stands, RetryEnded half a second after the new
// one is set up. Listeners can cover the whole change between the two.
Sequence GameManager::RetryRoutine() {
  RetryStarted.Raise();
  ClearGame();
  co_await Wait(1.0);
  InitGameManager();
  co_await Wait(0.5);
  RetryEnded.Raise();
}

// True when the active side has no move at all, so it covers stalemate as well as mate;
// TestForCheckmate tells them apart by the check.
bool GameManager::IsCheckmate() {
  return LogAndPassOn("GameManager.IsCheckmate", [&] {
    bool anyMove = false;
    if (Board* board = _boardScript.get())
      for (Tile* tile : board->Tiles())
        if (tile->CheckIfCharIsMoveable()) anyMove = true;  // every tile, no early exit
    return !anyMove;
  });
}

// The loss is tested before the draws, so a mate given on the hundredth quiet ply is a mate and
// not a draw. In a stalemate too, the active player is the loser.
void GameManager::TestForCheckmate() {
  LogAndPassOn("GameManager.TestForCheckmate", [&] {
    if (IsCheckmate()) {
      EndMatch(ActivePlayer(), IsActiveKingInCheck() ? MatchEndReasons::Checkmate : MatchEndReasons::Stalemate);
      return;
    }
    TestForDraw();
  });
}

bool GameManager::IsActiveKingInCheck() const {
  Player* active = ActivePlayer();
  if (!_myChessGameModel || !active) return false;
  BoardHelper helper;
  // The helper stores its answer; KingIsInCheck reads it and so has to come after this call.
  helper.IsKingChecked(_myChessGameModel->Board(), active->PlayerColor);
  return helper.KingIsInCheck();
}

// Puzzles keep their own rules; every other match knows the draws.
void GameManager::TestForDraw() {
  Player* active = ActivePlayer();
  if (!_myChessGameModel || !active || PlayerOptions::ChosenGameMode() == GameModes::Puzzle) return;
  const BoardModel& board = _myChessGameModel->Board();
  MatchEndReasons draw = MatchEndReasons::None;
  // The first call comes from SetActivePlayer during set-up and only records the position, with
  // the clock of the record's FEN. It reports no draw, which is why InitGameManager tests for a
  // dead start itself. Later calls each observe one new position.
  if (!_drawRules.Started()) {
    Puzzle* record = PlayerOptions::ChosenPuzzle();
    _drawRules.Start(board, active->PlayerColor, record ? DrawRules::HalfmoveClockFromFen(record->FEN) : 0);
  } else {
    draw = _drawRules.Observe(board, active->PlayerColor);
  }
  if (draw != MatchEndReasons::None) EndMatch(nullptr, draw);
}

void GameManager::EndGame() {
  LogAndPassOn("GameManager.EndGame", [&] {
    if (GameManagerData::EndReason != MatchEndReasons::None) return;  // already ended on this round
    if (IsCheckmate()) return;  // the mate on the last round was already reported
    // Only a record's own round limit has a winner; any other limit just stops the match.
    Puzzle* record = PlayerOptions::ChosenPuzzle();
    // A limit of zero or less means the record sets none of its own, and the match stops without a
    // loser.
    if (!record || record->MaxRounds() <= 0) {
      EndMatch(nullptr, MatchEndReasons::RoundLimit);
      return;
    }
    // The comparison works as an exclusive or. If player 1 is human and the player is to win, true
    // != true is false and player 2 loses. If player 1 is the engine, false != true is true and
    // player 1 loses. With the option off, both results turn round.
    bool p1Loses = _player1->IsHuman() != PlayerOptions::PlayerWinsAfterRoundsEnd();
    EndMatch(p1Loses ? _player1.get() : _player2.get(), MatchEndReasons::RoundLimit);
  });
}

// The answers are dropped: the call is made for what it does to each tile.
void GameManager::CheckMoveableTiles() {
  LogAndPassOn("GameManager.CheckMoveableTiles", [&] {
    if (Board* board = _boardScript.get())
      for (Tile* tile : board->Tiles()) tile->CheckIfCharIsMoveable();
  });
}

void GameManager::SwitchActivePlayer() {
  LogAndPassOn("GameManager.SwitchActivePlayer", [&] {
    // When neither player is active, _player1 becomes active.
    SetActivePlayer(ActivePlayer() == _player1.get() ? _player2.get() : _player1.get());
  });
}

void GameManager::OnDestroy() {
  RoundSwitched.Remove(this, &GameManager::SwitchActivePlayer);
  RoundSwitched.Remove(this, &GameManager::CheckMoveableTiles);
  ActivePlayerSwitched.Remove(this, &GameManager::TestForCheckmate);
  // The two clears also drop the listeners of other objects, which ClearGame leaves in place so
  // that they still hear the match after a retry.
  RoundSwitched.Clear();
  GameEnded.Clear();
}

}  // namespace rb
