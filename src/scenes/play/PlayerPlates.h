// The match scene's name plates.
#pragma once

#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "overworld/OverworldManager.h"
#include "platform/core/Core.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayLook.h"
#include "scenes/play/PlayScene.h"
#include "settings/PlayerOptions.h"

namespace rb::play {

struct PlateParts {
  Ref<RectTransform> rect;
  Ref<CanvasGroup> group;
  Ref<Image> portrait, bar;
  Ref<Text> name, team, toMove;
};

// The two name plates: who plays which team, on which side, and whose turn it is.
class PlayerPlates : public Behaviour {
 public:
  Ref<GameManager> gm;
  PlateParts plates[2];  // player 1, player 2
  Ref<RectTransform> counter;

 protected:
  void Start() override {
    OverworldManager::GameStarted.Add(this, &PlayerPlates::Refresh);
    GameManager::ActivePlayerSwitched.Add(this, &PlayerPlates::Highlight);
    GameManager::GameEnded.Add(this, &PlayerPlates::Ended);
    Refresh();
  }
  void OnDestroy() override {
    OverworldManager::GameStarted.Remove(this, &PlayerPlates::Refresh);
    GameManager::ActivePlayerSwitched.Remove(this, &PlayerPlates::Highlight);
    GameManager::GameEnded.Remove(this, &PlayerPlates::Ended);
  }
  void LateUpdate() override { Layout(); }

 private:
  Player* PlayerOf(int i) const { return gm ? (i == 0 ? gm->Player1() : gm->Player2()) : nullptr; }

  void Refresh() {
    // The orientation the board was built with: a switch in the options waits for the next match,
    // and a watched match is always laid out side by side.
    _classic = PlayerOptions::BoardOrientation() == "Classic" && PlayerOptions::ChosenGameMode() != GameModes::Simulation;
    for (int i = 0; i < 2; ++i) {
      PlateParts& p = plates[i];
      Player* player = PlayerOf(i);
      if (!p.rect) continue;
      p.rect->gameObject()->SetActive(player != nullptr);
      if (!player) continue;
      PieceCollection* team = player->ChoosenTeam.get();
      if (p.name) p.name->text = player->PlayerName();
      if (p.team) p.team->text = team ? team->TeamName : std::string();
      if (p.bar) p.bar->color = SideColour(player);
      if (p.portrait && team && team->Portraits.count(PieceTypes::King))
        p.portrait->SetSprite(InSideColours(team->Portraits.at(PieceTypes::King), GameManager::SideMaterial(player)));
    }
    Highlight();
    Layout();
  }

  void Highlight() {
    _loser.reset();
    Player* active = GameManager::ActivePlayer();
    for (int i = 0; i < 2; ++i) Light(i, active && active == PlayerOf(i), true);
  }

  // After the end the winner's plate stays lit and nobody is to move.
  void Ended(Player* loser) {
    _loser = loser;
    for (int i = 0; i < 2; ++i) Light(i, PlayerOf(i) && PlayerOf(i) != loser, false);
  }

  void Light(int i, bool lit, bool toMove) {
    if (plates[i].group) plates[i].group->alpha = lit ? 1.0f : 0.62f;
    if (plates[i].toMove) plates[i].toMove->gameObject()->SetActive(lit && toMove);
  }
  Ref<Player> _loser;
  bool _classic = false;

  void Layout() {
    bool stacked = PlayLayoutStacked(Screen::Width(), Screen::Height());
    bool classic = _classic;
    for (int i = 0; i < 2; ++i) {
      RectTransform* r = plates[i].rect.get();
      Player* player = PlayerOf(i);
      if (!r || !player) continue;
      if (classic) {
        // The player's side is at the bottom of the board.
        Board* board = gm->GetBoard();
        Player* below = board ? board->ClassicBottomPlayer() : PlayerOf(0);
        bool bottom = player == below;
        if (bottom) Anchor(r, {0, 0}, {0, 0}, {18, 18});
        else Anchor(r, {0, 1}, {0, 1}, {18, -18});
      } else {
        // White's side is on the left.
        bool left = player->PlayerColor == PlayerColors::WhitePlayer;
        if (stacked) Anchor(r, {left ? 0.0f : 1.0f, 1}, {left ? 0.0f : 1.0f, 1}, {left ? 18.0f : -18.0f, -18});
        else Anchor(r, {left ? 0.0f : 1.0f, 0.5f}, {left ? 0.0f : 1.0f, 0.5f}, {left ? 18.0f : -18.0f, 0});
      }
    }
    if (RectTransform* c = counter.get()) {
      if (!classic && stacked) Anchor(c, {0, 0}, {0, 0}, {18, 18});
      else Anchor(c, {1, 1}, {1, 1}, {-18, -18});
    }
  }
};

}  // namespace rb::play
