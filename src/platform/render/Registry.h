// Registry<T>: the enabled components of one kind, in the order they were enabled.
// Components add themselves in OnEnable and leave in OnDisable; entries read through Ref,
// so even a missed removal never reaches a freed object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

template <class T>
class Registry {
 public:
  struct Entry {
    Ref<T> ref;
    std::uint64_t sequence;  // order of enabling
  };

  static void Add(T* item) {
    Remove(item);
    Items().push_back({Ref<T>(item), ++Counter()});
  }
  static void Remove(T* item) {
    std::erase_if(Items(), [item](const Entry& e) { return e.ref.get() == item || !e.ref; });
  }
  // The live entries.
  static std::vector<Entry> Snapshot() {
    std::vector<Entry> out;
    out.reserve(Items().size());
    for (auto& e : Items())
      if (e.ref) out.push_back(e);
    return out;
  }
  template <class Fn>
  static void ForEach(Fn&& fn) {
    for (auto& e : Items())
      if (T* t = e.ref.get()) fn(*t);
  }
  static std::uint64_t SequenceOf(const T* item) {
    for (auto& e : Items())
      if (e.ref.get() == item) return e.sequence;
    return 0;
  }

 private:
  static std::vector<Entry>& Items() {
    static std::vector<Entry> items;
    return items;
  }
  static std::uint64_t& Counter() {
    static std::uint64_t counter = 0;
    return counter;
  }
};

}  // namespace rb
