// Multicast events.
//
//   Event<BoardPosition> MoveDone;
//   MoveDone.Add(this, &Character::HandleMoveDone);     // member handler
//   MoveDone.Add(this, [this](BoardPosition p) { ... }); // callable owned by `this`
//   MoveDone.Raise(to);
//   MoveDone.Remove(this, &Character::HandleMoveDone);
//
// Rules:
// - subscribers run in subscription order; the same handler may be added twice
//   and then runs twice; Remove takes away the most recent matching entry;
// - a raise reaches exactly the subscribers present when it began: adding or
//   removing during a raise changes only later raises;
// - raising without subscribers does nothing;
// - a subscriber whose owner is a Trackable (every scene object is) is skipped
//   once its owner has been freed, so a raise never calls into freed memory.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Trackable.h"

namespace rb {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // An event belongs to its owner; copies start without subscribers.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  // A member function of `target`. Identity: (target, method).
  template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Add(T* target, Method method) {
    Entry e = MakeIdentity(target, method);
    e.call = [target, method](Args... args) { std::invoke(method, target, std::forward<Args>(args)...); };
    Append(std::move(e));
  }

  // Any callable owned by `owner`. Identity: owner alone (see RemoveAll).
  template <class T, class Callable>
    requires(!std::is_member_function_pointer_v<Callable> && std::is_invocable_v<Callable&, Args...>)
  void Add(T* owner, Callable callable) {
    Entry e;
    e.target = static_cast<const void*>(owner);
    SetLife(e, owner);
    e.call = Handler(std::move(callable));
    Append(std::move(e));
  }

  // A free callable without an owner; it can only be removed by Clear().
  template <class Callable>
    requires std::is_invocable_v<Callable&, Args...>
  void Add(Callable callable) {
    Entry e;
    e.call = Handler(std::move(callable));
    Append(std::move(e));
  }

  // Removes the most recent subscription of (target, method). Nothing happens if there is none.
  template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Remove(T* target, Method method) {
    Entry key = MakeIdentity(target, method);
    auto& list = Writable();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->SameAs(key)) {
        list.erase(std::next(it).base());
        return;
      }
    }
  }

  // Removes every subscription of `owner`, member handlers and callables alike.
  void RemoveAll(const void* owner) {
    if (!entries_) return;
    auto& list = Writable();
    std::erase_if(list, [owner](const Entry& e) { return e.target == owner; });
  }

  void Clear() { entries_.reset(); }

  // Calls every subscriber present now, in order. An exception from a subscriber
  // ends the raise and reaches the caller.
  void Raise(Args... args) const {
    if (!entries_ || entries_->empty()) return;
    std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    for (const Entry& e : *snapshot) {
      if (e.tracked && e.life.expired()) continue;
      e.call(args...);
    }
  }

  int Count() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
  bool Empty() const { return Count() == 0; }

  template <class T, class Method>
  bool Contains(T* target, Method method) const {
    if (!entries_) return false;
    Entry key = MakeIdentity(target, method);
    for (const Entry& e : *entries_)
      if (e.SameAs(key)) return true;
    return false;
  }

 private:
  struct Entry {
    const void* target = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes{};
    bool tracked = false;
    std::weak_ptr<const void> life;
    Handler call;

    bool SameAs(const Entry& o) const {
      return target == o.target && methodType == o.methodType && methodBytes == o.methodBytes;
    }
  };

  template <class T>
  static void SetLife(Entry& e, T* owner) {
    if constexpr (std::is_base_of_v<Trackable, T>) {
      if (owner) {
        e.tracked = true;
        e.life = static_cast<const Trackable*>(owner)->Life();
      }
    }
  }

  template <class T, class Method>
  static Entry MakeIdentity(T* target, Method method) {
    static_assert(sizeof(Method) <= 2 * sizeof(void*), "unexpected member pointer size");
    Entry e;
    e.target = static_cast<const void*>(target);
    e.methodType = typeid(Method);
    std::memcpy(e.methodBytes.data(), &method, sizeof(Method));
    SetLife(e, target);
    return e;
  }

  // Copy-on-write: a raise in progress keeps its own snapshot.
  std::vector<Entry>& Writable() {
    if (!entries_) {
      entries_ = std::make_shared<std::vector<Entry>>();
    } else if (entries_.use_count() > 1) {
      entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    }
    return *entries_;
  }

  void Append(Entry e) { Writable().push_back(std::move(e)); }

  std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace rb
