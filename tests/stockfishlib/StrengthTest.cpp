// The mapping of the game's skill and thinking time onto the engine's controls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sfl/Session.h"
#include "sfl/Strength.h"

namespace rb::sfl {
namespace {

TEST(Strength, KnobsMapOntoEngineControls) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double skill, time;
    int level, depth, moveTime;
    double randomChance;
  } cases[] = {
      {-20, 0, 0, 1, 1, 0.50},       // difficulty 0: never an open-ended search
      {-15, 250, 3, 4, 250, 0.25},
      {-10, 1250, 5, 6, 1250, 0.0},  // difficulty 25: no random moves from here on
      {0, 2500, 10, 11, 2500, 0.0},  // difficulty 50
      {19, 4875, 20, 0, 4875, 0.0},
      {20, 5000, 20, 0, 5000, 0.0},  // difficulty 100: full strength, no depth limit
      {5, 1, 13, 14, 1, 0.0},        // the engine test board's default
      {10, 3000, 15, 16, 3000, 0.0},
      {-100, -5, 0, 1, 1, 0.50},     // clamped
      {100, 1e9, 20, 0, 5000, 0.0},
      {nan, nan, 0, 1, 1, 0.50},     // not a number counts as the lowest
  };
  for (const auto& c : cases) {
    const Strength s = MapStrength(c.skill, c.time);
    SCOPED_TRACE(testing::Message() << "skill " << c.skill << " time " << c.time);
    EXPECT_EQ(s.skillLevel, c.level);
    EXPECT_EQ(s.depthLimit, c.depth);
    EXPECT_EQ(s.moveTimeMs, c.moveTime);
    EXPECT_NEAR(s.randomMoveChance, c.randomChance, 1e-9);
  }
}

TEST(Strength, RisesWithTheGamesDifficulty) {
  // The game converts its difficulty in single precision.
  Strength previous = MapStrength(-20, 0);
  for (int d = 1; d <= 100; ++d) {
    const float skill = static_cast<float>(d) * 0.4f - 20.0f;
    const float time = static_cast<float>(d) * 50.0f;
    const Strength s = MapStrength(skill, time);
    SCOPED_TRACE(d);
    EXPECT_GE(s.skillLevel, previous.skillLevel);
    EXPECT_LE(s.randomMoveChance, previous.randomMoveChance);
    EXPECT_GE(s.moveTimeMs, previous.moveTimeMs);
    EXPECT_TRUE(s.depthLimit == 0 || s.depthLimit >= previous.depthLimit);
    previous = s;
  }
  EXPECT_EQ(previous.skillLevel, 20);
  EXPECT_EQ(previous.depthLimit, 0);
}

}  // namespace
}  // namespace rb::sfl

namespace rb::sfl {
namespace {

// A tiny ladder: the strongest level against the gentlest, short thinking times. The full
// table comes from tools/engine-ladder.
TEST(Strength, TheStrongestLevelBeatsTheGentlest) {
  int strongWins = 0;
  for (int game = 0; game < 2; ++game) {
    Session strong, gentle;
    strong.Init(20, 20, nullptr);
    gentle.Init(-20, 0, nullptr);
    Session* sides[2] = {game == 0 ? &strong : &gentle, game == 0 ? &gentle : &strong};
    for (int ply = 0; ply < 300; ++ply) {
      Session& mover = *sides[ply % 2];
      const int r = mover.Search();
      if (r == kNoMove) {
        ASSERT_TRUE(mover.LegalMoves() && mover.LegalMoves()->empty()) << "the engine failed";
        strongWins += &mover == &gentle;
        break;
      }
      ASSERT_NE(r, kStale);
      const int from = (r >> 6) & 63, to = r & 63, kind = (r >> 12) & 7;
      for (Session* s : sides) ASSERT_TRUE(kind ? s->ReportPromotion(from, to, kind) : s->ReportMove(from, to));
    }
  }
  EXPECT_EQ(strongWins, 2);
}

}  // namespace
}  // namespace rb::sfl
