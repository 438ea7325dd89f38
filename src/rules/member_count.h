#pragma once
// The number of members of an aggregate, worked out at compile time: the most initializers its
// braces take. The field tables (rules/character_fields.h, rules/item_fields.h) are compared with
// it, so that a member added without its row does not compile.

#include <cstddef>

namespace member_count_detail {

// Stands for a value of any type in a braced initializer.
struct AnyValue {
  template <class T>
  constexpr operator T() const {
    return T();
  }
};

}  // namespace member_count_detail

template <class T, class... Values>
constexpr std::size_t memberCount(Values... values) {
  if constexpr (requires { T{values..., member_count_detail::AnyValue{}}; }) {
    return memberCount<T>(values..., member_count_detail::AnyValue{});
  } else {
    return sizeof...(Values);
  }
}
