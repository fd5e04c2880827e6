/*
 * Pins down how Event treats its subscribers: the order of calls, what removal matches, and what
 * happens when the list changes or a subscriber is freed in the middle of a raise. Listeners
 * append their name and the raised value to a log owned by the test, so comparing one vector
 * checks order, number of calls and argument together. Subscribing objects derive from Trackable,
 * and the tests for freed objects never unsubscribe them, leaving it to the event to notice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace rb {
namespace {

// Keeps a plain pointer to the log, which must outlive the listener's calls. On(2) writes "a2" and
// Other(2) writes "a-other2", so the log also tells which handler ran.
struct Listener : Trackable {
  std::vector<std::string>* log;
  std::string name;
  Listener(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void On(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "-other" + std::to_string(v)); }
};

TEST(Event, SubscribersRunInSubscriptionOrderAndDuplicatesRunTwice) {
  std::vector<std::string> log;
  Listener a(&log, "a"), b(&log, "b");
  Event<int> e;
  e.Add(&b, &Listener::On);
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "b1"}));
}

TEST(Event, RemoveMatchesObjectAndHandlerAndTakesTheMostRecent) {
  std::vector<std::string> log;
  Listener a(&log, "a"), b(&log, "b");
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Add(&a, &Listener::Other);
  e.Add(&a, &Listener::On);
  e.Remove(&a, &Listener::On);     // the last a.On
  e.Remove(&b, &Listener::Other);  // never added: nothing happens
  e.Raise(2);
  // Removing the first a.On instead of the last would have put "a2" at the end.
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "a-other2"}));
  EXPECT_TRUE(e.Contains(&a, &Listener::On));
  EXPECT_FALSE(e.Contains(&b, &Listener::Other));
}

TEST(Event, ARaiseReachesExactlyThoseSubscribedWhenItBegan) {
  std::vector<std::string> log;
  Listener late(&log, "late");
  Event<int> e;
  struct Remover : Trackable {
    Event<int>* e;
    Listener* victim;
    std::vector<std::string>* log;
    void On(int) {
      log->push_back("remover");
      e->Remove(victim, &Listener::On);  // removed during the raise: still called this time
      e->Remove(this, &Remover::On);     // removes itself
    }
  };
  struct Adder : Trackable {
    Event<int>* e;
    Listener* newcomer;
    void On(int) { e->Add(newcomer, &Listener::On); }  // added during the raise: not called this time
  };
  Listener victim(&log, "victim");
  Remover remover;
  remover.e = &e;
  remover.victim = &victim;
  remover.log = &log;
  Adder adder;
  adder.e = &e;
  adder.newcomer = &late;
  // The order matters: the remover has to run before the victim's turn, or the removal would prove
  // nothing.
  e.Add(&remover, &Remover::On);
  e.Add(&adder, &Adder::On);
  e.Add(&victim, &Listener::On);
  e.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "victim3"}));
  log.clear();
  // The first raise left the adder and `late` subscribed. With the adder gone, `late` alone
  // answers.
  e.Remove(&adder, &Adder::On);
  e.Raise(4);
  EXPECT_EQ(log, (std::vector<std::string>{"late4"}));
}

TEST(Event, RaiseWithoutSubscribersAndClear) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Event<int> e;
  e.Raise(1);  // nothing to do
  e.Add(&a, &Listener::On);
  e.Clear();
  e.Raise(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e.Count(), 0);
}

TEST(Event, CallablesAreRemovedWithTheirOwner) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Event<int> e;
  e.Add(&a, [&](int v) { log.push_back("lambda" + std::to_string(v)); });
  e.Add(&a, &Listener::On);
  // One call by owner takes away both kinds of subscription, the lambda and the member function.
  e.RemoveAll(&a);
  e.Raise(5);
  EXPECT_TRUE(log.empty());
}

TEST(Event, AFreedSubscriberIsNeverCalled) {
  std::vector<std::string> log;
  Event<int> e;
  {
    auto gone = std::make_unique<Listener>(&log, "gone");
    // The listener is freed at the end of this block while still subscribed.
    e.Add(gone.get(), &Listener::On);
  }
  Listener kept(&log, "kept");
  e.Add(&kept, &Listener::On);
  e.Raise(6);
  EXPECT_EQ(log, (std::vector<std::string>{"kept6"}));
}

TEST(Event, ASubscriberFreedDuringARaiseIsSkipped) {
  std::vector<std::string> log;
  Event<int> e;
  auto second = std::make_unique<Listener>(&log, "second");
  struct Killer : Trackable {
    std::unique_ptr<Listener>* target = nullptr;
    void On(int) { target->reset(); }
  } killer;
  killer.target = &second;
  // The killer is subscribed first, so `second` dies before its turn. This differs from Remove
  // during a raise, after which the removed handler is still called once.
  e.Add(&killer, &Killer::On);
  e.Add(second.get(), &Listener::On);
  e.Raise(7);
  EXPECT_TRUE(log.empty());
}

TEST(Event, AnExceptionEndsTheRaiseAndReachesTheCaller) {
  std::vector<std::string> log;
  Listener after(&log, "after");
  Event<int> e;
  // This callable is added without an owner. Its exception leaves Raise at once, so `after` is not
  // reached.
  e.Add([](int) { throw std::runtime_error("boom"); });
  e.Add(&after, &Listener::On);
  EXPECT_THROW(e.Raise(1), std::runtime_error);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace rb
