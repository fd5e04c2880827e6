#include "scenes/play/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundeffectController.h"
#include "audio/StopAllOtherAudioSources.h"
#include "characters/Effects.h"
#include "characters/PawnKingRook.h"
#include "characters/TeamContent.h"
#include "common/AnimSynchronizer.h"
#include "common/SmallBehaviours.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "menus/IngameMenu.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/OverworldManager.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TeamColor.h"
#include "platform/ui/Widgets.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/StartpositionCollection.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/play/PlayBoard.h"
#include "scenes/Scenes.h"
#include "settings/PlayerOptions.h"
#include "settings/UIData.h"

namespace rb {

PlaySetup& PlaySetup::Current() {
  static PlaySetup setup;
  return setup;
}

bool PlayLayoutStacked(int width, int height) { return height > 0 && static_cast<float>(width) / height < 1.25f; }

std::string CheckPlaySetup(const PlaySetup& setup) {
  auto known = [] {
    std::string names;
    for (const teams::TeamInfo& t : teams::ListTeams()) names += (names.empty() ? "\"" : ", \"") + t.teamName + "\"";
    return names.empty() ? std::string("none (the content folder has no teams)") : names;
  };
  for (const std::string* team : {&setup.team1, &setup.team2})
    if (!teams::FindTeam(*team)) return fmt::format("there is no team \"{}\"; the teams are {}", *team, known());
  if (!setup.fen.empty()) {
    auto pieces = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(setup.fen);
    int whiteKings = 0, blackKings = 0;
    if (pieces)
      for (const PieceModelPtr& p : pieces->GetStartPositionsAsPieceModels())
        if (p && p->PieceType() == PieceTypes::King) ++(p->PieceColor() == PlayerColors::WhitePlayer ? whiteKings : blackKings);
    if (whiteKings != 1 || blackKings != 1)
      return fmt::format("\"{}\" is no position to play from (a FEN with one king of each colour)", setup.fen);
    // The match controller lets White begin every two-player match, whatever the FEN says.
    if (FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(setup.fen) != PlayerColors::WhitePlayer)
      return fmt::format("\"{}\" has Black to move, but a two-player match starts with White: give a position with \"w\"",
                         setup.fen);
  }
  if (setup.maxRounds < 0) return "the round limit cannot be negative";
  return "";
}

namespace {

constexpr Vec2 kPlateSize{256, 124};

std::string Tr(std::string_view key) { return Localization::Translate(key); }

// A picture of a character in its side's colours, for the interface (which has no materials).
std::shared_ptr<Sprite> InSideColours(const std::shared_ptr<Sprite>& sprite, const MaterialPtr& material) {
  if (!sprite || !sprite->texture || !material) return sprite;
  auto team = material->Team();
  if (!team) return sprite;
  Color main = team->main, hi = team->highlight;
  auto texture = sprite->texture->Derived(teamcolor::Key(main, hi), [&](Texture& t) { teamcolor::Recolour(t, main, hi); });
  return Sprite::FromRegion(texture, sprite->region, sprite->pixelsPerUnit, sprite->pivot);
}

MaterialPtr MaterialFor(const Player* player) {
  if (!player || !player->ChoosenTeam) return nullptr;
  return player->PlayerNumber() == 1 ? player->ChoosenTeam->LightMaterial : player->ChoosenTeam->DarkMaterial;
}

Color SideColour(const Player* player) {
  MaterialPtr m = MaterialFor(player);
  auto team = m ? m->Team() : std::nullopt;
  return team ? Color{team->main.r, team->main.g, team->main.b, 1} : ui::kGold;
}

Player* OtherPlayer(GameManager* gm, const Player* player) {
  if (!gm) return nullptr;
  return player == gm->Player1() ? gm->Player2() : gm->Player1();
}

void Anchor(RectTransform* r, Vec2 anchor, Vec2 pivot, Vec2 position) {
  r->SetAnchors(anchor, anchor);
  r->pivot = pivot;
  r->anchoredPosition = position;
}

// ---------------------------------------------------------------- behaviours of the scene

// Starts the match once every component of the scene has started.
class PlayDirector : public Behaviour {
 public:
  Ref<GameManager> gm;
  std::unique_ptr<Puzzle> record;  // the match's record; lives as long as the scene

 protected:
  void Start() override { StartSequence(Begin()); }

 private:
  Sequence Begin() {
    co_await NextFrame();
    if (gm) LogAndContinue("PlayScene: starting the match", [&] { gm->InitGameManager(); });
  }
};

// Keeps the board and the plates in view at any window size, and the landscape behind all.
class BoardFraming : public Behaviour {
 public:
  Ref<Camera> camera;
  Ref<Transform> background;
  Vec2 backgroundSize{13, 9.7f};  // world size of the landscape at scale 1

 protected:
  void Start() override { Frame(); }
  void LateUpdate() override { Frame(); }

 private:
  void Frame() {
    if (!camera) return;
    int w = Screen::Width(), h = Screen::Height();
    float aspect = h > 0 ? static_cast<float>(w) / h : 16.0f / 9.0f;
    // Wide: the plates stand beside the board; narrow: above and below it.
    float size = PlayLayoutStacked(w, h) ? std::max(6.5f, 4.9f / aspect) : std::max(5.0f, 8.8f / aspect);
    camera->SetOrthographicSize(size);
    if (background) {
      float scale = std::max(2 * size * aspect / backgroundSize.x, 2 * size / backgroundSize.y) * 1.02f;
      background->SetLocalScale({scale, scale, 1});
    }
  }
};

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
        p.portrait->SetSprite(InSideColours(team->Portraits.at(PieceTypes::King), MaterialFor(player)));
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

  void Layout() {
    bool stacked = PlayLayoutStacked(Screen::Width(), Screen::Height());
    bool classic = PlayerOptions::BoardOrientation() == "Classic";
    for (int i = 0; i < 2; ++i) {
      RectTransform* r = plates[i].rect.get();
      Player* player = PlayerOf(i);
      if (!r || !player) continue;
      if (classic) {
        // Player 1's side is at the bottom of the board.
        bool bottom = i == 0;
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

// Shows the counter after the round limit has counted the round (both listen to the end of a
// round; the limit subscribes at every match start, after the counter did).
class RoundCounterFollower : public Behaviour {
 public:
  Ref<RoundCounterDisplay> display;

 protected:
  void LateUpdate() override {
    int remaining = MaxRounds::RemainingRounds(), total = PlayerOptions::MaxRounds();
    if (!display || (remaining == _remaining && total == _total)) return;
    _remaining = remaining;
    _total = total;
    display->ChangeText();
  }

 private:
  int _remaining = -1, _total = -1;
};

// The promotion choice shows the promoting side's own characters.
class PromotionPortraits : public Behaviour {
 public:
  Ref<Image> pictures[4];  // Queen, Rook, Bishop, Knight
  Ref<Text> title;

 protected:
  void Start() override { Pawn::PawnPromotion.Add(this, &PromotionPortraits::Show); }
  void OnDestroy() override { Pawn::PawnPromotion.Remove(this, &PromotionPortraits::Show); }

 private:
  void Show(Pawn* pawn) {
    Player* owner = pawn ? pawn->GetOwner() : nullptr;
    PieceCollection* team = owner ? owner->ChoosenTeam.get() : nullptr;
    if (!team) return;
    const PieceTypes kinds[] = {PieceTypes::Queen, PieceTypes::Rook, PieceTypes::Bishop, PieceTypes::Knight};
    for (int i = 0; i < 4; ++i)
      if (pictures[i] && team->Portraits.count(kinds[i]))
        pictures[i]->SetSprite(InSideColours(team->Portraits.at(kinds[i]), MaterialFor(owner)));
    if (title) title->text = Localization::Translate("PromotionTitle", owner->PlayerName());
  }
};

// The line under the game-over text: who won, with which team.
class GameOverSummary : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<Text> winner;

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &GameOverSummary::Show); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &GameOverSummary::Show); }

 private:
  void Show(Player* loser) {
    Player* won = OtherPlayer(gm.get(), loser);
    if (!winner || !won) return;
    winner->text = Localization::Translate("MatchWinner", won->PlayerName(),
                                           won->ChoosenTeam ? won->ChoosenTeam->TeamName : std::string());
    MaterialPtr m = MaterialFor(won);
    auto team = m ? m->Team() : std::nullopt;
    winner->color = team ? Color{team->highlight.r, team->highlight.g, team->highlight.b, 1} : ui::kParchment;
  }
};

// Puts the win effects where the winner's king stands, and keeps them with it.
class WinnerSpotlight : public Behaviour {
 public:
  Ref<Transform> effects;
  Ref<FollowObject> follow;

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &WinnerSpotlight::Aim); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &WinnerSpotlight::Aim); }

 private:
  void Aim(Player* loser) {
    if (!effects) return;
    for (King* king : FindObjectsOfType<King>())
      if (king->GetOwner() && king->GetOwner() != loser) {
        Vec3 p = king->transform()->Position();
        effects->SetPosition({p.x, p.y, 0});
        if (follow) follow->_followThis = king->transform();
        return;
      }
  }
};

// The match buttons: surrender only while the side to move could tap (not while a move plays:
// that move might still end the match a second time), no second restart while one is under
// way (two would build two boards), and nothing of an interrupted scene left behind.
class MatchControls : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<IngameMenu> menu;
  Ref<TradePieceMenu> promotion;
  Ref<Button> surrender, restart, playAgain;

  void Retry() {
    if (_retrying || !gm) return;
    gm->RetryGame();
  }
  void GiveUp() {
    if (!CanSurrender() || !menu) return;
    menu->Surrender();
  }
  bool CanSurrender() const {
    if (_retrying || GameManagerData::GameIsPaused || !GameManager::ActivePlayer() || !gm || !gm->GetBoard()) return false;
    for (Tile* t : gm->GetBoard()->Tiles())
      if (t->IsClickable) return true;
    return false;
  }
  bool Retrying() const { return _retrying; }

 protected:
  void Start() override {
    GameManager::RetryStarted.Add(this, &MatchControls::RetryStarted);
    GameManager::RetryEnded.Add(this, &MatchControls::RetryEnded);
    GameManager::GameCleared.Add(this, &MatchControls::SweepEffects);
  }
  void OnDestroy() override {
    GameManager::RetryStarted.Remove(this, &MatchControls::RetryStarted);
    GameManager::RetryEnded.Remove(this, &MatchControls::RetryEnded);
    GameManager::GameCleared.Remove(this, &MatchControls::SweepEffects);
  }
  void LateUpdate() override {
    if (surrender) surrender->SetInteractable(CanSurrender());
    if (restart) restart->SetInteractable(!_retrying);
    if (playAgain) playAgain->SetInteractable(!_retrying);
  }

 private:
  void RetryStarted() {
    _retrying = true;
    if (promotion) promotion->CloseMenu();  // its pawn goes with the old board
  }
  void RetryEnded() { _retrying = false; }
  // A spell or an arrow stands on its own, not under the board: one whose caster went with the
  // cleared board would stay for good.
  void SweepEffects() {
    for (Spell* spell : FindObjectsOfType<Spell>(true)) Destroy(spell->gameObject());
    for (ShootArrow* arrow : FindObjectsOfType<ShootArrow>(true)) Destroy(arrow->gameObject());
  }
  bool _retrying = false;
};

// ---------------------------------------------------------------- building

std::shared_ptr<UIData> TransitionSound() {
  static std::shared_ptr<UIData> data = [] {
    auto d = std::make_shared<UIData>();
    d->SoundEffect = SoundLibrary::Get().Load("../sounds/expand.wav");
    return d;
  }();
  return data;
}

struct MenuPanel {
  RectTransform* host = nullptr;   // where the panel hangs
  GameObject* animated = nullptr;  // the controller, animator and group
  MenuController* controller = nullptr;
  Transform* content = nullptr;    // the framed panel with everything in it
};

// host → animated (MenuController, slides and fades) → content (shown and hidden).
MenuPanel MakeMenuPanel(Transform* canvas, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 position,
                        const std::string& frame) {
  MenuPanel p;
  p.host = ui::MakeElement(canvas, name + " host", size, position, anchor);
  p.host->pivot = pivot;
  RectTransform* animated = ui::MakeElement(p.host->transform(), name, {0, 0}, {0, 0});
  animated->Stretch();
  p.animated = animated->gameObject();
  p.animated->AddComponent<CanvasGroup>();
  p.animated->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Panel")); });
  p.animated->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  p.animated->AddComponent<SoundeffectController>([](SoundeffectController& s) { s.uiData = TransitionSound(); });
  Image* content = ui::MakePanel(animated->transform(), name + " panel", {0, 0}, {0, 0}, frame);
  content->GetComponent<RectTransform>()->Stretch();
  p.content = content->transform();
  p.controller = p.animated->AddComponent<MenuController>([&](MenuController& m) {
    m._holder = content->gameObject();
    m._startsActive = false;
  });
  return p;
}

PlateParts MakePlate(Transform* canvas, const std::string& name) {
  PlateParts parts;
  Image* panel = ui::MakePanel(canvas, name, kPlateSize, {0, 0}, "ui.panel.translucent");
  parts.rect = panel->GetComponent<RectTransform>();
  parts.group = panel->gameObject()->AddComponent<CanvasGroup>();
  Transform* p = panel->transform();
  parts.bar = ui::MakeColorRect(p, "Side colour", ui::kGold, {6, kPlateSize.y - 18}, {10, 0}, {0, 0.5f});
  parts.bar->raycastTarget = false;
  parts.portrait = ui::MakeImage(p, "Portrait", nullptr, {84, 84}, {62, 2}, {0, 0.5f});
  parts.name = ui::MakeText(p, "Name", "", 22, {150, 30}, {175, -28}, TextAnchor::MiddleLeft, {0, 1});
  parts.name->font = "ui.bold";
  parts.name->color = ui::kGold;
  parts.team = ui::MakeText(p, "Team", "", 16, {150, 24}, {175, -56}, TextAnchor::MiddleLeft, {0, 1});
  parts.toMove = ui::MakeText(p, "To move", Tr("ToMove"), 17, {150, 26}, {175, 24}, TextAnchor::MiddleLeft, {0, 0});
  parts.toMove->font = "ui.bold";
  parts.toMove->color = {0.55f, 1.0f, 0.55f, 1};
  return parts;
}

GameObject* MakeBrazier(Transform* parent, const std::string& name, Vec3 at) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({1.25f, 1.25f, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName("Characters");
    r.SetSortingOrder(100 - static_cast<int>(at.y * 10));
  });
  go->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Brazier")); });
  go->AddComponent<Light2D>([](Light2D& l) { l.SetColor({1.0f, 0.7f, 0.4f}); });
  go->AddComponent<FireScript>([](FireScript& f) {
    f.Intensitiy = 1.1f;
    f.IntensitiyModificato = 0.25f;
    f.InnerRadius = 0.6f;
    f.InnerRadiusModificator = 0.15f;
    f.OuterRadius = 4.2f;
    f.OuterRadiusModificato = 0.5f;
    f.Speed = 1.6f;
    f.ChangeRate = 0.15f;
  });
  return go;
}

GameObject* MakeTwinkle(Transform* parent, Vec3 local, float scale) {
  GameObject* go = GameObject::Create("Twinkle", parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalScale({scale, scale, 1});
  go->AddComponent<SpriteRenderer>([](SpriteRenderer& r) { r.SetSortingLayerName("Effects"); });
  go->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Twinkle")); });
  return go;
}

}  // namespace

void BuildPlayScene() {
  // --- content ---
  PlaySetup& setup = PlaySetup::Current();
  if (std::string problem = CheckPlaySetup(setup); !problem.empty()) throw std::runtime_error(problem);
  PieceCollection* team1 = teams::FindTeam(setup.team1);
  PieceCollection* team2 = teams::FindTeam(setup.team2);
  teams::EnsureArt();
  ArtLibrary& art = ArtLibrary::Get();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");
  std::vector<MenueState*> states = MenueState::LoadStates("Menus/States");
  MenueState* initialState = nullptr;
  for (MenueState* s : states)
    if (s->Name() == "MainMenuState") initialState = s;

  GameObject* root = GameObject::Create("PlayScene");
  root->AddComponent<StopAllOtherAudioSources>();

  // --- the record and the players' choices ---
  auto record = std::make_unique<Puzzle>();
  record->Identifier = "PlayScene";
  record->FEN = setup.fen.empty() ? kStandardStartFen : setup.fen;
  record->IsPuzzle = false;
  record->PiecesP1 = team1;
  record->PiecesP2 = team2;
  record->PiecesP1Name = team1->AssetName();
  record->PiecesP2Name = team2->AssetName();
  PlayerOptions::SetChosenGameMode(GameModes::LocalMultiplayer);
  PlayerOptions::SetChosenPuzzle(record.get());
  PlayerOptions::SetChosenTeamP1(team1);
  PlayerOptions::SetChosenTeamP2(team2);
  PlayerOptions::SetMaxRounds(setup.maxRounds);
  PlayerOptions::SetPlayerWinsAfterRoundsEnd(false);
  if (!setup.name1.empty()) PlayerOptions::SetNameP1(setup.name1);
  if (!setup.name2.empty()) PlayerOptions::SetNameP2(setup.name2);

  // --- camera, landscape, light ---
  GameObject* camObj = GameObject::Create("Main Camera", root->transform());
  auto* camera = camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5);
    c.SetBackgroundColor({0.05f, 0.05f, 0.07f, 1});
  });
  GameObject* landscape = GameObject::Create("Landscape", root->transform());
  landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(art.Sprite("landscape.grassland"));
    r.SetColor({0.62f, 0.62f, 0.68f, 1});
    r.SetSortingLayerName("Background");
  });
  camObj->AddComponent<BoardFraming>([&](BoardFraming& f) {
    f.camera = camera;
    f.background = landscape->transform();
  });
  GameObject* ambient = GameObject::Create("Ambient light", root->transform());
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({0.9f, 0.9f, 1.0f});
    l.SetIntensity(0.88f);
  });
  MakeBrazier(root->transform(), "Brazier left", {-5.15f, 3.7f, 0});
  MakeBrazier(root->transform(), "Brazier right", {5.15f, 3.7f, 0});

  // Every character's idle restarts in step with this clock when it stops.
  GameObject* clock = GameObject::Create("Idle clock", root->transform());
  auto* clockAnim =
      clock->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.IdleClock")); });
  clock->AddComponent<AnimSynchronizer>([&](AnimSynchronizer& s) { s._idleAnim = clockAnim; });

  // --- the match ---
  GameObject* matchObj = GameObject::Create("GameManager", root->transform());
  auto* gm = matchObj->AddComponent<GameManager>([](GameManager& g) {
    g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
    g.BoardPrefab = PlayBoardTemplate();
  });
  matchObj->AddComponent<MaxRounds>();

  // --- win effects: twinkles, a golden light and a fanfare where the winner's king stands ---
  GameObject* effects = GameObject::Create("Win effects", root->transform());
  MakeTwinkle(effects->transform(), {0, 0.55f, 0}, 1.6f);
  MakeTwinkle(effects->transform(), {-0.55f, 0.05f, 0}, 1.0f);
  MakeTwinkle(effects->transform(), {0.6f, 0.2f, 0}, 1.2f);
  effects->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.85f, 0.45f});
    l.SetIntensity(1.4f);
    l.SetInnerRadius(0.4f);
    l.SetOuterRadius(2.6f);
  });
  effects->AddComponent<AudioSource>([](AudioSource& a) {
    a.SetClip(SoundLibrary::Get().Load("core/sounds/fanfare-short.wav"));
    a.SetVolume(PlayerOptions::SoundFXVolume());
  });
  auto* follow = effects->AddComponent<FollowObject>();
  effects->SetActive(false);
  GameObject* effectsHandler = GameObject::Create("Win effects handler", root->transform());
  // Both players are people here: the effects show at every end (see the report on the holder).
  effectsHandler->AddComponent<GameEndObjectHandler>([&](GameEndObjectHandler& h) {
    h.WinEffectHolder = effects;
    h._shownOnHumanWin = false;
  });
  effectsHandler->AddComponent<WinnerSpotlight>([&](WinnerSpotlight& w) {
    w.effects = effects->transform();
    w.follow = follow;
  });

  // --- the interface ---
  GameObject* canvas = ui::MakeCanvas("Match interface");
  Transform* c = canvas->transform();

  auto* plates = canvas->AddComponent<PlayerPlates>([&](PlayerPlates& p) { p.gm = gm; });
  plates->plates[0] = MakePlate(c, "Plate 1");
  plates->plates[1] = MakePlate(c, "Plate 2");

  // Round counter: shown only with a round limit.
  RectTransform* counter = ui::MakeElement(c, "Round counter", {176, 50}, {-18, -18}, {1, 1});
  counter->pivot = {1, 1};
  Image* counterBack = ui::MakePanel(counter->transform(), "Round counter backdrop", {176, 50}, {0, 0}, "ui.panel.translucent");
  Text* counterText = ui::MakeText(counter->transform(), "Round counter text", "", 22, {100, 40}, {20, 0},
                                   TextAnchor::MiddleCenter);
  counterText->font = "ui.bold";
  counterText->color = ui::kGold;
  Image* counterSymbol = ui::MakeImage(counter->transform(), "Round counter symbol", nullptr, {34, 34}, {-52, 0});
  auto* counterDisplay = counter->gameObject()->AddComponent<RoundCounterDisplay>([&](RoundCounterDisplay& d) {
    d._counterText = counterText;
    d._backgroundImage = counterBack->gameObject();
    d._winconditionImage = counterSymbol;
    d.WinSprite = art.Sprite("Team.round.win");
    d.LooseSprite = art.Sprite("Team.round.loose");
  });
  counter->gameObject()->AddComponent<RoundCounterFollower>([&](RoundCounterFollower& f) { f.display = counterDisplay; });
  plates->counter = counter;

  // In-game menu: surrender and restart.
  MenuPanel ingame = MakeMenuPanel(c, "In-game menu", {300, 62}, {1, 0}, {1, 0}, {-18, 18}, "ui.panel.translucent");
  Button* surrender = ui::MakeButton(ingame.content, "Surrender", Tr("Surrender"), {132, 38}, {-70, 0});
  Button* restart = ui::MakeButton(ingame.content, "Restart", Tr("Restart"), {132, 38}, {70, 0});

  // Promotion choice: exactly the four names the menu takes.
  MenuPanel promo = MakeMenuPanel(c, "Promotion", {600, 270}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel");
  auto* trade = promo.animated->AddComponent<TradePieceMenu>();
  Text* promoTitle = ui::MakeText(promo.content, "Promotion title", "", 20, {560, 40}, {0, -32},
                                  TextAnchor::MiddleCenter, {0.5f, 1});
  promoTitle->color = ui::kGold;
  auto* portraits = promo.animated->AddComponent<PromotionPortraits>([&](PromotionPortraits& p) { p.title = promoTitle; });
  const char* choices[] = {"Queen", "Rook", "Bishop", "Knight"};
  for (int i = 0; i < 4; ++i) {
    std::string kind = choices[i];
    Button* b = ui::MakeButton(promo.content, kind, Tr(kind), {124, 170}, {-201.0f + 134.0f * i, -22});
    if (auto* label = b->transform()->Find("Label")) {
      auto* lr = label->gameObject()->GetComponent<RectTransform>();
      lr->SetAnchors({0, 0}, {1, 0});
      lr->pivot = {0.5f, 0};
      lr->sizeDelta = {-8, 34};
      lr->anchoredPosition = {0, 8};
      label->gameObject()->GetComponent<Text>()->fontSize = 18;
    }
    portraits->pictures[i] = ui::MakeImage(b->transform(), "Picture", nullptr, {100, 100}, {0, 18});
    b->OnClick.Add(trade, [trade, kind] { trade->TradePiece(kind); });
  }

  // Game-over screen.
  // See-through, so the final position stays readable behind it.
  MenuPanel over = MakeMenuPanel(c, "Game over", {560, 216}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, "ui.panel.translucent");
  ui::MakeImage(over.content, "Laurel", art.Sprite("star.laurel"), {56, 56}, {0, -36}, {0.5f, 1});
  Text* overText = ui::MakeText(over.content, "Game over text", "", 28, {530, 40}, {0, -86}, TextAnchor::MiddleCenter,
                                {0.5f, 1});
  overText->font = "title";
  overText->color = ui::kGold;
  Text* winnerText = ui::MakeText(over.content, "Winner", "", 19, {530, 28}, {0, -122}, TextAnchor::MiddleCenter, {0.5f, 1});
  Button* playAgain = ui::MakeButton(over.content, "Play again", Tr("PlayAgain"), {210, 44}, {0, 34}, "ui.button.large",
                                     {0.5f, 0});
  over.animated->AddComponent<GameOverSummary>([&](GameOverSummary& s) {
    s.gm = gm;
    s.winner = winnerText;
  });

  // The menu state machine and the in-game menu (on one object).
  GameObject* menusObj = GameObject::Create("Menus", root->transform());
  menusObj->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
    h.InGameMenu = ingame.controller;
    h.GameOverMenu = over.controller;
    h.TradePieceMenu = promo.controller;
    h._initialState = initialState;
  });
  auto* ingameMenu = menusObj->AddComponent<IngameMenu>([&](IngameMenu& m) { m.GameOverText = overText; });

  auto* controls = canvas->AddComponent<MatchControls>([&](MatchControls& m) {
    m.gm = gm;
    m.menu = ingameMenu;
    m.promotion = trade;
    m.surrender = surrender;
    m.restart = restart;
    m.playAgain = playAgain;
  });
  surrender->OnClick.Add(controls, &MatchControls::GiveUp);
  restart->OnClick.Add(controls, &MatchControls::Retry);
  playAgain->OnClick.Add(controls, &MatchControls::Retry);

  // The fade over everything: in at the opening, out and in around a restart.
  Image* fade = ui::MakeColorRect(c, "Fade", Color::Black(), {0, 0}, {0, 0});
  fade->GetComponent<RectTransform>()->Stretch();
  fade->raycastTarget = false;
  auto* fadeAnim =
      fade->gameObject()->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Fade")); });
  fade->gameObject()->AddComponent<RetryFadeHandler>([&](RetryFadeHandler& r) { r._anim = fadeAnim; });

  root->AddComponent<PlayDirector>([&](PlayDirector& d) {
    d.gm = gm;
    d.record = std::move(record);
  });
}

}  // namespace rb
