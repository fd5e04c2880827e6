// Whole matches: turns, the end by mate, stalemate, round limit and surrender, retry, and the
// tiles' tap states.
#include <gtest/gtest.h>

#include "match/MatchWorld.h"
#include "menus/IngameMenu.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Graphic.h"

namespace rb::testing {
namespace {

using MatchFlow = MatchWorld;

// Plays whole matches through the same taps a person makes and checks the tiles, the rules model
// and the reported end. Start builds the scene and runs extraSetUp before the match is set up, so
// a component that has to hear the match start is created there. After that, Tap, Play and
// PlayTurn act on the board, the stepped clock moves time on, and the journal holds the moves,
// turns and ends that were raised. Some results sit in statics such as GameManagerData, which a
// test may also set directly to pause or cover the board.
TEST_F(MatchFlow, SetUpBuildsPlayersBoardAndCharactersFromTheRecord) {
  PlayerOptions::SetNameP1("Ada");
  PlayerOptions::SetNameP2("Bo");
  Start(kStartFen);
  EXPECT_EQ(board()->Tiles().size(), 64u);
  // Rank and file count from 0, so e2 is rank 1, file 4: tile 12 of a list laid out rank by rank
  // from a1.
  EXPECT_EQ(board()->Tiles()[8 * 1 + 4]->NumberOnBoard, Sq("e2")) << "index = 8 * rank + file";
  EXPECT_EQ(FindObjectsOfType<ChessPiece>().size(), 32u);
  EXPECT_TRUE(IsExactly<King>(CharacterAt("e1")));
  EXPECT_TRUE(IsExactly<Knight>(CharacterAt("g8")));
  EXPECT_EQ(CharacterAt("e1")->GetOwner(), gm->Player1());
  EXPECT_EQ(gm->Player1()->PlayerName(), "Ada");
  EXPECT_EQ(gm->Player2()->PlayerNumber(), 2);
  EXPECT_EQ(GameManager::ActivePlayer(), gm->Player1());
  // Exactly the sixteen white pieces that can move: pawns and knights.
  int selectable = 0;
  for (Tile* t : board()->Tiles()) selectable += t->ActualState == TileStates::Selectable;
  // Eight pawns and two knights make ten. The rooks, bishops, queen and king are boxed in at the
  // start, and Black's pieces do not count while White is to move.
  EXPECT_EQ(selectable, 10);
  EXPECT_TRUE(CharacterAt("e7")->_Rendi()->FlipX()) << "black characters face left";
  EXPECT_FALSE(CharacterAt("e2")->_Rendi()->FlipX());
}

TEST_F(MatchFlow, BlackToMoveGivesPlayerOneBlackAndLetsItMoveFirst) {
  Start("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  // The side to move in the FEN decides the colour of player 1: "b" makes it Black, so White falls
  // to player 2.
  EXPECT_EQ(gm->Player1()->PlayerColor, PlayerColors::BlackPlayer);
  EXPECT_EQ(GameManager::ActivePlayer(), gm->Player2()) << "in a two-player match White moves first";
}

TEST_F(MatchFlow, TapsSelectMarkAndExecute) {
  Start(kStartFen);
  Tap("e2");
  EXPECT_EQ(TileAt(Sq("e2"))->ActualState, TileStates::Selected);
  EXPECT_EQ(TileAt(Sq("e3"))->ActualState, TileStates::Moveable);
  EXPECT_EQ(TileAt(Sq("e4"))->ActualState, TileStates::Moveable);
  // The first tap on a target just marks it. The move would need a second tap on the same tile,
  // which this test never gives.
  Tap("e4");
  EXPECT_EQ(TileAt(Sq("e4"))->ActualState, TileStates::MarkedToMove);
  Tap("e3");  // a different target moves the mark
  EXPECT_EQ(TileAt(Sq("e4"))->ActualState, TileStates::Moveable);
  EXPECT_EQ(TileAt(Sq("e3"))->ActualState, TileStates::MarkedToMove);
  EXPECT_TRUE(journal.moves.empty()) << "marking moves nothing";
  // Tapped while e2 is still selected and e3 marked: both are dropped without a separate
  // deselecting tap.
  Tap("d2");  // another piece switches the selection directly
  EXPECT_EQ(TileAt(Sq("d2"))->ActualState, TileStates::Selected);
  EXPECT_EQ(TileAt(Sq("e2"))->ActualState, TileStates::Selectable);
  Tap("d2");  // the selected piece again: deselect
  EXPECT_EQ(TileAt(Sq("d2"))->ActualState, TileStates::Selectable);
  // d3 was a target of the selected pawn, so deselecting has to clear the targets as well as the
  // pawn's own tile.
  EXPECT_EQ(TileAt(Sq("d3"))->ActualState, TileStates::Nothing);
  EXPECT_FALSE(CharacterAt("e7")->SelectCharacter()) << "not the owner's turn";
}

TEST_F(MatchFlow, TilesStayBlockedWhileAMoveIsPlayedAndTheTurnPasses) {
  Start(kStartFen);
  Play("e2", "e4");
  // Play steps no frame, so this looks at the board right after the third tap, with the move
  // started and its turn still open.
  for (Tile* t : board()->Tiles()) ASSERT_FALSE(t->IsClickable);
  ASSERT_TRUE(FinishTurn());
  for (Tile* t : board()->Tiles()) ASSERT_TRUE(t->IsClickable);
  EXPECT_EQ(GameManager::ActivePlayer(), Black());
  EXPECT_EQ(TileAt(Sq("e7"))->ActualState, TileStates::Selectable);
  EXPECT_EQ(TileAt(Sq("d2"))->ActualState, TileStates::Nothing);
  // The tile's character and the rules model are kept apart, so both are checked: the pawn must
  // have arrived on e4 in each.
  EXPECT_EQ(TileAt(Sq("e4"))->Piece.get(), CharacterAt("e4"));
  EXPECT_EQ(ModelAt("e4")->PieceType(), PieceTypes::Pawn);
}

TEST_F(MatchFlow, APausedBoardIgnoresEveryTap) {
  Start(kStartFen);
  // Set after Start, when the tiles already have their states. The three taps of Play must then
  // leave e2 Selectable, not Selected.
  GameManagerData::GameIsPaused = true;
  Play("e2", "e4");
  EXPECT_EQ(TileAt(Sq("e2"))->ActualState, TileStates::Selectable);
  EXPECT_TRUE(journal.moves.empty());
}

TEST_F(MatchFlow, CheckmateEndsTheMatchOnceWithTheMatedSide) {
  Start(kStartFen);
  PlayTurn("f2", "f3");
  PlayTurn("e7", "e5");
  PlayTurn("g2", "g4");
  // The shortest mate: f3 and g4 open the diagonal from h4 to the king on e1, and nothing can
  // block it or take the queen.
  PlayTurn("d8", "h4");
  ASSERT_EQ(journal.ended.size(), 1u);
  // GameEnded carries the side that lost, here the mated one, not the winner.
  EXPECT_EQ(journal.ended[0].first, White());
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Checkmate);
  // Two more seconds of game time, in which a second report of the same end would show up in the
  // journal.
  Settle();
  EXPECT_EQ(journal.ended.size(), 1u);
}

TEST_F(MatchFlow, AStalematedSideLoses) {
  Start("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1");
  // From f7 the queen covers g8, g7 and h7 but does not attack h8, so the black king is not in
  // check and has no move.
  PlayTurn("f1", "f7");
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, Black());
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Stalemate) << "stalemate loses, and says so";
}

TEST_F(MatchFlow, AssigningTheSameActivePlayerStillAnnouncesIt) {
  Start(kStartFen);
  int raised = 0;
  struct Counter : Trackable {
  } counter;
  // Subscribed after Start, so nothing raised by the set-up is counted. The single raise comes
  // from the assignment below, although the value does not change.
  GameManager::ActivePlayerSwitched.Add(&counter, [&] { ++raised; });
  GameManager::SetActivePlayer(GameManager::ActivePlayer());
  EXPECT_EQ(raised, 1);
}

struct RoundLimitCase {
  const char* name;
  // Counted in plies, not in pairs of moves: a limit of 2 is used up after one move of each side.
  int limit;
  bool playerWins;
  int lastPly;  // plies played before the end
  // Which side GameEnded must name. False means Black is reported as the loser, so White has won.
  bool whiteLoses;
};

class RoundLimit : public MatchFlow, public ::testing::WithParamInterface<RoundLimitCase> {};

TEST_P(RoundLimit, EndsTheMatchWhenTheRoundsAreUsedUp) {
  const RoundLimitCase& c = GetParam();
  record.RoundsWithoutMoves = c.limit;  // the record's own limit decides who wins
  PlayerOptions::SetMaxRounds(c.limit);
  PlayerOptions::SetPlayerWinsAfterRoundsEnd(c.playerWins);
  MaxRounds* rule = nullptr;
  // Start calls this once the GameManager exists but before InitGameManager, the last moment at
  // which the rule can still catch the match start.
  extraSetUp = [&] {
    rule = GameObject::Create("MaxRounds")->AddComponent<MaxRounds>();
    driver.Step();  // subscribes to the match start before the set-up
  };
  Start(kStartFen);
  // Read before the first ply, so the set-up itself must not use up a round.
  EXPECT_EQ(MaxRounds::RemainingRounds(), c.limit);
  // The moves up to the mate on h4. A case plays the first lastPly of them: 2 stops after e5 with
  // no mate, 4 goes through to it.
  const char* moves[][2] = {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}};
  for (int i = 0; i < c.lastPly; ++i) PlayTurn(moves[i][0], moves[i][1]);
  ASSERT_EQ(journal.ended.size(), 1u) << "reported exactly once";
  EXPECT_EQ(journal.ended[0].first, c.whiteLoses ? White() : Black());
  // Four plies reach the mate and the limit of 4 together, and the mate has to win. With two plies
  // there is no mate, so the limit is the reason.
  EXPECT_EQ(GameManagerData::EndReason, c.lastPly == 4 ? MatchEndReasons::Checkmate : MatchEndReasons::RoundLimit);
  // The set-up raises no RoundSwitched, while the ply that ends the match still does, so the count
  // equals the plies played.
  EXPECT_EQ(journal.rounds.size(), static_cast<size_t>(c.lastPly));
}

// The first two cases play the same two plies and differ in playerWins alone, which turns the
// reported loser from White to Black. The lambda at the end makes each case's name part of its
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundLimit,
    ::testing::Values(
        // Player 1 is White and human: it loses when running out means a loss...
        RoundLimitCase{"OutOfRoundsLoses", 2, false, 2, true},
        // ...and wins when the record grants the win.
        RoundLimitCase{"OutOfRoundsWins", 2, true, 2, false},
        // A mate on the last allowed round is the mate, reported once; EndGame stays silent.
        RoundLimitCase{"MateOnTheLastRound", 4, false, 4, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(MatchFlow, SurrenderLetsTheHumanToMoveLose) {
  IngameMenu* menu = nullptr;
  extraSetUp = [&] { menu = GameObject::Create("IngameMenu")->AddComponent<IngameMenu>(); };
  Start(kStartFen);
  menu->Surrender();
  // No frame is stepped after Surrender: the end is reported inside the call.
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, White());
  EXPECT_TRUE(GameManagerData::GameIsPaused);
}

TEST_F(MatchFlow, TheGameOverTextNamesTheResultForTheHuman) {
  // The tables and the language have to be in place before the menu writes its text and before
  // Translate is called below.
  Localization::ReadTables();
  Localization::SetLanguage("English");
  Text* text = nullptr;
  IngameMenu* menu = nullptr;
  extraSetUp = [&] {
    GameObject* go = GameObject::Create("IngameMenu");
    text = GameObject::Create("GameOverText", go->transform())->AddComponent<Text>();
    // The callback hands the menu its text field while the component is being added, so it is
    // there when the match ends.
    menu = go->AddComponent<IngameMenu>([&](IngameMenu& m) { m.GameOverText = text; });
  };
  Start(kStartFen);
  driver.Step();
  menu->Surrender();
  // Both sides are people: the headline names the winner, not "Defeat!" for everyone.
  EXPECT_EQ(GameManagerData::EndReason, MatchEndReasons::Surrender);
  // White is to move and gives up, so the name put into the text is Black's.
  EXPECT_EQ(text->text, Localization::Translate("WinnerText", Black()->PlayerName()));
  // If Translate gave back the bare key, both sides of the check above would still be equal.
  // Looking for the name rules that out.
  EXPECT_NE(text->text.find(Black()->PlayerName()), std::string::npos) << "a translated text, not the key";
}

TEST_F(MatchFlow, RetryRebuildsTheSameMatchAndFadesOutAndIn) {
  Animator* fade = nullptr;
  GameEndObjectHandler* effects = nullptr;
  Ref<GameObject> effectHolder;
  extraSetUp = [&] {
    // A controller built by hand with the three states by name. The clips animate nothing; they
    // just have a length and do not loop.
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Fade";
    for (const char* state : {"Visible", "FadeOut", "FadeIn"}) {
      AnimatorState s;
      s.name = state;
      s.clip = std::make_shared<AnimationClip>();
      s.clip->SetLength(0.5f);
      s.clip->loop = false;
      controller->states.push_back(s);
    }
    GameObject* overlay = GameObject::Create("Fade");
    fade = overlay->AddComponent<Animator>([&](Animator& a) { a.SetController(controller); });
    overlay->AddComponent<RetryFadeHandler>([&](RetryFadeHandler& r) { r._anim = fade; });
    GameObject* holder = GameObject::Create("WinEffects");
    effectHolder = holder;
    effects = GameObject::Create("EndEffects")->AddComponent<GameEndObjectHandler>([&](GameEndObjectHandler& g) {
      g.WinEffectHolder = holder;
      g._shownOnHumanWin = false;  // shown when the human loses
    });
  };
  Start(kStartFen);
  PlayTurn("e2", "e4");
  // Raised by hand with player 1 as the loser, which shows the effects without playing a match to
  // its end.
  GameManager::GameEnded.Raise(gm->Player1());
  EXPECT_TRUE(effectHolder->ActiveSelf());

  // A Ref turns false once its object is destroyed, which is how the check after the next step
  // sees that the old board is gone. A raw pointer could not tell.
  Ref<Board> oldBoard = board();
  double t0 = driver.Now();
  gm->RetryGame();
  EXPECT_EQ(fade->GetCurrentAnimatorStateInfo().name, "FadeOut");
  EXPECT_FALSE(effectHolder->ActiveSelf()) << "the effects go before the new match is built";
  driver.Step();
  EXPECT_FALSE(oldBoard);
  ASSERT_TRUE(driver.RunUntil([&] { return fade->GetCurrentAnimatorStateInfo().name == "FadeIn"; }, 3));
  // The fade back in begins 1.5 s of game time after RetryGame, give or take two frames of 1/60 s,
  // about 0.033 s.
  EXPECT_NEAR(driver.Now() - t0, 1.5, 2.0 / 60);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(ModelAt("e2")->PieceType(), PieceTypes::Pawn) << "the same position again";
  // e2-e4 was played before the retry, so an empty e4 and a pawn on e2 show that the model was
  // built afresh.
  EXPECT_EQ(ModelAt("e4"), nullptr);
  EXPECT_EQ(gm->Player1()->PlayerColor, PlayerColors::WhitePlayer);
  EXPECT_FALSE(GameManagerData::GameIsPaused);
  // Two, not four: the players of the first match must be gone.
  EXPECT_EQ(FindObjectsOfType<Player>().size(), 2u);
  driver.Step();
  EXPECT_EQ(FindObjectsOfType<ChessPiece>().size(), 32u);
  // The new match has to accept a move and pass the turn. PlayTurn fails the test if it does not.
  PlayTurn("d2", "d4");
}

TEST_F(MatchFlow, ClearGameRemovesPlayersBoardAndCharacters) {
  Start(kStartFen);
  int cleared = 0;
  struct Counter : Trackable {
  } counter;
  GameManager::GameCleared.Add(&counter, [&] { ++cleared; });
  gm->ClearGame();
  // The objects are looked for after one frame, so what ClearGame removes has that frame to go.
  driver.Step();
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(FindObjectsOfType<Player>(true).empty());
  EXPECT_TRUE(FindObjectsOfType<ChessPiece>(true).empty());
  EXPECT_TRUE(FindObjectsOfType<Tile>(true).empty());
  // No check follows: the test passes if this raise reaches no listener that still works on
  // removed objects.
  GameManager::RoundSwitched.Raise();  // nobody of the old match answers any more
}

// A video over the board (shown before the set-up, or in its frame) holds the line's first
// move until it is closed; a match cleared meanwhile takes its held move with it.
TEST_F(MatchFlow, TheOpeningMoveWaitsUntilTheBoardIsUncovered) {
  // First half: the board is covered before the set-up. The match is then cleared with its opening
  // move still held back.
  GameManagerData::BoardIsCovered = true;
  Start(kStartFen, GameModes::LocalMultiplayer, KnightStyle::Spell, "e2e4 e7e5");
  driver.RunFor(3.0);
  EXPECT_TRUE(journal.moves.empty()) << "played under the video";
  gm->ClearGame();
  driver.Step();
  // Second half: the set-up runs uncovered and the cover comes right after it, before any frame is
  // stepped, so the opening move must not have slipped out in between.
  GameManagerData::BoardIsCovered = false;
  gm->InitGameManager();
  GameManagerData::BoardIsCovered = true;  // the video comes up with the set-up
  driver.RunFor(3.0);
  EXPECT_TRUE(journal.moves.empty()) << "played under the video";
  GameManagerData::BoardIsCovered = false;
  // Uncovering does not play the move at once: after 0.3 s there must still be none. FinishTurn
  // then waits up to 10 s for it.
  driver.RunFor(0.3);
  EXPECT_TRUE(journal.moves.empty()) << "a moment to look at the board first";
  ASSERT_TRUE(FinishTurn());
  Settle();
  // A held move left over from the cleared match would make this two. So would e7e5, the second
  // move of the line, if it played itself while Settle runs.
  ASSERT_EQ(journal.moves.size(), 1u) << "once, on the new board";
  EXPECT_EQ(journal.moves[0].from, Sq("e2"));
  EXPECT_EQ(journal.moves[0].to, Sq("e4"));
}

TEST_F(MatchFlow, AMissingRecordStopsTheSetUpWithAnError) {
  ScopedLogCapture capture;
  PlayerOptions::SetChosenPuzzle(nullptr);
  // Built by hand because Start would choose a record, and this test needs there to be none.
  GameObject* controller = GameObject::Create("GameManager");
  gm = controller->AddComponent<GameManager>([](GameManager& g) {
    g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
    g.BoardPrefab = BoardTemplate();
  });
  EXPECT_THROW(gm->InitGameManager(), std::runtime_error);
  EXPECT_GE(capture.Count("no record", LogLevel::Error), 1);
  // The failed set-up must leave no players behind.
  EXPECT_TRUE(FindObjectsOfType<Player>().empty());
}

struct OrientationCase {
  const char* name;
  const char* orientation;
  const char* fen;
  GameModes mode;
  // Where the tile a1 must lie on the board. Tile centres run from -3.5 to 3.5 on both axes, so a1
  // is always one of the four corners.
  Vec2 a1;
  const char* line = "";  // a puzzle's: the computer plays its first move, the person the other side
};

// An engine that never answers: the layout is all these cases look at.
class QuietEngine : public Player, public EngineOpponent {
 public:
  // Marks the side as not human, so the layout can tell which player is the person.
  QuietEngine() { SetIsHuman(false); }
  void InitAI(GameManager*) override {}
  void InitAIBoard(float, const std::string&) override {}
};

class Orientation : public MatchFlow, public ::testing::WithParamInterface<OrientationCase> {};

// "Classic" puts the person's side at the bottom, also in a puzzle, where player 1 is the computer.
TEST_P(Orientation, PlacesSquareA1) {
  const OrientationCase& c = GetParam();
  PlayerOptions::SetBoardOrientation(c.orientation);
  // gm is read when Start runs this, after it has been created. The template has to be set before
  // InitGameManager, which needs an opponent in puzzle mode.
  extraSetUp = [this] { gm->AIController = Template("Engine", [](GameObject& go) { go.AddComponent<QuietEngine>(); }); };
  Start(c.fen, c.mode, KnightStyle::Spell, c.line);
  Vec3 p = TileAt(Sq("a1"))->transform()->LocalPosition();
  EXPECT_FLOAT_EQ(p.x, c.a1.x);
  EXPECT_FLOAT_EQ(p.y, c.a1.y);
}

// In ClassicPuzzlePlayedAsBlack the FEN has White to move and the computer plays e2e3, so the
// person is Black. Black sits at the bottom and a1 moves to the opposite corner, (3.5, 3.5). The
// JRPG view keeps a1 at (-3.5, 3.5) whichever side the person has.
INSTANTIATE_TEST_SUITE_P(
    Views, Orientation,
    ::testing::Values(OrientationCase{"Jrpg", "JRPG", kStartFen, GameModes::LocalMultiplayer, {-3.5f, 3.5f}},
                      OrientationCase{"ClassicWhite", "Classic", kStartFen, GameModes::LocalMultiplayer, {-3.5f, -3.5f}},
                      OrientationCase{"ClassicBlack", "Classic", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1",
                                      GameModes::LocalMultiplayer, {3.5f, 3.5f}},
                      OrientationCase{"ClassicPuzzlePlayedAsBlack", "Classic", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
                                      GameModes::Puzzle, {3.5f, 3.5f}, "e2e3 e8d8"},
                      OrientationCase{"ClassicPuzzlePlayedAsWhite", "Classic", "4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1",
                                      GameModes::Puzzle, {-3.5f, -3.5f}, "e7e6 e2e3"},
                      OrientationCase{"JrpgPuzzlePlayedAsBlack", "JRPG", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
                                      GameModes::Puzzle, {-3.5f, 3.5f}, "e2e3 e8d8"}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace rb::testing
