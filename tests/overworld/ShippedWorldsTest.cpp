// The worlds the game ships: every reference resolves, every record's line is a real mate on
// our rules model, identifiers never repeat, and the curve (mate lengths, ratings, thresholds)
// rises as the docs say. Broken content is refused with the file, entry, world and map named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "overworld/Biom.h"
#include "overworld/UnlockPoints.h"
#include "overworld/WorldContent.h"
#include "platform/app/Resources.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/catalogue/Puzzle.h"
#include "rules/BoardModel.h"
#include "rules/CoordinateNotation.h"
#include "rules/KingModel.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Holds the tutorial and three worlds; the second collection below adds a fourth world.
constexpr const char* kCollection = "Overworld/Worlds/Overworld";
constexpr const char* kFrontier = "Overworld/Worlds/Frontier";  // the second world scene

// Finds the king of this colour and asks it whether its square is attacked. A side without a king
// counts as not in check, so a position missing one can never pass for mate.
bool InCheck(const BoardModel& board, PlayerColors side) {
  for (const PieceModelPtr& piece : board.Pieces())
    if (auto* king = dynamic_cast<const KingModel*>(piece.get()); king && piece->PieceColor() == side)
      return king->IsInCheck(board, piece->PiecePosition());
  return false;
}

// Plays the line from the record's position; "" when it is legal and ends as the record is won
// (in mate; for a record won when its rounds run out, with the defender still able to move),
// else what is wrong.
std::string ReplayLine(const Puzzle& p) {
  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(p.FEN);
  if (!collection) return "the FEN gives no position";
  // The board is set up from the FEN alone and then changed move by move, so each move is judged
  // in the position the line has really reached.
  BoardModel board(8, 8, collection->GetStartPositionsAsPieceModels());
  PlayerColors side = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(p.FEN);
  std::istringstream line(p.PossibleMovesString);
  for (std::string text; line >> text;) {
    auto move = ParseCoordinateMove(text);
    if (!move) return text + " is no move";
    auto legal = LegalMovesOf(board, side);
    // The legal moves are those of the side to move, so a move by the wrong side is refused just
    // like an impossible one.
    if (std::find(legal.begin(), legal.end(), *move) == legal.end()) return text + " is not legal here";
    PlayMove(board, *move);
    side = Opponent(side);
  }
  // Such a record is won by lasting until the rounds are over. The side to move must still have a
  // move, or the game would have ended by itself.
  if (p.PlayerShouldWinAfterRounds)
    return LegalMovesOf(board, side).empty() ? "the line ends the game before its rounds run out" : "";
  // Having no legal move covers both mate and stalemate; the check test that follows tells them
  // apart.
  if (!LegalMovesOf(board, side).empty()) return "the side to move still has a move";
  if (!InCheck(board, side)) return "the line ends in stalemate, not mate";
  return "";
}

// Unloads all content before and after each test, so that nothing loaded from one content root is
// still there when a test uses another.
class ShippedWorlds : public ::testing::Test {
 protected:
  void SetUp() override { Resources::UnloadAll(); }
  void TearDown() override { Resources::UnloadAll(); }
};

// Real puzzles end in mate; the tutorial's lessons (set-ups with a line) as their record is won.
TEST_F(ShippedWorlds, EveryRecordIsALegalLineEndingInMateAndNoIdentifierRepeatsAcrossWorlds) {
  std::set<std::string> seen;
  int puzzles = 0, lessons = 0;
  for (int world = 0; world <= 4; ++world) {
    for (Puzzle* p : Resources::LoadAll<Puzzle>(fmt::format("Puzzles/World_{:02}", world))) {
      SCOPED_TRACE(p->Identifier);
      // Comes before the skip below, so match set-ups without a line also take part in the test
      // for repeats. Two records with one identifier would share one stored result.
      EXPECT_TRUE(seen.insert(p->Identifier).second) << "an identifier is the key of a stored result";
      if (p->PossibleMovesString.empty()) continue;
      EXPECT_EQ(ReplayLine(*p), "");
      ++(p->IsPuzzle ? puzzles : lessons);
    }
  }
  // Three worlds of five maps and a frontier of three maps, nine puzzles each: 135 + 27 = 162. The
  // fixed number catches records that are not loaded at all, which the loop could not notice.
  EXPECT_EQ(puzzles, 3 * 5 * 9 + 3 * 9) << "three worlds, the frontier";
  EXPECT_EQ(lessons, 7) << "the tutorial";
}

// What the player's last move of a lesson's line shows.
enum class Lesson { Moves, Capture, Castling, EnPassant, Promotion, AnswerTheCheck, Mate };

// Pairs a lesson's identifier with what its last move must show; the table's order is the order of
// the lessons.
struct LessonCase {
  const char* id;
  Lesson lesson;
};

// The record's position after the first `plies` moves of its line (a fresh replay: a copied
// board does not carry the last double step that en passant needs).
std::unique_ptr<BoardModel> After(const Puzzle& p, std::size_t plies, PlayerColors& side) {
  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(p.FEN);
  auto board = std::make_unique<BoardModel>(8, 8, collection->GetStartPositionsAsPieceModels());
  side = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(p.FEN);
  std::istringstream line(p.PossibleMovesString);
  std::string text;
  for (std::size_t i = 0; i < plies && line >> text; ++i) {
    PlayMove(*board, *ParseCoordinateMove(text));
    side = Opponent(side);
  }
  return board;
}

// Whether `last`, which led from `before` to `after`, is the lesson's move.
bool Shows(Lesson lesson, const BoardModel& before, const BoardModel& after, const CoordinateMove& last, PlayerColors mover) {
  const PieceModelBase* piece = nullptr;
  bool targetTaken = false;
  for (const PieceModelPtr& p : before.Pieces()) {
    if (p->PiecePosition() == last.From) piece = p.get();
    if (p->PiecePosition() == last.To) targetTaken = true;
  }
  if (!piece) return false;
  // A capture shows as one piece fewer. Together with `targetTaken` this separates an ordinary
  // capture, whose victim stood on the target square, from en passant, whose victim stood
  // elsewhere.
  const bool captured = after.Pieces().size() < before.Pieces().size();
  const PlayerColors defender = Opponent(mover);
  switch (lesson) {
    case Lesson::Moves: return true;
    case Lesson::Capture: return captured && targetTaken;
    // An ordinary king's step changes y by one at most, so a change of two can only be castling,
    // to either side.
    case Lesson::Castling: return piece->PieceType() == PieceTypes::King && std::abs(last.To.y - last.From.y) == 2;
    case Lesson::EnPassant: return piece->PieceType() == PieceTypes::Pawn && captured && !targetTaken;
    case Lesson::Promotion: return piece->PieceType() == PieceTypes::Pawn && last.Promotion != PieceTypes::None;
    // The mover must have been in check before the move and be out of it afterwards, so a quiet
    // move in a calm position does not count as an answer.
    case Lesson::AnswerTheCheck: return InCheck(before, mover) && !InCheck(after, mover);
    case Lesson::Mate: return InCheck(after, defender) && LegalMovesOf(after, defender).empty();
  }
  return false;
}

// Each lesson's line ends with the move it teaches (and, but for the first moves and the
// answered check, that move is the mate that wins it).
TEST_F(ShippedWorlds, EveryLessonOfTheTutorialEndsWithTheMoveItTeaches) {
  const LessonCase cases[] = {{"00_01_01", Lesson::Moves},     {"00_01_02", Lesson::Capture},
                              {"00_01_03", Lesson::Castling},  {"00_01_04", Lesson::EnPassant},
                              {"00_01_05", Lesson::Promotion}, {"00_01_06", Lesson::AnswerTheCheck},
                              {"00_01_07", Lesson::Mate}};
  const WorldContent& tutorial = WorldCollectionContent::Load(kCollection).Tutorial;
  ASSERT_EQ(tutorial.MapPuzzles.size(), 1u);
  ASSERT_EQ(tutorial.MapPuzzles.front().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Puzzle& p = *tutorial.MapPuzzles.front()[i];
    SCOPED_TRACE(p.Identifier);
    EXPECT_EQ(p.Identifier, cases[i].id) << "the lessons in their order";
    EXPECT_FALSE(p.IsPuzzle) << "a season must never re-deal a lesson, and the tutorial's level must hold";
    EXPECT_EQ(p.PlayerShouldWinAfterRounds, cases[i].lesson == Lesson::Moves || cases[i].lesson == Lesson::AnswerTheCheck);
    // The round limit equals the plies of the line, so it also gives the number of moves to
    // replay.
    const std::size_t plies = static_cast<std::size_t>(p.MaxRounds());
    // Stops the test on a shorter line. It also keeps `plies - 1` below from wrapping round, as
    // the type is unsigned.
    ASSERT_GE(plies, 2u) << "the computer's move, then the player's";
    std::istringstream line(p.PossibleMovesString);
    std::string last;
    // A read at the end of the text fails before it touches the string, so `last` keeps the last
    // move of the line.
    while (line >> last) {}
    PlayerColors mover{}, next{};
    // `mover` comes out as the side that plays the last move, because it is the side to move one
    // ply before the end.
    auto before = After(p, plies - 1, mover);
    auto after = After(p, plies, next);
    EXPECT_TRUE(Shows(cases[i].lesson, *before, *after, *ParseCoordinateMove(last), mover));
    if (!p.PlayerShouldWinAfterRounds) {
      EXPECT_TRUE(Shows(Lesson::Mate, *before, *after, *ParseCoordinateMove(last), mover)) << "won by the mate it ends in";
    }
  }
}

// All() includes the tutorial along with the worlds, and it is told apart by its address: it has
// seven lessons and may have another number of maps.
TEST_F(ShippedWorlds, TheCollectionNamesATutorialAndThreeWorldsOfFiveMapsOfNinePuzzles) {
  const WorldCollectionContent& c = WorldCollectionContent::Load(kCollection);
  ASSERT_EQ(c.Worlds.size(), 3u);
  std::set<std::string> biomes, teamPairs;
  for (const WorldContent* w : c.All()) {
    SCOPED_TRACE(w->OverworldName);
    biomes.insert(w->Biom);
    EXPECT_TRUE(teamPairs.insert(w->TeamP1 + "/" + w->TeamP2).second) << "each world its own pair of teams";
    EXPECT_FALSE(w->BiomAsset->MusicPath.empty());
    for (std::size_t m = 0; m < w->Maps.size(); ++m) {
      EXPECT_EQ(w->MapPuzzles[m].size(), w == &c.Tutorial ? 7u : 9u) << "the tutorial has its seven lessons";
      // The identifier follows from the place: the fourth puzzle of the map "02_03" must be
      // "02_03_04". A record in the wrong slot is caught even when it exists.
      for (std::size_t i = 0; i < w->MapPuzzles[m].size(); ++i)
        EXPECT_EQ(w->MapPuzzles[m][i]->Identifier, fmt::format("{}_{:02}", w->Maps[m].Identifier, i + 1))
            << "slot ww_rr_cc";
    }
    if (w != &c.Tutorial) {
      EXPECT_EQ(w->Maps.size(), 5u);
    }
  }
  EXPECT_TRUE(biomes.count("Grassland") && biomes.count("Snow") && biomes.count("Swamp"));
}

// Mate lengths of each world's maps, in plies of the recorded line.
TEST_F(ShippedWorlds, MatesLengthenAndRatingsRiseAcrossEachWorldsMaps) {
  const std::map<std::string, std::vector<int>> plies = {{"Green Marches", {2, 2, 2, 2, 2}},
                                                         {"Frozen North", {4, 4, 4, 4, 4}},
                                                         {"Mirewood", {4, 4, 6, 6, 6}},
                                                         {"The Frontier", {6, 8, 8}}};
  std::vector<const WorldContent*> worlds;
  for (const char* collection : {kCollection, kFrontier})
    for (const WorldContent& w : WorldCollectionContent::Load(collection).Worlds) worlds.push_back(&w);
  ASSERT_EQ(worlds.size(), 4u);
  for (const WorldContent* world : worlds) {
    const WorldContent& w = *world;
    SCOPED_TRACE(w.OverworldName);
    std::vector<int> lengths;
    // Zero matches no real length, so a world's first map is not compared with anything.
    int lastLength = 0, lastMedian = 0;
    for (const auto& puzzles : w.MapPuzzles) {
      std::vector<int> ratings;
      for (const Puzzle* p : puzzles) {
        EXPECT_EQ(p->MaxRounds(), puzzles.front()->MaxRounds()) << p->Identifier << ": one mate length per map";
        ratings.push_back(p->Difficulty);
      }
      EXPECT_TRUE(std::is_sorted(ratings.begin(), ratings.end())) << "easier first within a map";
      // The middle rating relies on the order checked just above. With nine puzzles it is index 9
      // / 2 = 4, the fifth.
      int length = puzzles.front()->MaxRounds(), median = ratings[ratings.size() / 2];
      if (length == lastLength) {
        EXPECT_GT(median, lastMedian) << "a map of the same mate length is harder than the one before";
      }
      lengths.push_back(length);
      lastLength = length;
      lastMedian = median;
    }
    // A world whose name is not in the table makes at() throw, so a new or renamed world cannot
    // slip past unchecked.
    EXPECT_EQ(lengths, plies.at(w.OverworldName));
  }
}

// Thresholds come in two units. Maps count solved puzzles of their own world; worlds count the
// unlock points that the worlds before them can give. Both must be within reach of a player who
// has solved two thirds.
TEST_F(ShippedWorlds, MapsOpenInOrderAndEachWorldOpensForAPlayerWhoSolvedTwoThirdsOfTheWorldsBefore) {
  const WorldCollectionContent& c = WorldCollectionContent::Load(kCollection);
  int pointsBefore = 0;
  for (const WorldContent& w : c.Worlds) {
    SCOPED_TRACE(w.OverworldName);
    EXPECT_EQ(w.Maps.front().PointsToUnlock, 0) << "the first map of a world is open";
    for (std::size_t m = 1; m < w.Maps.size(); ++m) EXPECT_GT(w.Maps[m].PointsToUnlock, w.Maps[m - 1].PointsToUnlock);
    // With 45 puzzles in a world, the last map may ask for 45 * 2 / 3 = 30 at most.
    EXPECT_LE(w.Maps.back().PointsToUnlock, w.PuzzleCount() * 2 / 3);
    // The first world has nothing before it, so it must ask for no points. After 45 puzzles of two
    // plies, worth 2 points each, the sum is 90 and the next world may ask for 60 at most.
    EXPECT_LE(w.UnlockCount, pointsBefore * 2 / 3) << "puzzles alone open it, matches won make it quicker";
    // Added after the check, so a world's own puzzles never count towards opening it.
    for (const auto& puzzles : w.MapPuzzles)
      for (const Puzzle* p : puzzles) pointsBefore += CollectUnlockPoints::PuzzleGain(p->MaxRounds());
  }
}

// --- refused content ---

struct BrokenWorld {
  const char* name;
  const char* from;  // a piece of the good file...
  const char* to;    // ...replaced by this
  const char* message;
};

class BrokenWorlds : public ShippedWorlds, public ::testing::WithParamInterface<BrokenWorld> {};

// Copies the content to a scratch folder, puts one fault into the copy and loads from there.
// Loading must throw a ContentError naming the file and the entry as well as the fault itself.
TEST_P(BrokenWorlds, AreRefusedNamingTheFileTheEntryTheWorldAndTheMap) {
  const BrokenWorld& c = GetParam();
  // Working on a copy leaves the real content untouched for the other tests.
  auto root = testing::MakeScratchDir("broken-worlds");
  std::filesystem::copy(testing::DataDir() / "content", root / "content", std::filesystem::copy_options::recursive);
  auto file = root / "content" / "overworld" / "worlds.json";
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string content = text.str();
  auto at = content.find(c.from);
  // If the good file no longer holds the text, the case would change nothing; stopping here says
  // so instead of blaming the loader. The content root has not been changed yet at this point.
  ASSERT_NE(at, std::string::npos) << c.from;
  content.replace(at, std::string(c.from).size(), c.to);
  // The stream is a temporary and closes at the end of this statement, so the whole text is on
  // disk before the load.
  std::ofstream(file, std::ios::trunc) << content;
  Resources::SetContentRoot(root / "content");
  try {
    WorldCollectionContent::Load(kCollection);
    // Reached when the load does not throw, meaning that the broken content was taken as good.
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("worlds.json, entry 0"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // Takes the broken copy out of use as content root, so that later tests do not read it.
  Resources::SetContentRoot({});
}

// Each text is long enough to hit the place meant. The threshold of 30 is matched along with its
// position and the start of its puzzles; it becomes 46, one more than the 5 * 9 = 45 puzzles of
// its world. "TenPuzzles" adds a record after the ninth, and "MisspeltField" drops one letter,
// which must be reported instead of being read as a missing threshold.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenWorlds,
    ::testing::Values(
        BrokenWorld{"UnknownBiome", R"("Biom": "Snow")", R"("Biom": "Desert")", "world \"Frozen North\": no biome \"Desert\""},
        BrokenWorld{"MissingRecord", R"("02_03_04")", R"("02_03_44")", "map \"Frostmere\": no record \"02_03_44\""},
        BrokenWorld{"RecordOfAnotherWorld", R"("02_03_04")", R"("01_03_04")", "map \"Frostmere\": no record \"01_03_04\""},
        BrokenWorld{"RecordUsedTwice", R"("01_01_02")", R"("01_01_01")", "map \"Millbrook\": the record \"01_01_01\" is used twice"},
        BrokenWorld{"PuzzleAsMatch", R"("Match": "01_02_match")", R"("Match": "01_02_01")", "is a puzzle, not a match"},
        BrokenWorld{"UnreachableMap", R"("PointsToUnlock": 30, "Position": [14.5, 6.0], "Puzzles": ["03)",
                    R"("PointsToUnlock": 46, "Position": [14.5, 6.0], "Puzzles": ["03)",
                    "map \"Lich's Hollow\": needs 46 solved puzzles but its world has only 45"},
        BrokenWorld{"TenPuzzles", R"("01_01_09")", R"("01_01_09", "01_01_match")", "10 puzzles; a map holds at most 9"},
        BrokenWorld{"UnknownTeam", R"(["ElvishHost", "OrcishHorde"])", R"(["ElvishHost", "Dwarves"])",
                    "no team \"Dwarves\""},
        BrokenWorld{"MisspeltField", R"("PointsToUnlock": 6)", R"("PointToUnlock": 6)",
                    "map \"Old Bridge\": unknown field \"PointToUnlock\""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace rb
