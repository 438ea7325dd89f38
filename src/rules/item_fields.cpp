#include "rules/item_fields.h"

#include <type_traits>
#include <typeinfo>

#include "rules/member_count.h"

namespace {

// Every record line holds its fields in places 0, 1, 2 ... without a gap, each place once, and
// never a link to the running program.
template <class Kind>
constexpr bool recordPlacesSound() {
  constexpr std::size_t count = std::size(Kind::fields);
  int places = 0;
  for (const auto& row : Kind::fields) {
    if (row.record.slot < 0) continue;
    if (row.use == FieldUse::Link || row.record.slot >= static_cast<int>(count)) return false;
    ++places;
  }
  for (int slot = 0; slot < places; ++slot) {
    int holders = 0;
    for (const auto& row : Kind::fields) holders += row.record.slot == slot ? 1 : 0;
    if (holders != 1) return false;
  }
  return true;
}

// The fields every kind inherits, which each kind's table must list (with its own place on the
// record line): a field added to a base class and named here is missing from no kind unnoticed.
constexpr std::string_view kItemFieldNames[] = {"name", "price"};
constexpr std::string_view kWeaponFieldNames[] = {"skill", "damage", "damageType"};

template <class Kind, std::size_t n>
constexpr bool listsAll(const std::string_view (&names)[n]) {
  for (std::string_view name : names) {
    bool listed = false;
    for (const auto& row : Kind::fields) listed = listed || name == row.name;
    if (!listed) return false;
  }
  return true;
}

template <class Kind>
constexpr bool listsItemFields() {
  return listsAll<Kind>(kItemFieldNames);
}
template <class Kind>
constexpr bool listsWeaponFields() {
  return listsItemFields<Kind>() && listsAll<Kind>(kWeaponFieldNames);
}

static_assert(listsItemFields<ItemKind<Item>>());
static_assert(listsItemFields<ItemKind<Armor>>());
static_assert(listsWeaponFields<ItemKind<RangedWeapon>>());
static_assert(listsWeaponFields<ItemKind<MeleeWeapon>>());
static_assert(listsWeaponFields<ItemKind<Grenade>>());

static_assert(recordPlacesSound<ItemKind<Item>>());
static_assert(recordPlacesSound<ItemKind<Armor>>());
static_assert(recordPlacesSound<ItemKind<RangedWeapon>>());
static_assert(recordPlacesSound<ItemKind<MeleeWeapon>>());
static_assert(recordPlacesSound<ItemKind<Grenade>>());

// Every member of the fields structs a kind derives from (rules/item.h) has its row in the kind's
// table: a member added to one of them without a row would be copied by the copy constructor and
// by nothing else (no comparison, no undo, no file would know it), so it does not compile.
template <class... Fields>
constexpr std::size_t fieldMembers() {
  return (memberCount<Fields>() + ...);
}
static_assert(std::size(ItemKind<Item>::fields) == fieldMembers<ItemFields>(),
              "every member of ItemFields needs its row in each kind's table");
static_assert(std::size(ItemKind<Armor>::fields) == fieldMembers<ItemFields, ArmorFields>(),
              "every member of ArmorFields needs its row in ItemKind<Armor>");
static_assert(std::size(ItemKind<RangedWeapon>::fields) ==
                  fieldMembers<ItemFields, WeaponFields, RangedWeaponFields>(),
              "every member of WeaponFields and RangedWeaponFields needs its row in "
              "ItemKind<RangedWeapon>");
static_assert(std::size(ItemKind<MeleeWeapon>::fields) ==
                  fieldMembers<ItemFields, WeaponFields, MeleeWeaponFields>(),
              "every member of WeaponFields and MeleeWeaponFields needs its row in "
              "ItemKind<MeleeWeapon>");
static_assert(std::size(ItemKind<Grenade>::fields) ==
                  fieldMembers<ItemFields, WeaponFields, GrenadeFields>(),
              "every member of WeaponFields and GrenadeFields needs its row in ItemKind<Grenade>");

}  // namespace

bool assignItem(Item& to, const Item& from) {
  if (typeid(to) != typeid(from)) return false;
  withItemKind(to, [&from](auto& target, auto kind) {
    using T = std::remove_reference_t<decltype(target)>;
    const auto& source = static_cast<const T&>(from);
    for (const auto& row : decltype(kind)::fields) {
      std::visit([&](auto member) { target.*member = source.*member; }, row.member);
    }
  });
  return true;
}

std::string itemDifference(const Item& a, const Item& b) {
  if (typeid(a) != typeid(b)) return "the kind";
  return withItemKind(a, [&b](const auto& x, auto kind) -> std::string {
    using T = std::remove_cvref_t<decltype(x)>;
    const auto& y = static_cast<const T&>(b);
    for (const auto& row : decltype(kind)::fields) {
      if (row.use != FieldUse::Value) continue;
      bool same = true;
      std::visit([&](auto member) { same = x.*member == y.*member; }, row.member);
      if (!same) return row.name;
    }
    return std::string();
  });
}
