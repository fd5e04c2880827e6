// Scene speed: at 2× and 4× every capture's scene ends at a half and a quarter of its normal
// time; a skip in the middle of a capture leaves board, model and tiles exactly as the whole
// scene does, and the turn passes once.
#include <gtest/gtest.h>

#include <sstream>

#include "characters/SceneSpeed.h"
#include "match/MatchWorld.h"
#include "platform/input/Input.h"

namespace rb::testing {
namespace {

struct CaptureCase {
  const char* name;
  const char* fen;
  const char* from;
  const char* to;
  MatchWorld::KnightStyle knights;
  double turnAt1x;  // when the turn passes at normal speed
  const char* promoteTo = nullptr;  // a promoting capture waits for this choice
};
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

const CaptureCase kCaptures[] = {
    {"Queen", "4k3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1", "d4", "d5", MatchWorld::KnightStyle::Spell, 2.75},
    {"SpellKnight", "4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", "b3", "c5", MatchWorld::KnightStyle::Spell, 2.9},
    {"MeleeKnight", "4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", "b3", "c5", MatchWorld::KnightStyle::Melee, 4.6},
    {"Bishop", "4k3/8/8/8/3p4/8/1B6/4K3 w - - 0 1", "b2", "d4", MatchWorld::KnightStyle::Spell, 1.5},
    {"Rook", "4k3/8/8/8/8/8/p7/R3K3 w - - 0 1", "a1", "a2", MatchWorld::KnightStyle::Spell, 0},
    {"Pawn", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", MatchWorld::KnightStyle::Spell, 0},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", MatchWorld::KnightStyle::Spell, 0},
    {"PromotingPawn", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", "a8", MatchWorld::KnightStyle::Spell, 0, "Queen"},
};

struct SceneSpeedWorld : MatchWorld {
  TradePieceMenu* menu = nullptr;
  void SetUp() override {
    MatchWorld::SetUp();
    extraSetUp = [this] { menu = GameObject::Create("TradePieceMenu")->AddComponent<TradePieceMenu>(); };
  }

  // The en passant case needs Black's double step first.
  void Prepare(const CaptureCase& c) {
    if (std::string(c.name) == "EnPassant") {
      Start("4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1", GameModes::LocalMultiplayer, c.knights);
      driver.Step();
      PlayTurn("e1", "f1");
      PlayTurn("d7", "d5");
      journal.rounds.clear();
    } else {
      Start(c.fen, GameModes::LocalMultiplayer, c.knights);
      driver.Step();
    }
  }

  // The same match once more, from its start.
  void Again(const CaptureCase& c) {
    gm->ClearGame();
    driver.Step();
    journal.moves.clear();
    journal.rounds.clear();
    journal.ended.clear();
    journal.promotionRequests.clear();
    gm->InitGameManager();
    driver.Step();
    if (std::string(c.name) == "EnPassant") {
      PlayTurn("e1", "f1");
      PlayTurn("d7", "d5");
      journal.rounds.clear();
    }
  }

  // Plays the capture; answers the promotion when asked. Returns the time the turn took.
  double Capture(const CaptureCase& c, bool skipMidway = false) {
    double t0 = driver.Now();
    Play(c.from, c.to);
    if (skipMidway) {
      driver.RunFor(0.4);
      SceneSpeed::SkipCurrentScene();
    }
    if (c.promoteTo) {
      EXPECT_TRUE(driver.RunUntil([&] { return !journal.promotionRequests.empty(); }, 10));
      menu->TradePiece(c.promoteTo);  // the turn passes with the choice
    } else {
      EXPECT_TRUE(FinishTurn(10));
    }
    if (journal.rounds.empty()) return -1;
    return journal.rounds.back() - t0;
  }

  // Everything a finished scene leaves: what stands where in the model and on the tiles, where
  // each character is drawn and how it looks, the tiles' states, effects left over.
  std::string Snapshot() {
    std::ostringstream out;
    for (Tile* t : board()->Tiles()) {
      out << static_cast<int>(t->ActualState) << (t->IsClickable ? "c" : "-");
      if (PieceModelPtr m = board()->MyBoardModel()->Tile(t->NumberOnBoard).Piece())
        out << "m" << static_cast<int>(m->PieceType()) << static_cast<int>(m->PieceColor());
      if (ChessPiece* p = AsChessPiece(t->Piece.get())) {
        Vec3 at = p->transform()->Position(), centre = t->transform()->Position();
        bool there = std::abs(at.x - centre.x) < 1e-4f && std::abs(at.y - centre.y) < 1e-4f;
        SpriteRenderer* r = p->GetComponent<SpriteRenderer>();
        out << "[" << p->gameObject()->name() << (there ? " on centre" : " off centre") << (r && r->FlipX() ? " flipped" : "")
            << (r ? " tint " + std::to_string(r->GetColor().g) : "") << "]";
      }
      out << " ";
    }
    out << "| characters " << FindObjectsOfType<ChessPiece>().size() << " spells " << FindObjectsOfType<Spell>().size()
        << " arrows " << FindObjectsOfType<ShootArrow>().size() << " to move "
        << static_cast<int>(GameManager::ActivePlayer()->PlayerColor);
    return out.str();
  }
};

struct Speeds : SceneSpeedWorld, ::testing::WithParamInterface<CaptureCase> {};

TEST_P(Speeds, EveryCaptureEndsAtAHalfAndAQuarterOfItsTime) {
  const CaptureCase& c = GetParam();
  double times[3] = {0, 0, 0};
  int speeds[3] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    PlayerOptions::SetSceneSpeed(speeds[i]);
    if (i > 0) {
      Again(c);
    } else {
      Prepare(c);
    }
    times[i] = Capture(c);
    Settle(4.0);
  }
  if (c.turnAt1x > 0) {
    EXPECT_NEAR(times[0], c.turnAt1x, 6.0 / 60) << "1× is today's timeline";
  }
  // Each wait and walk may end up to a frame late, at every speed.
  EXPECT_NEAR(times[1], times[0] / 2, 6.0 / 60) << "2×";
  EXPECT_NEAR(times[2], times[0] / 4, 6.0 / 60) << "4×";
  EXPECT_EQ(journal.rounds.size(), 1u);
}

TEST_P(Speeds, ASkipMidwayEndsAsTheWholeSceneWouldAndPassesTheTurnOnce) {
  const CaptureCase& c = GetParam();
  Prepare(c);
  double whole = Capture(c);
  Settle(4.0);
  std::string full = Snapshot();

  Again(c);
  double skipped = Capture(c, /*skipMidway=*/true);
  EXPECT_LT(skipped, std::min(whole, 0.4 + 0.5)) << "the rest of the scene takes a few frames";
  driver.RunFor(0.3);
  EXPECT_EQ(Snapshot(), full);
  Settle(4.0);
  EXPECT_EQ(journal.rounds.size(), 1u) << "the turn passes once";
  EXPECT_EQ(Snapshot(), full);
  EXPECT_FALSE(SceneSpeed::SceneRunning());
}

INSTANTIATE_TEST_SUITE_P(Captures, Speeds, ::testing::ValuesIn(kCaptures),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SceneSpeedWorld, SpaceOrATapSkipsOnlyWhileAMoveIsPlayed) {
  InputSystem input{&driver.runtime()};
  Start("4k3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1");
  GameObject::Create("Skipper")->AddComponent<MoveSceneSkipper>();
  driver.Step();
  input.PressKey(Key::Space);
  driver.Step();
  EXPECT_FALSE(SceneSpeed::Skipping()) << "no scene, nothing to skip";
  input.ReleaseKey(Key::Space);
  double t0 = driver.Now();
  Play("d4", "d5");
  driver.RunFor(0.3);
  input.PressKey(Key::Space);
  ASSERT_TRUE(FinishTurn());
  EXPECT_LT(journal.rounds[0] - t0, 0.6);
  input.ReleaseKey(Key::Space);
  driver.Step();
  PlayTurn("e8", "e7");
  EXPECT_FALSE(SceneSpeed::Skipping()) << "the next move plays at its own pace";
}

TEST(SceneSpeedSetting, IsStoredAndOnlyOneTwoOrFour) {
  FrameDriver driver;
  ResetMatchState();
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 1);
  EXPECT_DOUBLE_EQ(PlayerOptions::TurnWaitScale(), 1.0);
  PlayerOptions::SetSceneSpeed(4);
  PlayerOptions::ResetForNewProcess();  // a new run reads it back
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 4);
  EXPECT_DOUBLE_EQ(PlayerOptions::TurnWaitScale(), 0.25);
  PlayerOptions::SetSceneSpeed(3);
  EXPECT_EQ(PlayerOptions::SceneSpeed(), 1);
  PlayerOptions::SetSceneSpeed(1);
}

}  // namespace
}  // namespace rb::testing
