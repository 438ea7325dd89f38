#pragma once
// A bound operation: a target object and one of its member functions taking a pointer to the
// sender and returning int. Invoking an unset call does nothing and gives 0. A bound call never
// owns its target.
//
// Header only and free of every other part of the program, so that both the toolkit (a window's
// callbacks, sent by a window) and the rules model (a grenade's detonation, sent by the grenade)
// can bind handlers without one depending on the other.

#include <cstring>
#include <type_traits>

template <class Sender>
class BoundCall {
 public:
  BoundCall() = default;

  // Binds `method` of `target`. A null target or a null method gives an unset call.
  template <class Target, class Base>
  requires std::is_base_of_v<Base, Target> BoundCall(Target* target, int (Base::*method)(Sender*)) {
    using Method = int (Base::*)(Sender*);
    static_assert(sizeof(Method) <= sizeof(method_), "member pointer does not fit");
    if (target == nullptr || method == nullptr) return;
    target_ = static_cast<Base*>(target);
    std::memcpy(method_, &method, sizeof(Method));
    invoke_ = [](void* t, const unsigned char* m, Sender* sender) {
      Method bound;
      std::memcpy(&bound, m, sizeof(Method));
      return (static_cast<Base*>(t)->*bound)(sender);
    };
  }

  bool isSet() const { return invoke_ != nullptr; }
  explicit operator bool() const { return isSet(); }
  const void* target() const { return target_; }

  // The call works on a copy: the handler may destroy the object that holds this call (a button
  // closing its own dialogue, a grenade deleted by its detonation), and nothing of *this is
  // touched after the call begins.
  int operator()(Sender* sender) const {
    BoundCall copy = *this;
    return copy.invoke_ ? copy.invoke_(copy.target_, copy.method_, sender) : 0;
  }

  friend bool operator==(const BoundCall& a, const BoundCall& b) {
    return a.invoke_ == b.invoke_ && a.target_ == b.target_ &&
           std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
  }

 private:
  void* target_ = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  int (*invoke_)(void*, const unsigned char*, Sender*) = nullptr;
};
