// Lifetime tracking for objects that others refer to or subscribe with.
//
// A Trackable hands out a weak "life" token. Ref<T> and Event use it to tell
// whether the object still exists, so nothing ever calls into freed memory.
#pragma once

#include <memory>

namespace rb {

class Trackable {
 public:
  Trackable() : life_(std::make_shared<char>(0)) {}
  // A copy is a new object with a life of its own.
  Trackable(const Trackable&) : life_(std::make_shared<char>(0)) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  // Expires when this object is freed.
  std::weak_ptr<const void> Life() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

}  // namespace rb
