// Piece models are created by the thousand: the legality test clones every piece of the board
// for every candidate move. They come from a small per-thread cache of freed blocks instead of
// the general heap. Blocks waiting in the cache are poisoned under AddressSanitizer, so a
// use after free is still reported.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace rb {

namespace piecepool {
void* Take(std::size_t bytes);
void Give(void* block, std::size_t bytes) noexcept;
}  // namespace piecepool

template <class T>
struct PieceAllocator {
  using value_type = T;
  PieceAllocator() = default;
  template <class U>
  PieceAllocator(const PieceAllocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(piecepool::Take(sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    piecepool::Give(p, sizeof(T));
  }
  template <class U>
  friend bool operator==(const PieceAllocator&, const PieceAllocator<U>&) noexcept {
    return true;
  }
};

// std::make_shared for piece models.
template <class T, class... Args>
std::shared_ptr<T> MakePiece(Args&&... args) {
  return std::allocate_shared<T>(PieceAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace rb
