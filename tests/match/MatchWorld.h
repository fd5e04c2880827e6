// A match scene for tests: a controller, a board with 64 tiles and two teams of plain
// characters (no art), driven on the deterministic clock with scripted taps.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/PieceSoundManager.h"
#include "characters/ChessPiece.h"
#include "characters/Effects.h"
#include "characters/SceneSpeed.h"
#include "characters/PawnKingRook.h"
#include "characters/Pieces.h"
#include "match/Board.h"
#include "match/EngineOpponent.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "menus/MenuStateHandler.h"
#include "menus/TradePieceMenu.h"
#include "overworld/OverworldManager.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/SpriteRenderer.h"
#include "positions/catalogue/Puzzle.h"
#include "rules/BoardModel.h"
#include "rules/CoordinateNotation.h"
#include "settings/PlayerOptions.h"

namespace rb::testing {

// Sets up a playable match from code and lets a test act on it as a person would. Start puts the
// record, the teams and the mode into the static options, creates the GameManager, runs the test's
// extraSetUp, lets the journal subscribe and then starts the match. Taps go straight to the tiles,
// the FrameDriver moves the game time on in fixed steps, and FinishTurn watches the journal to see
// when a turn is over. The options and events are process-wide, so SetUp resets them before each
// test.
inline constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "e2" → (1, 4)
inline BoardPosition Sq(const char* name) { return ParseSquare(name).value(); }

// Everything a test wants to know about what happened, with the game time it happened at.
struct MatchJournal : Trackable {
  // The arguments of MoveWasDone in their order, with the game time added.
  struct MoveReport {
    BoardPosition from, to;
    SpecialMoves special;
    int extra;
    double at;
  };
  std::vector<MoveReport> moves;
  std::vector<double> rounds;
  // The player is the one GameEnded was raised with: after a mate, a stalemate or a surrender that
  // is the loser.
  std::vector<std::pair<Player*, double>> ended;
  std::vector<Pawn*> promotionRequests;

  // Start calls this before InitGameManager, so whatever the set-up raises is recorded as well.
  void Listen() {
    GameManager::MoveWasDone.Add(this, [this](BoardPosition f, BoardPosition t, SpecialMoves s, int e) {
      moves.push_back({f, t, s, e, Time::SinceStart()});
    });
    GameManager::RoundSwitched.Add(this, [this] { rounds.push_back(Time::SinceStart()); });
    GameManager::GameEnded.Add(this, [this](Player* p) { ended.emplace_back(p, Time::SinceStart()); });
    Pawn::PawnPromotion.Add(this, [this](Pawn* p) { promotionRequests.push_back(p); });
  }
};

// The process-wide state of matches back to that of a fresh start; every match test begins here.
inline void ResetMatchState() {
  // Statics outlive a test when several run in one process. Without this, options and listeners of
  // one test would reach into the next.
  Preferences::DeleteAll();
  PlayerOptions::ResetForNewProcess();
  GameManager::ResetForNewProcess();
  MenuStateHandler::ResetForNewProcess();
  OverworldManager::GameStarted.Clear();
  Pawn::PawnPromotion.Clear();
  MaxRounds::SetRemainingRounds(0);
  SceneSpeed::Reset();
}

// Questions about the board of the running match.
struct BoardQueries {
  // Null until Start has run. The queries below go through it unchecked, so they can be used only
  // after that.
  GameManager* gm = nullptr;

  Board* board() const { return gm->GetBoard(); }
  Tile* TileAt(BoardPosition p) const {
    // Searches by the number a tile carries rather than by its index, so it does not depend on the
    // order of the list. With no match the result is null, which CharacterAt, WorldOf and Tap do
    // not check for.
    for (Tile* t : board()->Tiles())
      if (t->NumberOnBoard == p) return t;
    return nullptr;
  }
  Tile* TileAt(const char* square) const { return TileAt(Sq(square)); }
  ChessPiece* CharacterAt(const char* square) const { return AsChessPiece(TileAt(square)->Piece.get()); }
  // Asks the rules model, while CharacterAt asks the scene. A test that compares the two sees
  // whether they agree after a move.
  PieceModelPtr ModelAt(const char* square) const { return board()->MyBoardModel()->Tile(Sq(square)).Piece(); }
  Vec3 WorldOf(const char* square) const { return TileAt(square)->transform()->Position(); }
  // Found by colour, because player 1 can be Black, as with a FEN that has Black to move.
  Player* White() const { return gm->Player1()->PlayerColor == PlayerColors::WhitePlayer ? gm->Player1() : gm->Player2(); }
  Player* Black() const { return gm->Player1()->PlayerColor == PlayerColors::BlackPlayer ? gm->Player1() : gm->Player2(); }
};

class MatchWorld : public ::testing::Test, public BoardQueries {
 public:
  enum class KnightStyle { Spell, Melee };

  void SetUp() override { ResetMatchState(); }

  // Builds the scene and starts a match from `fen` in `mode`.
  void Start(const std::string& fen, GameModes mode = GameModes::LocalMultiplayer, KnightStyle knights = KnightStyle::Spell,
             const std::string& line = "") {
    record.Identifier = "test";
    record.FEN = fen;
    record.PossibleMovesString = line;
    teamA = MakeTeam("A", knights);
    teamB = MakeTeam("B", knights);
    // The options get pointers to members of this fixture, so record and the teams have to live as
    // long as the match. A test can change record later and set up again.
    PlayerOptions::SetChosenPuzzle(&record);
    PlayerOptions::SetChosenTeamP1(teamA.get());
    PlayerOptions::SetChosenTeamP2(teamB.get());
    PlayerOptions::SetChosenGameMode(mode);

    GameObject* controller = GameObject::Create("GameManager");
    // The prefabs are filled in here because InitGameManager builds the players and the board from
    // them.
    gm = controller->AddComponent<GameManager>([this](GameManager& g) {
      g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
      g.BoardPrefab = BoardTemplate();
    });
    // The order matters: gm already exists and can be changed by the test, and nothing has been
    // set up yet.
    extraSetUp();
    journal.Listen();
    gm->InitGameManager();
    driver.Step();  // characters start
  }

  static Template TileTemplate() {
    return Template("Tile", [](GameObject& go) {
      // Added before the tile, which takes it as its base renderer.
      auto* overlay = go.AddComponent<SpriteRenderer>();
      go.AddComponent<Tile>([overlay](Tile& t) { t.BaseTileRenderer = overlay; });
    });
  }
  static Template BoardTemplate() {
    return Template("Board", [](GameObject& go) { go.AddComponent<Board>([](Board& b) { b._tilePrefab = TileTemplate(); }); });
  }

  // Builds a character without art: renderer, sound source and sound manager first, then the piece
  // itself, so these are in place when Kind is added. extra sets what is special to one kind.
  template <class Kind>
  static Template CharacterTemplate(const std::string& name, std::function<void(Kind&)> extra = {}) {
    // Copies name and extra, because the template is used long after this call has returned.
    return Template(name, [name, extra](GameObject& go) {
      go.AddComponent<SpriteRenderer>();
      go.AddComponent<AudioSource>();
      go.AddComponent<PieceSoundManager>();
      go.AddComponent<Kind>([&](Kind& k) {
        // Calling an empty std::function throws, and the rook, queen and king pass none.
        if (extra) extra(k);
      });
    });
  }

  static std::unique_ptr<PieceCollection> MakeTeam(const std::string& name, KnightStyle knights) {
    auto team = std::make_unique<PieceCollection>();
    team->TeamName = name;
    Template marker("Marker", [](GameObject& go) { go.AddComponent<EnPassantPiece>(); });
    Template spell("Spell", [](GameObject& go) {
      go.AddComponent<AudioSource>();
      go.AddComponent<Animator>();
      go.AddComponent<Spell>();
    });
    Template arrow("Arrow", [](GameObject& go) {
      go.AddComponent<SpriteRenderer>();
      go.AddComponent<Animator>();
      go.AddComponent<ShootArrow>([](ShootArrow& a) { a.moveSpeed = 8; });
    });
    // The small templates are captured by copy, so they outlive MakeTeam.
    team->PawnPrefab = CharacterTemplate<Pawn>(name + " pawn", [marker](Pawn& p) { p.EnPassantObjectPrefab = marker; });
    team->RookPrefab = CharacterTemplate<Rook>(name + " rook");
    // Both kinds get the same spell template; they differ in the component that plays the capture.
    if (knights == KnightStyle::Spell)
      team->KnightPrefab = CharacterTemplate<Knight>(name + " knight", [spell](Knight& k) { k.Spell = spell; });
    else
      team->KnightPrefab = CharacterTemplate<Knight_Melee>(name + " knight", [spell](Knight_Melee& k) { k.Spell = spell; });
    team->BishopPrefab = CharacterTemplate<Bishop>(name + " bishop", [arrow](Bishop& b) { b.Arrow = arrow; });
    team->QueenPrefab = CharacterTemplate<Queen>(name + " queen");
    team->KingPrefab = CharacterTemplate<King>(name + " king");
    return team;
  }

  // Calls the tile directly and returns nothing: a tap that is ignored shows only in the tiles'
  // unchanged states.
  void Tap(const char* square) { TileAt(Sq(square))->ChangeState(); }
  // Select, mark, execute: the three taps of a move.
  void Play(const char* from, const char* to) {
    // No frame passes between the taps, so the move has just begun when Play returns. FinishTurn
    // has to follow to see it through.
    Tap(from);
    Tap(to);
    Tap(to);
  }
  // Runs until the turn ends (a new RoundSwitched) or the match ends; false on a timeout.
  bool FinishTurn(double maxSeconds = 10) {
    // The counts are taken at the call, so just what happens from now on counts as the end of the
    // turn. Call it right after Play.
    size_t rounds = journal.rounds.size();
    size_t ended = journal.ended.size();
    return driver.RunUntil([&] { return journal.rounds.size() > rounds || journal.ended.size() > ended; }, maxSeconds);
  }
  void PlayTurn(const char* from, const char* to) {
    Play(from, to);
    // A failed ASSERT leaves PlayTurn but not the test that called it; the following lines of that
    // test still run.
    ASSERT_TRUE(FinishTurn()) << "the move " << from << to << " never ended its turn";
  }

  // Waits until the characters' own sequences have run out (victims removed).
  void Settle(double seconds = 2.0) { driver.RunFor(seconds); }

  // Does nothing by default, so Start can call it without a check. It runs inside Start, so a
  // test's lambda may capture its locals by reference.
  std::function<void()> extraSetUp = [] {};
  // One step is 1/60 s of game time: RunFor(3.0) is about 180 frames, however fast the test itself
  // runs.
  FrameDriver driver{1.0 / 60.0};
  Puzzle record;
  std::unique_ptr<PieceCollection> teamA, teamB;
  MatchJournal journal;
};

}  // namespace rb::testing
