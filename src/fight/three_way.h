#pragma once
// The three-way rule of taking a step back over the game master's edits. Undo knows three states
// of every value: the target (before the step), the state right after the step, and the state
// now. A value the game master changed since the step (now differs from after) is theirs and
// stays; a value nobody touched since goes back to the target. Restoring exactly (resuming a
// saved fight) has no after-step state: everything goes back.
//
// Lists follow the rule element by element: what the step added leaves, what the step took away
// comes back at its old place, and what the game master added or took away since stays so.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace three_way {

// Whether a value goes back to the target: it does unless it changed since the step.
template <class T, class Same = std::equal_to<>>
bool goesBack(const T& now, const T* after, Same same = {}) {
  return after == nullptr || same(now, *after);
}

// One field: back to `target` unless it changed since the step.
template <class T>
void restore(T& field, const T& target, const T* after) {
  if (goesBack(field, after)) field = target;
}

// A list whose elements compare with `same` (equal elements count as many times as they occur).
template <class T, class Same = std::equal_to<>>
std::vector<T> mergedList(const std::vector<T>& target, const std::vector<T>* after,
                          const std::vector<T>& now, Same same = {}) {
  const auto sameLists = [&same](const std::vector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
  };
  if (goesBack(now, after, sameLists)) return target;
  const auto removeOne = [&same](std::vector<T>& list, const T& value) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const T& v) { return same(v, value); });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
  };
  std::vector<T> added = *after;  // after less target: what the step added
  std::vector<T> removed;         // target less after: what the step took away
  for (const T& value : target) {
    if (!removeOne(added, value)) removed.push_back(value);
  }
  std::vector<T> result = now;
  for (const T& value : added) removeOne(result, value);
  for (const T& value : removed) {
    std::size_t place = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
      if (same(target[i], value)) place = i;
    }
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(std::min(place, result.size())),
                  value);
  }
  return result;
}

}  // namespace three_way
