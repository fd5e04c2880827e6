// Hands work from any thread to the main thread.
//
//   std::thread([=] { auto move = Search(); MainThreadDispatcher::Enqueue([=] { Apply(move); }); });
//
// Queued work runs on the main thread at the start of the next frame, in queue order.
// Work that captures scene objects should hold Ref<> to them: they may be gone by then.
#pragma once

#include <functional>

namespace rb {

class MainThreadDispatcher {
 public:
  // Thread-safe.
  static void Enqueue(std::function<void()> work);
  // Runs everything queued so far (the Runtime calls this once per frame). Work queued while
  // draining waits for the next drain. A failing item is logged; the others still run.
  static void Drain();
  // Drops everything queued (a new Runtime starts with an empty queue).
  static void Clear();
  static int PendingCount();
};

}  // namespace rb
