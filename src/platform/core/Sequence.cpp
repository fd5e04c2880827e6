/*
 * Drives coroutines step by step across frames and ends them when they finish, fail or are
 * stopped. Awaiters write into the shared SequenceState what the coroutine waits for; the two
 * Resume passes read that and call ResumeSequence, which runs one step and hands over to
 * AfterStep. Both normal ends and cancellations pass through FinishSequence, which frees the frame
 * and wakes whoever waits. The flags running, cancelled and released keep these calls safe to
 * re-enter from inside a step.
 */
#include "platform/core/Sequence.h"

#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeName.h"

namespace rb {

using detail::SequenceState;
using detail::WaitKind;

// ---------------------------------------------------------------- awaiters

bool Sequence::NestedAwaiter::await_suspend(Handle parentHandle) {
  Runtime& runtime = Runtime::Get();
  std::shared_ptr<SequenceState> parent = parentHandle.promise().state;
  Handle h = inner.Release();
  // An already consumed sequence has no frame; returning false lets the parent continue at once.
  if (!h) return false;
  std::shared_ptr<SequenceState> child = h.promise().state;
  child->handle = h;
  child->parent = parent;
  parent->child = child;
  parent->wait = WaitKind::Child;
  runtime.Adopt(child, parent->owner);
  runtime.ResumeSequence(child);  // its first step, inside the caller
  if (child->released && !child->error) {
    // Ran to its end at once: carry on without suspending.
    parent->wait = WaitKind::None;
    parent->child.reset();
    // Normally false, so the parent goes on in the same step. If it was cancelled meanwhile, true
    // keeps it suspended so that AfterStep can destroy its frame.
    return parent->cancelled;
  }
  return true;
}

bool SequenceHandle::Running() const {
  auto s = state_.lock();
  return s && !s->released && !s->finished && !s->cancelled;
}

bool SequenceHandle::Awaiter::await_ready() const noexcept {
  auto s = target.lock();
  return !s || s->released || s->finished || s->cancelled;
}

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle waiter) {
  auto self = waiter.promise().state;
  self->wait = WaitKind::Handle;
  if (auto s = target.lock()) s->waiters.push_back(self);
}

void WaitSecondsAwaiter::await_suspend(Sequence::Handle h) const {
  Runtime& r = Runtime::Get();
  auto& s = *h.promise().state;
  s.wait = WaitKind::Seconds;
  // Both limits must be met: Wait(0) in frame 7 has its time at once but still resumes no earlier
  // than frame 8.
  s.resumeAt = r.time_ + seconds;
  s.targetFrame = r.frame_ + 1;
}

void FrameAwaiter::await_suspend(Sequence::Handle h) const {
  Runtime& r = Runtime::Get();
  auto& s = *h.promise().state;
  s.wait = kind;
  if (kind == WaitKind::EndOfFrame)
    s.targetFrame = r.inEndOfFramePhase_ ? r.frame_ + 1 : r.frame_;
  else
    s.targetFrame = r.frame_ + 1;
}

void UntilAwaiter::await_suspend(Sequence::Handle h) {
  Runtime& r = Runtime::Get();
  auto& s = *h.promise().state;
  s.wait = WaitKind::Until;
  s.until = std::move(condition);
  // The current frame, not the next: a wait begun in Update can still be checked by this frame's
  // ResumeDueSequences.
  s.targetFrame = r.frame_;
}

// ---------------------------------------------------------------- scheduler

SequenceHandle Runtime::StartSequence(Behaviour* owner, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return {};
  if (!owner->gameObject() || !owner->gameObject()->ActiveInHierarchy()) {
    Log::Error("cannot start a sequence of {} on '{}': the object is inactive", TypeName(*owner),
               owner->gameObject() ? owner->gameObject()->name() : std::string("?"));
    // Release() took the frame away from `sequence`, so its destructor no longer frees it.
    h.destroy();
    return {};
  }
  std::shared_ptr<SequenceState> state = h.promise().state;
  state->handle = h;
  Adopt(state, owner);
  ResumeSequence(state);
  return SequenceHandle(state);
}

void Runtime::Adopt(const std::shared_ptr<SequenceState>& state, Behaviour* owner) {
  state->owner = owner;
  if (owner) {
    state->ownerLife = owner->Life();
    // Drops entries whose state is gone, so the owner's list does not grow with each start.
    std::erase_if(owner->sequences_, [](auto& w) { return w.expired(); });
    owner->sequences_.push_back(state);
  }
  sequences_.push_back(state);
}

void Runtime::ResumeSequence(const std::shared_ptr<SequenceState>& s) {
  // Resuming a coroutine that is already executing is undefined, so a step that leads back here is
  // turned away.
  if (s->released || s->running || s->cancelled) return;
  if (s->owner && s->ownerLife.expired()) {
    CancelSequence(s);
    return;
  }
  std::shared_ptr<SequenceState> keep = s;  // the frame holds a reference that dies with it
  keep->wait = WaitKind::None;
  keep->until = nullptr;
  keep->running = true;
  keep->handle.resume();
  keep->running = false;
  AfterStep(keep);
}

void Runtime::AfterStep(const std::shared_ptr<SequenceState>& s) {
  if (s->released) return;
  // Tested before `cancelled`: a sequence that stops itself and then returns in the same step
  // still counts as finished.
  if (s->handle.done()) {
    s->finished = !s->error;
    FinishSequence(s);
  } else if (s->cancelled) {
    FinishSequence(s);
  }
}

void Runtime::FinishSequence(const std::shared_ptr<SequenceState>& s) {
  if (s->released) return;
  std::shared_ptr<SequenceState> keep = s;
  // Set before anything else, because cancelling the child and destroying the frame can lead back
  // here.
  keep->released = true;
  std::coroutine_handle<> h = keep->handle;
  keep->handle = {};
  if (keep->error) {
    std::string owner = "?";
    if (keep->owner && !keep->ownerLife.expired() && keep->owner->gameObject())
      owner = TypeName(*keep->owner) + " on '" + keep->owner->gameObject()->name() + "'";
    try {
      std::rethrow_exception(keep->error);
    } catch (...) {
      LogCurrentException("sequence of " + owner);
    }
  }
  if (keep->child) CancelSequence(keep->child);
  if (h) h.destroy();

  if (auto parent = keep->parent.lock(); parent && !parent->released) {
    if (parent->child == keep) parent->child.reset();
    if (keep->error) {
      // The parent is running only while the child takes its first step; NestedAwaiter then
      // continues it by not suspending, and a resume here would re-enter it.
      CancelSequence(parent);
    } else if (keep->finished && parent->wait == WaitKind::Child && !parent->running && !parent->cancelled) {
      ResumeSequence(parent);
    }
  }
  // Moved out first, since resumed waiters run arbitrary code. After a normal end they resume
  // within this call.
  auto waiters = std::move(keep->waiters);
  keep->waiters.clear();
  for (auto& w : waiters) {
    auto ws = w.lock();
    if (!ws || ws->released || ws->running || ws->wait != WaitKind::Handle) continue;
    if (keep->finished) {
      ResumeSequence(ws);
    } else {  // stopped: the waiter goes on next frame
      ws->wait = WaitKind::NextFrame;
      ws->targetFrame = frame_ + 1;
    }
  }
}

void Runtime::CancelSequence(const std::shared_ptr<SequenceState>& s) {
  if (s->released || s->cancelled) return;
  std::shared_ptr<SequenceState> keep = s;
  // Marked before the child is cancelled, so the child's end does not resume this sequence.
  keep->cancelled = true;
  if (auto child = keep->child) CancelSequence(child);
  // A frame must not be destroyed while it executes; a running sequence is only marked, and
  // AfterStep finishes it once the step returns.
  if (!keep->running) FinishSequence(keep);
}

void Runtime::ResumeDueSequences() {
  // A copy, because a resumed step may start sequences and grow the list; those are first looked
  // at in a later pass.
  auto snapshot = sequences_;
  for (auto& s : snapshot) {
    if (s->released || s->running || s->cancelled) continue;
    bool due = false;
    switch (s->wait) {
      case WaitKind::Seconds:
        // The margin absorbs rounding in summed frame times: with resumeAt 2.5, a time of
        // 2.4999995 is already due.
        due = frame_ >= s->targetFrame && time_ + 1e-6 >= s->resumeAt;
        break;
      case WaitKind::NextFrame:
        due = frame_ >= s->targetFrame;
        break;
      case WaitKind::Until:
        if (frame_ >= s->targetFrame) {
          try {
            due = s->until();
          } catch (...) {
            LogCurrentException("WaitUntil condition");
            CancelSequence(s);
          }
        }
        break;
      // Child and Handle waits are woken by FinishSequence, EndOfFrame waits by their own pass.
      default:
        break;
    }
    if (due) ResumeSequence(s);
  }
}

void Runtime::ResumeEndOfFrameSequences() {
  auto snapshot = sequences_;
  for (auto& s : snapshot)
    if (!s->released && !s->running && !s->cancelled && s->wait == WaitKind::EndOfFrame && frame_ >= s->targetFrame)
      ResumeSequence(s);
}

// ---------------------------------------------------------------- behaviour

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Runtime* r = Runtime::Current(); r && gameObject()) r->RefreshBehaviour(this);
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
  return Runtime::Get().StartSequence(this, std::move(sequence));
}

void Behaviour::StopSequence(const SequenceHandle& handle) {
  auto s = handle.State().lock();
  // A behaviour can stop only sequences it owns.
  if (!s || s->owner != this) return;
  if (Runtime* r = Runtime::Current()) r->CancelSequence(s);
}

void Behaviour::StopAllSequences() {
  Runtime* r = Runtime::Current();
  if (!r) return;
  // Detached first, since destroying frames runs destructors that could change the list. Nested
  // sequences are listed too; cancelling one twice does nothing.
  auto list = std::move(sequences_);
  sequences_.clear();
  for (auto& w : list)
    if (auto s = w.lock()) r->CancelSequence(s);
}

int Behaviour::RunningSequenceCount() const {
  int n = 0;
  // Nested sequences are left out while their parent's state lives: one attack awaiting a recoil
  // counts as 1.
  for (auto& w : sequences_)
    if (auto s = w.lock(); s && !s->released && !s->cancelled && s->parent.expired()) ++n;
  return n;
}

}  // namespace rb
