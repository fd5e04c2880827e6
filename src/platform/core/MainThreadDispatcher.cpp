#include "platform/core/MainThreadDispatcher.h"

#include <deque>
#include <mutex>

#include "platform/core/Log.h"

namespace rb {
namespace {
std::mutex gMutex;
std::deque<std::function<void()>> gQueue;
}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> work) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(work));
}

void MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(gMutex);
    batch.swap(gQueue);
  }
  for (auto& work : batch) LogAndContinue("MainThreadDispatcher", work);
}

void MainThreadDispatcher::Clear() {
  std::lock_guard lock(gMutex);
  gQueue.clear();
}

int MainThreadDispatcher::PendingCount() {
  std::lock_guard lock(gMutex);
  return static_cast<int>(gQueue.size());
}

}  // namespace rb
