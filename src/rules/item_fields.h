#pragma once
// One description of the fields of each item kind. Copying an item onto another, comparing two,
// naming their first difference, the item record lines of the catalogue and character files and
// the items of the saved fight all walk these tables, so a field added to a kind is added to its
// table and every one of them follows; a field left out of a table is left out everywhere, and the
// tests, which walk the same tables, see it.
//
// Each kind's table lists its fields in declaration order, the fields of its bases first: the
// order of the saved fight's item lines. The record lines of the catalogue and character files
// are an older layout with the price last and a few fields in other places or left out; each row
// says where its field stands there.
//
// A copy made by `clone` is the copy constructor's, which copies every member by construction.
//
// An item's data lives in the fields structs of rules/item.h (ItemFields, WeaponFields, ...), and
// item_fields.cpp counts their members against each kind's table: a member added to one of them
// without its row here does not compile.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "rules/item.h"

// Where a field stands on an item's record line: its place among the line's fields (counted from
// 0; a dice code or an array fills one place), or none. `diceOnly` writes a dice code's dice
// alone and leaves its pips as a new item has them (a grenade's band dice).
struct RecordPlace {
  int slot;
  bool diceOnly = false;
};
inline constexpr RecordPlace kNotInRecord{-1};

// A field either belongs to the item's value (compared, and kept in the saved fight), or links
// the item to the running program (a grenade's detonation handler): copied with the item, never
// compared or written, since the program binds it again.
enum class FieldUse { Value, Link };

template <class T>
using ItemMember =
    std::variant<std::string T::*, int T::*, bool T::*, DiceCode T::*, std::array<int, 4> T::*,
                 std::array<DiceCode, 4> T::*, DetonationCallback T::*>;

template <class T>
struct ItemField {
  // The member's name, as a difference names it.
  const char* name;
  ItemMember<T> member;
  RecordPlace record;
  FieldUse use = FieldUse::Value;
};

// The description of one item kind: the header of its record lines, the word that starts its
// saved-fight lines, a new item of the kind with every field at its starting value, and the
// fields.
template <class T>
struct ItemKind;

template <>
struct ItemKind<Item> {
  static constexpr std::string_view recordHeader = "[Item]";
  static constexpr std::string_view fightWord = "plain";
  static Item* make() { return new Item(""); }
  static constexpr ItemField<Item> fields[] = {
      {"name", &Item::name, {0}},
      {"price", &Item::price, {1}},
  };
};

template <>
struct ItemKind<Armor> {
  static constexpr std::string_view recordHeader = "[Armor]";
  static constexpr std::string_view fightWord = "armor";
  static Armor* make() { return new Armor("", DiceCode(), DiceCode(), DiceCode()); }
  static constexpr ItemField<Armor> fields[] = {
      {"name", &Armor::name, {0}},         {"price", &Armor::price, {4}},
      {"physical", &Armor::physical, {1}}, {"energy", &Armor::energy, {2}},
      {"penalty", &Armor::penalty, {3}},
  };
};

template <>
struct ItemKind<RangedWeapon> {
  static constexpr std::string_view recordHeader = "[Ranged Weapon]";
  static constexpr std::string_view fightWord = "ranged";
  static RangedWeapon* make() { return new RangedWeapon("", "", DiceCode(), 0, 0, 0, 0, 0, 0); }
  static constexpr ItemField<RangedWeapon> fields[] = {
      {"name", &RangedWeapon::name, {0}},
      {"price", &RangedWeapon::price, {7}},
      {"skill", &RangedWeapon::skill, {1}},
      {"damage", &RangedWeapon::damage, {2}},
      {"damageType", &RangedWeapon::damageType, {3}},
      {"ranges", &RangedWeapon::ranges, {6}},
      {"ammoMax", &RangedWeapon::ammoMax, {5}},
      {"ammo", &RangedWeapon::ammo, {4}},
  };
};

template <>
struct ItemKind<MeleeWeapon> {
  static constexpr std::string_view recordHeader = "[Melee Weapon]";
  static constexpr std::string_view fightWord = "melee";
  static MeleeWeapon* make() {
    return new MeleeWeapon("", "", DiceCode(), 0, 0, false, DiceCode());
  }
  static constexpr ItemField<MeleeWeapon> fields[] = {
      {"name", &MeleeWeapon::name, {0}},
      {"price", &MeleeWeapon::price, {7}},
      {"skill", &MeleeWeapon::skill, {1}},
      {"damage", &MeleeWeapon::damage, {2}},
      {"damageType", &MeleeWeapon::damageType, {5}},
      {"difficulty", &MeleeWeapon::difficulty, {6}},
      {"addsStrength", &MeleeWeapon::addsStrength, {3}},
      {"maxDamage", &MeleeWeapon::maxDamage, {4}},
  };
};

template <>
struct ItemKind<Grenade> {
  static constexpr std::string_view recordHeader = "[Grenade]";
  static constexpr std::string_view fightWord = "grenade";
  static Grenade* make() { return new Grenade("", "", {}, {}, 0, {}); }
  // A grenade's damage is always 0D+0 in the files (it uses its band dice), and its timer is set
  // only by a throw: neither is on the record line.
  static constexpr ItemField<Grenade> fields[] = {
      {"name", &Grenade::name, {0}},
      {"price", &Grenade::price, {6}},
      {"skill", &Grenade::skill, {1}},
      {"damage", &Grenade::damage, kNotInRecord},
      {"damageType", &Grenade::damageType, {4}},
      {"bandDice", &Grenade::bandDice, {2, true}},
      {"ranges", &Grenade::ranges, {5}},
      {"radii", &Grenade::radii, {3}},
      {"timer", &Grenade::timer, kNotInRecord},
      {"onExplode", &Grenade::onExplode, kNotInRecord, FieldUse::Link},
  };
};

// Calls f(item, ItemKind<K>()) with the item as the most derived of the five kinds it is, and
// answers what f answers. `I` is Item or const Item.
template <class I, class F>
decltype(auto) withItemKind(I& item, F&& f) {
  using Q = std::remove_reference_t<I>;
  auto as = [&item]<class K>(K*) -> auto* {
    return dynamic_cast<std::conditional_t<std::is_const_v<Q>, const K, K>*>(&item);
  };
  if (auto* g = as(static_cast<Grenade*>(nullptr))) return f(*g, ItemKind<Grenade>());
  if (auto* r = as(static_cast<RangedWeapon*>(nullptr))) return f(*r, ItemKind<RangedWeapon>());
  if (auto* m = as(static_cast<MeleeWeapon*>(nullptr))) return f(*m, ItemKind<MeleeWeapon>());
  if (auto* a = as(static_cast<Armor*>(nullptr))) return f(*a, ItemKind<Armor>());
  return f(item, ItemKind<Item>());
}

// Calls f(ItemKind<K>()) for each of the five kinds, most derived first.
template <class F>
void forEachItemKind(F&& f) {
  f(ItemKind<Grenade>());
  f(ItemKind<RangedWeapon>());
  f(ItemKind<MeleeWeapon>());
  f(ItemKind<Armor>());
  f(ItemKind<Item>());
}

// Calls f(row, field) for every row of the kind's table, `field` being the member of `object`.
template <class Kind, class T, class F>
void forEachItemField(Kind, T& object, F&& f) {
  for (const auto& row : Kind::fields) {
    std::visit([&](auto member) { f(row, object.*member); }, row.member);
  }
}

// Copies every field of `from` onto `to` when both are of one kind, leaving `to`'s observers and
// round-update registration alone; false (nothing copied) when the kinds differ.
bool assignItem(Item& to, const Item& from);

// The first field in which the values of two items differ ("ammo"), "the kind" when they are of
// different kinds, or empty when they are equal in every field of their value.
std::string itemDifference(const Item& a, const Item& b);

inline bool sameItem(const Item& a, const Item& b) {
  return itemDifference(a, b).empty();
}

// The fields of a kind's table that a record line holds, in their order there.
template <class Kind>
constexpr auto recordOrder() {
  constexpr std::size_t count = std::size(Kind::fields);
  std::array<int, count> order{};
  std::size_t used = 0;
  for (int slot = 0; slot < static_cast<int>(count); ++slot) {
    for (std::size_t i = 0; i < count; ++i) {
      if (Kind::fields[i].record.slot == slot) order[used++] = static_cast<int>(i);
    }
  }
  for (std::size_t i = used; i < count; ++i) order[i] = -1;
  return order;
}
