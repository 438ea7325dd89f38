#pragma once
// Fills every field that the field descriptions of items and characters list with a value of its
// own, different from every other field's and from a new record's, and names the fields that do
// not hold those values afterwards. A test sends a record through a copy or a file and back; a
// field the description knows but the path drops shows up by name.
//
// The values depend on a seed, so that two seeds give two records that differ in every field.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "rules/character_fields.h"
#include "rules/item_fields.h"
#include "rules/movement.h"

namespace distinct_fields {

// The target of the detonation handlers the fill binds: one per seed, so two seeds differ.
struct HandlerTarget {
  int fired(Grenade*) { return 0; }
};
inline HandlerTarget& handlerTarget(int seed) {
  static HandlerTarget targets[4];
  return targets[static_cast<std::size_t>(seed) % 4];
}

// Text without '|' or a line break, which the record lines cannot hold.
inline void fill(std::string& value, int seed, int index) {
  value = "v" + std::to_string(seed) + "." + std::to_string(index);
}
inline void fill(int& value, int seed, int index) {
  value = 1000 * seed + 10 * index + 7;
}
// True for odd seeds: never the false of a new record for seed 1.
inline void fill(bool& value, int seed, int) {
  value = seed % 2 == 1;
}
inline void fill(DiceCode& value, int seed, int index) {
  value = DiceCode(100 * seed + index + 1, 50 * seed + index + 2);
}
template <class T, std::size_t n>
void fill(std::array<T, n>& values, int seed, int index) {
  for (std::size_t k = 0; k < n; ++k) fill(values[k], seed, 10 * index + static_cast<int>(k) + 1);
}
inline void fill(DetonationCallback& value, int seed, int) {
  value = DetonationCallback(&handlerTarget(seed), &HandlerTarget::fired);
}

// What a field holds when the path keeps it, and what a new record of the kind holds.
enum class Expect { Filled, New };

// Fills every field of the kind's table.
template <class Kind, class T>
void fillItem(Kind, T& item, int seed) {
  int index = 0;
  for (const auto& row : Kind::fields) {
    std::visit([&](auto member) { fill(item.*member, seed, index); }, row.member);
    ++index;
  }
}

// The rows of the kind's table whose field in `item` is not what `expect(row)` says: the value
// of `fillItem` with `seed`, or that of a new item. `adjust(row, value)` may change the expected
// value of a row (a field a path keeps only in part). Empty when every field is as expected.
template <class Kind, class T, class ExpectFor, class Adjust>
std::string itemFieldsAmiss(Kind kind, const T& item, int seed, ExpectFor expect, Adjust adjust) {
  std::unique_ptr<T> filled(Kind::make());
  std::unique_ptr<T> fresh(Kind::make());
  fillItem(kind, *filled, seed);
  std::string amiss;
  for (const auto& row : Kind::fields) {
    std::visit(
        [&](auto member) {
          auto want = (expect(row) == Expect::Filled ? *filled : *fresh).*member;
          adjust(row, want, (*fresh).*member);
          if (!(item.*member == want)) amiss += std::string(amiss.empty() ? "" : " ") + row.name;
        },
        row.member);
  }
  return amiss;
}

template <class Kind, class T, class ExpectFor>
std::string itemFieldsAmiss(Kind kind, const T& item, int seed, ExpectFor expect) {
  return itemFieldsAmiss(kind, item, seed, expect, [](const auto&, auto&, const auto&) {});
}

template <class Kind, class T>
std::string itemFieldsAmiss(Kind kind, const T& item, int seed) {
  return itemFieldsAmiss(kind, item, seed, [](const auto&) { return Expect::Filled; });
}

inline void fillCharacter(CharacterFields& fields, int seed) {
  int index = 0;
  forEachCharacterField(
      [&](const CharacterField&, auto member) { fill(fields.*member, seed, index++); });
  // A move speed names one of the speeds, and a saved fight holds no other: a value of its own
  // among them, never the 0 of a new record, and another for the next seed.
  fields.moveSpeed = 1 + seed % (kMoveSpeedCount - 1);
}

// The rows whose field in `fields` is not what `expect(row)` says (see itemFieldsAmiss).
template <class ExpectFor>
std::string characterFieldsAmiss(const CharacterFields& fields, int seed, ExpectFor expect) {
  CharacterFields filled;
  const CharacterFields fresh;
  fillCharacter(filled, seed);
  std::string amiss;
  forEachCharacterField([&](const CharacterField& row, auto member) {
    const auto& want = (expect(row) == Expect::Filled ? filled : fresh).*member;
    if (!(fields.*member == want)) amiss += std::string(amiss.empty() ? "" : " ") + row.name;
  });
  return amiss;
}

inline std::string characterFieldsAmiss(const CharacterFields& fields, int seed) {
  return characterFieldsAmiss(fields, seed, [](const CharacterField&) { return Expect::Filled; });
}

}  // namespace distinct_fields
