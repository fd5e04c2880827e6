// "PlayScene": the content it reads, the record it plays, and the order of its parts.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/StopAllOtherAudioSources.h"
#include "characters/SceneSpeed.h"
#include "characters/TeamContent.h"
#include "engine/OpponentNames.h"
#include "engine/StockFishAIController.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Player.h"
#include "menus/MenueState.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/Scenes.h"
#include "scenes/play/PlayBoard.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayDirector.h"
#include "scenes/play/PlayScene.h"
#include "settings/PlayerOptions.h"
#include "settings/display/TeamColors.h"

namespace rb {

namespace play {

GameManager* BuildMatch(GameObject& root) {
  GameObject* matchObj = GameObject::Create("GameManager", root.transform());
  auto* gm = matchObj->AddComponent<GameManager>([](GameManager& g) {
    g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
    g.AIController = Template("Computer", [](GameObject& go) { go.AddComponent<StockFishAIController>(); });
    g.BoardPrefab = PlayBoardTemplate();
  });
  matchObj->AddComponent<MaxRounds>();
  // A tap or Space while a move plays skips to its end.
  matchObj->AddComponent<MoveSceneSkipper>();
  return gm;
}

namespace {

// The modes this scene plays; a puzzle needs the overworld, so anything else is a match for two.
GameModes PlayedMode() {
  GameModes mode = PlayerOptions::ChosenGameMode();
  if (mode == GameModes::SinglePlayer || mode == GameModes::Simulation || mode == GameModes::LocalMultiplayer) return mode;
  Log::Info("PlayScene plays no puzzles (they are played on the overworld): a match for two players instead");
  return GameModes::LocalMultiplayer;
}

// The record of a match with the chosen position and teams, and the players' choices for it.
std::unique_ptr<Puzzle> MakeRecord(const PlaySetup& setup, PieceCollection* team1, PieceCollection* team2) {
  auto record = std::make_unique<Puzzle>();
  record->Identifier = "PlayScene";
  record->FEN = setup.fen.empty() ? kStandardStartFen : setup.fen;
  record->IsPuzzle = false;
  record->PiecesP1 = team1;
  record->PiecesP2 = team2;
  record->PiecesP1Name = team1->AssetName();
  record->PiecesP2Name = team2->AssetName();
  PlayerOptions::SetChosenGameMode(PlayedMode());
  PlayerOptions::SetChosenPuzzle(record.get());
  PlayerOptions::SetChosenTeamP1(team1);
  PlayerOptions::SetChosenTeamP2(team2);
  PlayerOptions::SetMaxRounds(setup.maxRounds);
  PlayerOptions::SetPlayerWinsAfterRoundsEnd(false);
  if (!setup.name1.empty()) PlayerOptions::SetNameP1(setup.name1);
  if (!setup.name2.empty()) PlayerOptions::SetNameP2(setup.name2);
  // The computer goes by the name of its level.
  else if (PlayerOptions::ChosenGameMode() != GameModes::LocalMultiplayer)
    PlayerOptions::SetNameP2(std::string(OpponentNames::NameAt(PlayerOptions::Difficulty())));
  return record;
}

MenueState* LoadMenuStates() {
  std::vector<MenueState*> states = MenueState::LoadStates("Menus/States");
  MenueState* initialState = nullptr;
  for (MenueState* s : states)
    if (s->Name() == "MainMenuState") initialState = s;
  return initialState;
}

}  // namespace

}  // namespace play

void BuildPlayScene() {
  using namespace play;
  PlaySetup& setup = PlaySetup::Current();
  if (std::string problem = CheckPlaySetup(setup, PlayedMode()); !problem.empty()) throw std::runtime_error(problem);
  PieceCollection* team1 = teams::FindTeam(setup.team1);
  PieceCollection* team2 = teams::FindTeam(setup.team2);
  // The colours each side chose in the options.
  TeamColorChoice::Apply(1, team1->LightMaterial);
  TeamColorChoice::Apply(2, team2->DarkMaterial);
  teams::EnsureArt();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");
  MenueState* initialState = LoadMenuStates();

  GameObject* root = GameObject::Create("PlayScene");
  root->AddComponent<StopAllOtherAudioSources>();
  std::unique_ptr<Puzzle> record = MakeRecord(setup, team1, team2);

  BuildStage(*root);
  GameManager* gm = BuildMatch(*root);
  BuildWinEffects(*root);
  GameObject* canvas = ui::MakeCanvas("Match interface");
  BuildPlates(*canvas->transform(), gm);
  BuildMenus(*root, *canvas->transform(), gm, initialState);

  root->AddComponent<PlayDirector>([&](PlayDirector& d) {
    d.gm = gm;
    d.record = std::move(record);
  });
}

}  // namespace rb
