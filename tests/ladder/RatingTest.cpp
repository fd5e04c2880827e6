/*
 * Checks the rating arithmetic from the Elo formula up to the JSON text built from a finished run.
 * ErrorBar computes the expected half-width from a closed formula, so the fitted errors are
 * compared with independent numbers. The fitting tests hand FitRatings a list of players, some
 * with a fixed Elo that anchors the scale, and results that refer to players by index; the fit
 * comes back in the same index order. The band tests apply the same idea to ranges of levels, and
 * a table of FEN positions covers the check detection.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BandRating.h"
#include "Games.h"
#include "Rating.h"

namespace rb::ladder {
namespace {

// 1.96 / sqrt(n p (1 - p)) / (ln 10 / 400): the 95 % half-width for n games at expected score p.
double ErrorBar(double n, double p) { return 1.959963984540054 / std::sqrt(n * p * (1 - p)) / (std::log(10.0) / 400.0); }

// The Elo curve gives odds of 10 to 1 for a lead of 400, hence 10/11 and 1/11. EloDifference has
// to undo ExpectedScore for both signs, because the tests below use it to turn a score into a
// rating gap.
TEST(EloScale, ExpectedScoreAndItsInverse) {
  EXPECT_DOUBLE_EQ(ExpectedScore(0), 0.5);
  EXPECT_NEAR(ExpectedScore(400), 10.0 / 11.0, 1e-12);
  EXPECT_NEAR(ExpectedScore(-400), 1.0 / 11.0, 1e-12);
  for (double diff : {-800.0, -191.0, 0.0, 35.0, 600.0}) EXPECT_NEAR(EloDifference(ExpectedScore(diff)), diff, 1e-9);
}

// An empty player is free to be fitted, and one with a number is an anchor. A result reads first
// player, second player, score per game of the first player, number of games: {1, 0, 1, 30} means
// player 1 won 30 games against player 0.
struct FitCase {
  std::string name;
  std::vector<Player> players;  // player 0 is the one checked
  std::vector<Result> results;
  double elo, error;            // error < 0: not checked
};

TEST(FitRatings, TableOfCases) {
  // 400 * log10(0.75 / 0.25) = 400 * log10(3), so a player scoring 30 of 40 against a 1500 anchor
  // belongs at about 1690.85.
  const double k75 = EloDifference(0.75);  // 190.85
  const std::vector<FitCase> cases = {
      {"even score against one anchor", {{}, {1500.0}}, {{0, 1, 1, 10}, {0, 1, 0, 10}}, 1500, ErrorBar(20, 0.5)},
      {"draws count half: twenty draws rate like ten wins and ten losses", {{}, {1500.0}}, {{0, 1, 0.5, 20}}, 1500,
       ErrorBar(20, 0.5)},
      {"colour does not matter", {{}, {1500.0}}, {{1, 0, 0, 10}, {0, 1, 0, 10}}, 1500, ErrorBar(20, 0.5)},
      {"three quarters of the points", {{}, {1500.0}}, {{0, 1, 1, 30}, {0, 1, 0, 10}}, 1500 + k75, ErrorBar(40, 0.75)},
      {"a quarter, as black", {{}, {2000.0}}, {{1, 0, 1, 30}, {1, 0, 0, 10}}, 2000 - k75, ErrorBar(40, 0.75)},
      {"half the points against two anchors either side", {{}, {1400.0}, {1600.0}}, {{0, 1, 0.5, 10}, {0, 2, 0.5, 10}},
       1500, -1},
      {"placed through another player", {{}, {}, {2000.0}}, {{1, 2, 0.5, 40}, {0, 1, 0.75, 40}}, 2000 + k75, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fit = FitRatings(c.players, c.results);
    ASSERT_EQ(fit.size(), c.players.size());
    EXPECT_NEAR(fit[0].elo, c.elo, 0.01);
    if (c.error >= 0) {
      EXPECT_NEAR(fit[0].error, c.error, 0.01);
    }
    // An anchor defines the scale, so its Elo must come back exactly, not merely within the
    // tolerance allowed to fitted players.
    for (size_t i = 0; i < c.players.size(); ++i)
      if (c.players[i].fixedElo) {
        EXPECT_EQ(fit[i].elo, *c.players[i].fixedElo);
      }
  }
}

TEST(FitRatings, ErrorsGrowAlongAChainAndShrinkWithGames) {
  // Player 1 meets the anchor, player 0 only meets player 1: its bar carries both.
  const auto chain = FitRatings({{}, {}, {2000.0}}, {{1, 2, 0.5, 40}, {0, 1, 0.5, 40}});
  EXPECT_GT(chain[0].error, chain[1].error);
  // Independent errors add as squares. With 40 even games per link a single bar is about 107.7,
  // and two links give about 152.3.
  EXPECT_NEAR(chain[0].error, std::hypot(ErrorBar(40, 0.5), ErrorBar(40, 0.5)), 0.01);
  // 160 games are eight times the 20 of the reference bar, so the bar shrinks by sqrt(8), from
  // about 152.3 to 53.8.
  const auto more = FitRatings({{}, {1500.0}}, {{0, 1, 0.5, 160}});
  EXPECT_NEAR(more[0].error, ErrorBar(20, 0.5) / std::sqrt(8.0), 0.01);
}

TEST(FitRatings, PlayersNoAnchorReachesAreNotPlaced) {
  // 0 and 1 only played each other; 2 played the anchor.
  const auto fit = FitRatings({{}, {}, {}, {1800.0}}, {{0, 1, 1, 5}, {2, 3, 0.5, 4}});
  // Five wins inside an unconnected pair say nothing about its place on the scale. Both players
  // get an infinite error, and player 0 reports the anchor's 1800 unchanged by those wins.
  EXPECT_TRUE(std::isinf(fit[0].error));
  EXPECT_TRUE(std::isinf(fit[1].error));
  EXPECT_EQ(fit[0].elo, 1800);
  EXPECT_NEAR(fit[2].elo, 1800, 0.01);
  EXPECT_TRUE(std::isfinite(fit[2].error));
}

TEST(FitRatings, AVirtualDrawKeepsAPerfectScoreFinite) {
  // The draw is passed in as an ordinary result. Without it the score would be 30 of 30, which no
  // finite Elo difference can explain.
  const auto fit = FitRatings({{}, {1500.0}}, {{0, 1, 1, 30}, {0, 1, 0.5, 1}});
  // 30.5 of 31: 400 log10(30.5 / 0.5) above the anchor.
  EXPECT_NEAR(fit[0].elo, 1500 + 400 * std::log10(61.0), 0.01);
  EXPECT_TRUE(std::isfinite(fit[0].error));
}

TEST(PerformanceRating, HalfAVirtualDrawAgainstTheMeanOpponent) {
  // 3 of 4 plus half a draw: 3.25 of 4.5.
  EXPECT_NEAR(PerformanceRating({1500, 1500, 1500, 1500}, 3), 1500 + EloDifference(3.25 / 4.5), 0.01);
  // Half a virtual draw adds 0.25 points and 0.5 games, so 0 of 2 becomes 0.25 of 2.5, a score of
  // 0.1 and about 382 below the opponents instead of minus infinity.
  EXPECT_NEAR(PerformanceRating({1500, 1500}, 0), 1500 + EloDifference(0.25 / 2.5), 0.01);
  EXPECT_NEAR(PerformanceRating({1400, 1600}, 1), 1500, 0.01);
}

TEST(RateBands, CoversEveryLevelAndWidensExtrapolations) {
  // Levels run from 0 to 100 inclusive, which makes 101 of them. The bands must join without gap
  // or overlap, even though ten bands cannot share 101 levels equally.
  const auto bands = EvenBands(10);
  ASSERT_EQ(bands.size(), 10u);
  EXPECT_EQ(bands.front().from, 0);
  EXPECT_EQ(bands.back().to, 100);
  for (size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].from, bands[i - 1].to + 1);

  // Band 1 holds its own against the anchor; band 0 scores a quarter against band 1.
  std::vector<PlayedGame> games;
  // The third field tells whether the opponent index names a band (true) or an anchor (false).
  // These 40 draws tie band 1 to the anchor.
  for (int i = 0; i < 40; ++i) games.push_back({1, 0, false, i % 2 == 0, 0.5});
  // i % 4 == 0 holds for 10 of the 40 games, which gives band 0 its quarter of the points. These
  // games count for both bands, so band 1 ends with 80.
  for (int i = 0; i < 40; ++i) games.push_back({0, 1, true, i % 2 == 0, i % 4 == 0 ? 1.0 : 0.0});
  const auto rated = RateBands({{0, 49}, {50, 100}}, {1500}, games);
  EXPECT_EQ(rated[0].games, 40);
  EXPECT_EQ(rated[1].games, 80);
  EXPECT_FALSE(rated[1].extrapolated);
  EXPECT_NEAR(rated[1].elo, 1500, 5);
  EXPECT_TRUE(rated[0].extrapolated);
  EXPECT_NEAR(rated[0].elo, 1500 - EloDifference(0.75), 10);  // the one virtual draw pulls a little
  // Band 0 lies about 191 below the lone anchor, so its bar must be at least about 95, half that
  // distance.
  EXPECT_GE(rated[0].error, 0.5 * (1500 - rated[0].elo));
  EXPECT_GT(rated[0].error, rated[1].error);
}

TEST(RatingsJson, TheFormatTheDifficultyPanelReads) {
  RatingPlan plan;
  plan.bands = EvenBands(10);
  plan.anchors = {1350, 2850};
  RatingRun run;
  run.minutes = 41.6;
  run.engineName = "Stockfish 15.1";
  for (size_t i = 0; i < plan.bands.size(); ++i) {
    run.ratings.push_back({plan.bands[i], 800 + 200.4 * static_cast<double>(i), 60.2, 40, i == 0});
    run.games.push_back({static_cast<int>(i), 0, false, true, 0.5});
  }
  // JSON has no infinity, so the writer must turn this error into an ordinary large integer.
  run.ratings[9].error = std::numeric_limits<double>::infinity();
  const auto doc = nlohmann::json::parse(RatingsJson(plan, run, "2026-12-24"));
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_NE(doc.at("method").get<std::string>().find("2026-12-24 in 42 minutes"), std::string::npos);
  const auto& bands = doc.at("bands");
  ASSERT_EQ(bands.size(), 10u);
  int next = 0;
  for (const auto& b : bands) {
    std::vector<std::string> keys;
    // nlohmann::json keeps object keys sorted by default, so the comparison does not depend on the
    // order in which they were written.
    for (const auto& [key, value] : b.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"elo", "error", "from", "games", "to"}));  // any order is JSON
    for (const char* key : {"from", "to", "elo", "error", "games"}) EXPECT_TRUE(b.at(key).is_number_integer()) << key;
    EXPECT_EQ(b.at("from").get<int>(), next);
    next = b.at("to").get<int>() + 1;
  }
  EXPECT_EQ(next, 101);
  // Elo is rounded to the nearest integer, 1000.4 to 1000, while the error 60.2 goes up to 61.
  EXPECT_EQ(bands[1].at("elo").get<int>(), 1000);
  EXPECT_EQ(bands[1].at("error").get<int>(), 61);  // rounded up: never narrower than measured
  EXPECT_GT(bands[9].at("error").get<int>(), 1000);  // no finite bar: still a number
}

// The question is about the king of the side named in the FEN's second field. The pawn rows come
// in pairs because the two colours strike in opposite directions.
TEST(SideToMoveInCheck, TableOfPositions) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
      {"4k3/8/8/8/8/8/8/4R2K b - - 0 1", true},    // rook along the file
      {"4k3/4p3/8/8/8/8/8/4R2K b - - 0 1", false},  // blocked
      {"4k3/8/3N4/8/8/8/8/7K b - - 0 1", true},     // knight
      {"8/8/8/3p4/4K3/8/8/k7 w - - 0 1", true},     // black pawn strikes down the board
      {"8/8/8/4p3/4K3/8/8/k7 w - - 0 1", false},    // a pawn straight ahead does not
      {"8/8/8/8/4k3/3P4/8/K7 b - - 0 1", true},     // white pawn strikes up the board
      {"8/8/8/8/8/3P4/4k3/K7 b - - 0 1", false},    // but not backwards
      {"k7/8/8/8/8/8/6b1/7K w - - 0 1", true},      // bishop next to the king
      {"k7/8/8/8/8/5b2/6N1/7K w - - 0 1", false},   // bishop blocked
      {"k7/8/8/8/8/8/8/1K6 w - - 0 1", false},
  };
  for (const auto& [fen, check] : cases) EXPECT_EQ(SideToMoveInCheck(fen), check) << fen;
}

}  // namespace
}  // namespace rb::ladder
