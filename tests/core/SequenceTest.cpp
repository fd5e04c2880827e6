/*
 * Checks on which frame a sequence, a coroutine started by a behaviour, goes on, and what ends it.
 * Runner's sequences write notes such as "done@31", the text and the frame number, so one
 * comparison checks order and timing. SetUp spends frame 1, so a sequence started at the top of a
 * test writes its first note @1 and can go on from frame 2. Frames last 1/60 s, which turns waits
 * into frame counts: 0.1 s is 6 frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

using Lines = std::vector<std::string>;

// A behaviour whose sequences write what they do and the frame they do it in.
class Runner : public Behaviour {
 public:
  Lines* log = nullptr;

  // Needs `log` to be set, which the fixture does in the AddComponent initializer.
  void Note(const std::string& what) { log->push_back(what + "@" + std::to_string(Time::FrameCount())); }

  // `what` is taken by value because the body goes on after the caller's statement has ended; a
  // reference to a temporary would dangle by then.
  Sequence WaitThenNote(double seconds, std::string what) {
    Note("begin " + what);
    co_await Wait(seconds);
    Note(what);
  }
  Sequence FrameSteps() {
    Note("first");
    co_await NextFrame();
    Note("next");
    co_await EndOfFrame();
    Note("end");
  }
  Sequence Inner(std::string tag) {
    Note("inner " + tag + " start");
    co_await Wait(0.1);
    Note("inner " + tag + " end");
  }
  Sequence Instant() {
    Note("instant");
    // The co_return makes this a coroutine although it never waits, so an outer sequence can await
    // one that ends at once.
    co_return;
  }
  Sequence Outer() {
    Note("outer start");
    co_await Inner("a");
    co_await Instant();
    co_await Inner("b");
    Note("outer end");
  }
  Sequence Forever() {
    for (;;) {
      Note("tick");
      co_await NextFrame();
    }
  }
  Sequence Throws() {
    co_await NextFrame();
    throw std::runtime_error("sequence failed");
  }
  Sequence Parent() {
    // The exception comes out of this co_await and is not caught here, so the note below is not
    // reached.
    co_await Throws();
    Note("never");
  }
  Sequence AwaitHandle(SequenceHandle h) {
    co_await h;
    Note("after handle");
  }
  Sequence StopsItself() {
    Note("before stop");
    // Called from inside one of the sequences it stops, so the body must not be resumed after the
    // next co_await.
    StopAllSequences();
    co_await NextFrame();
    Note("after stop");
  }
};

struct SequenceFixture : ::testing::Test {
  FrameDriver driver{1.0 / 60.0};
  Lines log;
  Runner* runner = nullptr;

  void SetUp() override {
    runner = GameObject::Create("runner")->AddComponent<Runner>([&](Runner& r) { r.log = &log; });
    driver.Step();  // frame 1
  }
};

TEST_F(SequenceFixture, TheFirstStepRunsInsideTheCaller) {
  runner->StartSequence(runner->WaitThenNote(1, "x"));
  EXPECT_EQ(log, (Lines{"begin x@1"}));
}

TEST_F(SequenceFixture, AHalfSecondWaitAtSixtyFramesResumesOnTheFirstFrameItHasPassed) {
  double started = driver.Now();
  runner->StartSequence(runner->WaitThenNote(0.5, "done"));
  driver.StepFrames(29);
  EXPECT_EQ(log.size(), 1u) << "not yet after 29 frames";
  driver.Step();
  ASSERT_EQ(log.size(), 2u);
  // 0.5 s is 30 frames, and 1 + 30 = 31.
  EXPECT_EQ(log[1], "done@31");
  EXPECT_NEAR(driver.Now() - started, 0.5, 1e-9);
}

TEST_F(SequenceFixture, WaitsOfZeroAndFrameWaitsLandOnTheRightFrames) {
  runner->StartSequence(runner->WaitThenNote(0, "zero"));
  runner->StartSequence(runner->FrameSteps());
  driver.Step();
  driver.Step();
  // A wait of zero still gives up the current frame. EndOfFrame resumes within the frame it was
  // awaited in, so "next" and "end" share frame 2, and the second Step adds nothing.
  EXPECT_EQ(log, (Lines{"begin zero@1", "first@1", "zero@2", "next@2", "end@2"}));
}

TEST_F(SequenceFixture, NestedSequencesRunToTheirEndBeforeTheOuterGoesOn) {
  SequenceHandle h = runner->StartSequence(runner->Outer());
  EXPECT_TRUE(h.Running());
  driver.RunFor(1.0);
  // The first inner wait ends at 1 + 6 = 7. The instant sequence and the start of the second inner
  // one follow in that same frame, and the second wait ends at 7 + 6 = 13.
  EXPECT_EQ(log, (Lines{"outer start@1", "inner a start@1", "inner a end@7", "instant@7", "inner b start@7",
                        "inner b end@13", "outer end@13"}));
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(runner->RunningSequenceCount(), 0);
}

TEST_F(SequenceFixture, AWaitOnAHandleResumesWhenThatSequenceEnds) {
  SequenceHandle slow = runner->StartSequence(runner->WaitThenNote(0.2, "slow"));
  runner->StartSequence(runner->AwaitHandle(slow));
  driver.RunFor(0.5);
  // 0.2 s is 12 frames, so "slow" ends on frame 13, and the waiting sequence goes on in that
  // frame, not the next.
  EXPECT_EQ(log, (Lines{"begin slow@1", "slow@13", "after handle@13"}));
}

TEST_F(SequenceFixture, StopAllSequencesEndsThemIncludingNestedOnes) {
  runner->StartSequence(runner->Forever());
  runner->StartSequence(runner->Outer());
  driver.Step();
  // By now Outer is inside its first Inner, whose wait would end on frame 7, so the stop has to
  // reach the nested sequence too.
  runner->StopAllSequences();
  log.clear();
  driver.RunFor(1.0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(runner->RunningSequenceCount(), 0);
}

TEST_F(SequenceFixture, ASequenceMayStopItselfAndGoesNoFurther) {
  runner->StartSequence(runner->StopsItself());
  driver.StepFrames(3);
  EXPECT_EQ(log, (Lines{"before stop@1"}));
}

TEST_F(SequenceFixture, SequencesEndWithTheirObject) {
  runner->StartSequence(runner->Forever());
  driver.Step();
  Destroy(runner->gameObject());
  driver.Step();  // still ticks in the frame of the Destroy call
  log.clear();
  driver.StepFrames(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(SequenceFixture, HidingTheObjectEndsItsSequencesAndInactiveObjectsCannotStartNew) {
  runner->StartSequence(runner->Forever());
  runner->gameObject()->SetActive(false);
  // Showing the object again does not bring the ended sequence back.
  runner->gameObject()->SetActive(true);
  log.clear();
  driver.StepFrames(2);
  EXPECT_TRUE(log.empty());

  runner->gameObject()->SetActive(false);
  ScopedLogCapture capture;
  SequenceHandle h = runner->StartSequence(runner->Forever());
  // The refused start gives an empty handle and one logged error instead of an exception.
  EXPECT_TRUE(h.Empty());
  EXPECT_EQ(capture.Count("inactive", LogLevel::Error), 1);
}

TEST_F(SequenceFixture, AnExceptionIsLoggedAndEndsTheNestingSequence) {
  ScopedLogCapture capture;
  SequenceHandle h = runner->StartSequence(runner->Parent());
  driver.StepFrames(3);
  EXPECT_FALSE(h.Running());
  // Logged once, although the exception passes through two sequences.
  EXPECT_EQ(capture.Count("sequence failed", LogLevel::Error), 1);
  for (auto& line : log) EXPECT_EQ(line.find("never"), std::string::npos);
}

TEST_F(SequenceFixture, WaitUntilChecksEveryFrame) {
  bool flag = false;
  // The runner and the flag are parameters, not captures: parameters are copied into the
  // coroutine, while captures would stay in the lambda object. The flag itself must outlive the
  // sequence's checks.
  auto seq = [](Runner* r, bool* f) -> Sequence {
    co_await WaitUntil([f] { return *f; });
    r->Note("flag");
  };
  runner->StartSequence(seq(runner, &flag));
  driver.StepFrames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  driver.Step();
  // SetUp and three steps make four frames, so the flag is first seen on frame 5.
  EXPECT_EQ(log, (Lines{"flag@5"}));
}

}  // namespace
}  // namespace rb
