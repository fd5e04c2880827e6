// Timed sequences: member functions that run step by step over frames, as C++20 coroutines.
//
//   Sequence Character::Attack() {
//     animator->SetTrigger("Attack");
//     co_await Wait(0.5);        // seconds of game time
//     co_await NextFrame();      // the next frame, after Update
//     co_await EndOfFrame();     // this frame, after rendering
//     co_await Recoil();         // another sequence, run to its end
//     co_await WaitUntil([&] { return done; });
//   }
//   SequenceHandle h = StartSequence(Attack());   // the first step runs here, at once
//
// A sequence belongs to the behaviour that started it and ends with it (destroyed or its
// object deactivated); StopAllSequences() ends them early. Other sequences may wait for a
// started one with `co_await handle`. An exception inside a sequence is logged and ends it
// (and any sequence it was nested in).
//
// g++ 12 destroys a capturing lambda written inside a co_await expression twice
// (`co_await WaitUntil([op] { ... })` frees `op` early). Name the lambda first, or capture
// only trivially destructible values (pointers, ints); clang is not affected.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rb {

class Behaviour;
class Runtime;

namespace detail {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, Child, Handle };

struct SequenceState {
  std::coroutine_handle<> handle;  // the coroutine frame; owned here once started
  Behaviour* owner = nullptr;
  std::weak_ptr<const void> ownerLife;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  std::uint64_t targetFrame = 0;
  std::function<bool()> until;
  std::shared_ptr<SequenceState> child;  // the nested sequence being awaited
  std::weak_ptr<SequenceState> parent;   // set on a nested sequence
  std::vector<std::weak_ptr<SequenceState>> waiters;
  std::exception_ptr error;
  bool running = false;
  bool finished = false;  // ran to its end
  bool cancelled = false;
  bool released = false;  // frame destroyed, out of the scheduler
};

}  // namespace detail

class Sequence {
 public:
  struct promise_type {
    std::shared_ptr<detail::SequenceState> state = std::make_shared<detail::SequenceState>();
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();  // created but never started
  }

  // `co_await other()` inside a sequence: runs `other` nested, continues when it ends.
  struct NestedAwaiter;
  NestedAwaiter operator co_await() &&;

  // Hands the frame over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

struct Sequence::NestedAwaiter {
  Sequence inner;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Sequence::NestedAwaiter Sequence::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// A started sequence. Empty when starting failed. `co_await handle` waits for its end.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<detail::SequenceState> state) : state_(std::move(state)), valid_(true) {}

  // Still running (not finished, not stopped).
  bool Running() const;
  // Never started (starting was refused, or default-constructed).
  bool Empty() const { return !valid_; }
  std::weak_ptr<detail::SequenceState> State() const { return state_; }

  struct Awaiter {
    std::weak_ptr<detail::SequenceState> target;
    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle waiter);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::weak_ptr<detail::SequenceState> state_;
  bool valid_ = false;
};

struct WaitSecondsAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
struct FrameAwaiter {
  detail::WaitKind kind;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Resumes on the first frame at which `seconds` of game time have passed (never the same frame).
inline WaitSecondsAwaiter Wait(double seconds) { return {seconds}; }
// Resumes in the next frame, after Update.
inline FrameAwaiter NextFrame() { return {detail::WaitKind::NextFrame}; }
// Resumes at the end of this frame, after rendering (the next frame's end if already there).
inline FrameAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame}; }
// Resumes in the first frame (after Update) in which the condition holds; at once if it holds now.
inline UntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline UntilAwaiter WaitWhile(std::function<bool()> condition) {
  return {[c = std::move(condition)] { return !c(); }};
}

}  // namespace rb
