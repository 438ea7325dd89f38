#pragma once
// A bound operation: a target object and one of its member functions taking the sending window
// and returning int. Invoking an unset callback does nothing and gives 0. A callback never owns
// its target.
//
// This header has no OpenGL or window library in it, so that the rules model (a grenade's
// explosion callback) can use it without depending on the toolkit.

#include <cstring>
#include <type_traits>

class Window;

class Callback {
 public:
  Callback() = default;

  // Binds `method` of `target`. A null target or a null method gives an unset callback.
  template <class Target, class Base>
  requires std::is_base_of_v<Base, Target> Callback(Target* target, int (Base::*method)(Window*)) {
    using Method = int (Base::*)(Window*);
    static_assert(sizeof(Method) <= sizeof(method_), "member pointer does not fit");
    if (target == nullptr || method == nullptr) return;
    target_ = static_cast<Base*>(target);
    std::memcpy(method_, &method, sizeof(Method));
    invoke_ = [](void* t, const unsigned char* m, Window* sender) {
      Method bound;
      std::memcpy(&bound, m, sizeof(Method));
      return (static_cast<Base*>(t)->*bound)(sender);
    };
  }

  bool isSet() const { return invoke_ != nullptr; }
  explicit operator bool() const { return isSet(); }
  const void* target() const { return target_; }

  // The call works on a copy: the handler may destroy the window that holds this callback (a
  // button closing its own dialogue), and nothing of *this is touched after the call begins.
  int operator()(Window* sender) const {
    Callback copy = *this;
    return copy.invoke_ ? copy.invoke_(copy.target_, copy.method_, sender) : 0;
  }

  friend bool operator==(const Callback& a, const Callback& b) {
    return a.invoke_ == b.invoke_ && a.target_ == b.target_ &&
           std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
  }

 private:
  void* target_ = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  int (*invoke_)(void*, const unsigned char*, Window*) = nullptr;
};
