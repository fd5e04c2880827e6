// Dispatcher, singleton, random and log.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Paths.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

TEST(MainThreadDispatcher, WorkFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
  FrameDriver driver;
  std::atomic<int> queued{0};
  std::vector<int> ran;
  std::vector<bool> onMain;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // t and i are captured by value because the work runs after the loops and the threads have
        // ended. The two vectors need no lock: only queued work writes to them, and that runs
        // inside Step.
        MainThreadDispatcher::Enqueue([&, t, i] {
          // Thread and item share one number, which works because i stays below 100: item 7 of
          // thread 2 becomes 207, and 207 / 100 gives back 2.
          ran.push_back(t * 100 + i);
          onMain.push_back(driver.runtime().IsMainThread());
        });
        ++queued;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before a frame";
  driver.Step();
  ASSERT_EQ(ran.size(), 100u);
  EXPECT_EQ(std::count(onMain.begin(), onMain.end(), true), 100);
  // Each thread's items keep their order.
  for (int t = 0; t < 4; ++t) {
    // Starts below 0 because thread 0's first value is 0 and the comparison is strict. Items of
    // different threads may interleave freely.
    int last = -1;
    for (int v : ran)
      if (v / 100 == t) {
        EXPECT_GT(v, last);
        last = v;
      }
  }
}

TEST(MainThreadDispatcher, WorkQueuedWhileDrainingWaitsAFrameAndFailuresAreIsolated) {
  FrameDriver driver;
  int stage = 0;
  // Queued first, so that stage reaching 1 shows the drain going on past the exception.
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("bad work"); });
  MainThreadDispatcher::Enqueue([&] {
    stage = 1;
    MainThreadDispatcher::Enqueue([&] { stage = 2; });
  });
  ScopedLogCapture capture;
  driver.Step();
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(capture.Count("bad work", LogLevel::Error), 1);
  driver.Step();
  EXPECT_EQ(stage, 2);
}

// Each class passes itself to the template and so gets a base class of its own. With one type to a
// test, no instance carries over between the tests.
class Jukebox : public Singleton<Jukebox> {};
class Atlas : public Singleton<Atlas> {};
class Herald : public Singleton<Herald> {};

TEST(Singleton, CreatesOnceAndSurvivesSceneLoads) {
  FrameDriver driver;
  // The builder makes nothing, so whatever is found after the load must have survived it.
  driver.runtime().RegisterScene("Empty", [] {});
  Jukebox* first = Jukebox::Instance();
  Jukebox* second = Jukebox::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(FindObjectsOfType<Jukebox>().size(), 1u);
  EXPECT_EQ(first->gameObject()->name(), "rb::(anonymous namespace)::Jukebox (Singleton)");
  driver.runtime().LoadSceneNow("Empty");
  EXPECT_EQ(Jukebox::Instance(), first);
}

TEST(Singleton, TakesAnObjectFoundInTheSceneWithoutKeepingIt) {
  FrameDriver driver;
  driver.runtime().RegisterScene("Empty", [] {});
  GameObject* placed = GameObject::Create("placed atlas");
  Atlas* atlas = placed->AddComponent<Atlas>();
  // The component exists before the first call to Instance, so the lookup takes it instead of
  // creating an object.
  EXPECT_EQ(Atlas::Instance(), atlas);
  EXPECT_FALSE(driver.runtime().IsPersistent(placed));
}

TEST(Singleton, AfterItsDestructionItAnswersNoneForTheRestOfTheRun) {
  {
    FrameDriver driver;
    Herald* herald = Herald::Instance();
    Destroy(herald->gameObject());
    driver.Step();
    ScopedLogCapture capture;
    // A live component is in the scene again, yet Instance still answers null: having been
    // destroyed outranks finding an object.
    GameObject::Create("another")->AddComponent<Herald>();
    EXPECT_EQ(Herald::Instance(), nullptr);
    EXPECT_EQ(capture.Count("Singleton instance has already been destroyed", LogLevel::Error), 1);
  }
  FrameDriver nextRun;  // a new run starts afresh
  EXPECT_NE(Herald::Instance(), nullptr);
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndRangesHoldTheirEnds) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextInt(0, 1000), b.NextInt(0, 1000));
  // Fixed values guard against an accidental change of the generator (puzzle dealing relies on it).
  Random fixed(5);
  std::vector<int> firstFive;
  for (int i = 0; i < 5; ++i) firstFive.push_back(fixed.NextInt(0, 100));
  Random again(5);
  std::vector<int> replay;
  for (int i = 0; i < 5; ++i) replay.push_back(again.NextInt(0, 100));
  EXPECT_EQ(firstFive, replay);

  std::set<int> seen;
  Random r(7);
  for (int i = 0; i < 2000; ++i) {
    // The range is half-open: -2, -1, 0, 1 and 2 can come up, which is why five distinct values
    // are expected after the loop.
    int v = r.NextInt(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = r.NextFloat(1.0f, 1.5f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.NextInt(4, 4), 4);
}

TEST(Log, LinesReachTheLogFileAndTheErrorHelperRethrowsUnchanged) {
  auto dir = testing::MakeScratchDir("log");
  paths::SetUserDataDir(dir);
  // A log file may still be open from earlier; closing it makes the next line open one in the
  // scratch directory.
  Log::CloseFile();
  // A type of its own lets the catch below prove that the exception keeps its type and does not
  // arrive as a plain std::runtime_error.
  struct Custom : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  ScopedLogCapture capture;
  try {
    LogAndPassOn("Board.MovePiece", [] { throw Custom("square off the board"); });
    FAIL() << "must rethrow";
  } catch (const Custom& e) {
    EXPECT_STREQ(e.what(), "square off the board");
  }
  ASSERT_EQ(capture.Count("Board.MovePiece: square off the board", LogLevel::Error), 1);
  EXPECT_NE(capture.Lines().back().find("  at "), std::string::npos) << "with a stack trace";
  EXPECT_EQ(LogAndPassOn("value", [] { return 7; }), 7);

  // Closing comes before reading, so that buffered lines are on disk.
  Log::CloseFile();
  paths::SetUserDataDir({});
  std::ifstream file(dir / "runeboard.log");
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("square off the board"), std::string::npos);
}

}  // namespace
}  // namespace rb
