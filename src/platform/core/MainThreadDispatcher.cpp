#include "platform/core/MainThreadDispatcher.h"

#include <deque>
#include <mutex>

#include "platform/core/Log.h"

namespace rb {
namespace {
// Never destroyed: a worker thread may still hand in its result while the process exits, after
// static objects are gone. The queue is dropped with the process.
struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
};
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}
}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> work) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.work.push_back(std::move(work));
}

void MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> batch;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    batch.swap(q.work);
  }
  for (auto& work : batch) LogAndContinue("MainThreadDispatcher", work);
}

void MainThreadDispatcher::Clear() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.work);
  }
  // Destroyed outside the lock: work may hold things whose destructors enqueue.
}

int MainThreadDispatcher::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return static_cast<int>(q.work.size());
}

}  // namespace rb
