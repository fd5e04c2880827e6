#include "scenes/mainmenu/BackgroundGameLoader.h"

#include "characters/PawnKingRook.h"
#include "engine/StockFishAIController.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/display/TeamColors.h"

namespace rb {

void BackgroundGameLoader::Start() {
  LogAndPassOn("BackgroundGameLoader.Start", [&] {
    _maps.clear();
    for (Biom* biom : bioms.GetBioms())
      for (const Template& map : biom->GetMaps()) _maps.push_back(map);
    PlayerOptions::SetChosenGameMode(GameModes::Simulation);
    PlayerOptions::SetChosenTeamP1(_pieces);
    PlayerOptions::SetChosenTeamP2(_pieces);
    if (record) PlayerOptions::SetChosenPuzzle(record);
    GameManager::MoveWasDone.Add(this, &BackgroundGameLoader::CountPly);
    Pawn::PawnPromotion.Add(this, &BackgroundGameLoader::Promote);
    PrepareBackgroundGame();
  });
}

void BackgroundGameLoader::OnDestroy() {
  GameManager::MoveWasDone.Remove(this, &BackgroundGameLoader::CountPly);
  Pawn::PawnPromotion.Remove(this, &BackgroundGameLoader::Promote);
  GameManager::GameEnded.Remove(this, &BackgroundGameLoader::HandleGameEnd);
}

void BackgroundGameLoader::CleanScreen() {
  if (GameManager* gm = _actualGameManager.get()) {
    gm->ClearGame();  // its players and its board
    Destroy(gm->gameObject());
  } else if (GameObject* board = _actualBoard.get()) {
    Destroy(board);
  }
  if (GameObject* map = _actualChosenMap.get()) Destroy(map);
  _actualGameManager = nullptr;
  _actualChosenMap = nullptr;
  _actualBoard = nullptr;
}

void BackgroundGameLoader::PrepareBackgroundGame() {
  LogAndPassOn("BackgroundGameLoader.PrepareBackgroundGame", [&] {
    CleanScreen();
    if (_maps.empty()) throw std::runtime_error("the background match has no map to stand on");
    const Template& map = _maps[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_maps.size())))];
    _actualChosenMap = Instantiate(map, Vec3{-4, -3, 0});
    MapTeams* teams = _actualChosenMap->GetComponent<MapTeams>();
    PlayerOptions::SetChosenTeamP1(teams && teams->player1 ? teams->player1 : _pieces);
    PlayerOptions::SetChosenTeamP2(teams && teams->player2 ? teams->player2 : _pieces);
    // The colours each side chose in the options, as the player's own matches wear them.
    if (PieceCollection* one = PlayerOptions::ChosenTeamP1()) TeamColorChoice::Apply(1, one->LightMaterial);
    if (PieceCollection* two = PlayerOptions::ChosenTeamP2()) TeamColorChoice::Apply(2, two->DarkMaterial);
    // The controller makes its board from this template. A second, idle board would be found by
    // the characters instead of the match's own, so none is made here.
    GameObject* managerObj = Instantiate(_managerPrefab, Vec3{0, 0, 0});
    managerObj->SetActive(true);
    _actualGameManager = managerObj->GetComponent<GameManager>();
    if (!_actualGameManager) throw std::runtime_error("the background match template has no GameManager");
    _actualGameManager->BoardPrefab = _boardPrefab;
    plies_ = 0;
    betweenMatches_ = false;
    lastPlyAt_ = Time::SinceStart();
    ++matchesStarted_;
    _actualGameManager->InitGameManager();
    if (Board* board = _actualGameManager->GetBoard()) {
      _actualBoard = board->gameObject();
      board->transform()->SetPosition(boardPosition);
      board->transform()->SetLocalScale({boardScale, boardScale, 1});
    }
    GameManager::GameEnded.Remove(this, &BackgroundGameLoader::HandleGameEnd);
    GameManager::GameEnded.Add(this, &BackgroundGameLoader::HandleGameEnd);
    // A position that is over from the start (a dead draw) ended before anyone listened.
    if (GameManagerData::EndReason != MatchEndReasons::None) HandleGameEnd(nullptr);
  });
}

// Whoever lost, or a draw: the engines stop at once, the final position stays a moment, then
// the old match is cleared. The new one is set up only after the old controller is gone, whose
// destruction empties the match's events.
void BackgroundGameLoader::HandleGameEnd(Player*) {
  if (betweenMatches_) return;
  betweenMatches_ = true;
  for (Player* p : FindObjectsOfType<Player>(true)) Destroy(p->gameObject());
  StartSequence(NextMatch());
}

Sequence BackgroundGameLoader::NextMatch() {
  co_await Wait(pause);
  CleanScreen();
  co_await NextFrame();
  // A search of the old match must not run into the next match's start of the library.
  while (StockFishAIController::RunningSearches() > 0) co_await NextFrame();
  PrepareBackgroundGame();
}

void BackgroundGameLoader::CountPly(BoardPosition, BoardPosition, SpecialMoves, int) {
  if (betweenMatches_ || !_actualGameManager) return;
  lastPlyAt_ = Time::SinceStart();
  if (++plies_ >= MaxPlies) GameManager::EndMatch(nullptr, MatchEndReasons::RoundLimit);
}

void BackgroundGameLoader::Promote(Pawn* pawn) {
  LogAndPassOn("BackgroundGameLoader.Promote", [&] {
    Player* owner = pawn ? pawn->GetOwner() : nullptr;
    if (owner && !owner->IsHuman()) pawn->PromotePawn(PieceTypes::Queen);
  });
}

void BackgroundGameLoader::Update() {
  if (betweenMatches_ || !_actualGameManager || Time::SinceStart() - lastPlyAt_ < stallSeconds) return;
  if (StockFishAIController::RunningSearches() > 0) return;  // still thinking
  Log::Warning("background match: nobody moved for {} s after ply {}; the next match starts", stallSeconds, plies_);
  GameManager::EndMatch(nullptr, MatchEndReasons::RoundLimit);
  HandleGameEnd(nullptr);  // also when the match had ended already without telling anyone
}

}  // namespace rb
