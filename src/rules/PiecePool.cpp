#include "rules/PiecePool.h"

#include <array>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RB_PIECEPOOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RB_PIECEPOOL_ASAN 1
#endif

#ifdef RB_PIECEPOOL_ASAN
#include <sanitizer/asan_interface.h>
#define RB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RB_POISON(p, n) ((void)(p), (void)(n))
#define RB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rb::piecepool {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32;       // blocks up to 512 bytes are cached
constexpr std::size_t kMaxPerClass = 4096;  // beyond that, freed blocks go back to the heap

// Set once this thread's cache is gone; blocks freed after that (pieces kept in static
// objects that outlive the thread's locals) go straight back to the heap.
thread_local bool tCacheGone = false;

struct Cache {
  std::array<std::vector<void*>, kClasses> free;
  ~Cache() {
    tCacheGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (void* block : free[c]) {
        RB_UNPOISON(block, (c + 1) * kGranule);
        ::operator delete(block);
      }
    }
  }
};

Cache* ThreadCache() {
  if (tCacheGone) return nullptr;
  thread_local Cache cache;
  return &cache;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Take(std::size_t bytes) {
  std::size_t c = ClassOf(bytes);
  Cache* cache = ThreadCache();
  if (c >= kClasses || !cache) return ::operator new(c < kClasses ? (c + 1) * kGranule : bytes);
  auto& list = cache->free[c];
  if (list.empty()) return ::operator new((c + 1) * kGranule);
  void* block = list.back();
  list.pop_back();
  RB_UNPOISON(block, (c + 1) * kGranule);
  return block;
}

void Give(void* block, std::size_t bytes) noexcept {
  std::size_t c = ClassOf(bytes);
  Cache* cache = ThreadCache();
  if (c >= kClasses || !cache) {
    ::operator delete(block);
    return;
  }
  auto& list = cache->free[c];
  if (list.size() >= kMaxPerClass) {
    ::operator delete(block);
    return;
  }
  try {
    list.push_back(block);
  } catch (...) {
    ::operator delete(block);
    return;
  }
  RB_POISON(block, (c + 1) * kGranule);
}

}  // namespace rb::piecepool
