// The field descriptions of the item kinds and of the character, walked by the tests themselves:
// a copy keeps every field the description lists, and a change to any one field of an item's
// value is a difference that names it.

#include "rules/item_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "distinct_fields.h"
#include "rules/character.h"
#include "rules_fixture.h"

namespace {

using distinct_fields::fillCharacter;
using distinct_fields::fillItem;
using distinct_fields::itemFieldsAmiss;

// The argument is there to deduce the type; the name is read from the kind's static header, which
// labels the failure traces.
template <class Kind>
std::string kindName(Kind) {
  return std::string(Kind::recordHeader);
}

// The generic lambda runs once per item kind, with the kind's description as a tag object. Each
// item is filled with distinct values, copied by clone and by assignItem, and then checked field
// by field; an empty string means that no field is amiss.
TEST(ItemFieldsTest, CopiesCarryEveryField) {
  forEachItemKind([](auto kind) {
    using Kind = decltype(kind);
    SCOPED_TRACE(kindName(kind));
    std::unique_ptr<Item> original(Kind::make());
    // The concrete item type is taken from what make returns, so the fields of the derived class
    // can be reached through the base pointer.
    auto& value = static_cast<std::remove_pointer_t<decltype(Kind::make())>&>(*original);
    fillItem(kind, value, 1);

    std::unique_ptr<Item> cloned(original->clone());
    const Item& copy = *cloned;
    // typeid on a reference gives the dynamic type, so a clone cut down to its base class fails
    // here, before the cast below relies on the type.
    ASSERT_EQ(typeid(copy), typeid(value));
    EXPECT_EQ(itemFieldsAmiss(kind, static_cast<decltype(value)>(*cloned), 1), "") << "clone";

    std::unique_ptr<Item> assigned(Kind::make());
    ASSERT_TRUE(assignItem(*assigned, *original));
    EXPECT_EQ(itemFieldsAmiss(kind, static_cast<decltype(value)>(*assigned), 1), "")
        << "assignItem";
  });
}

TEST(ItemFieldsTest, ItemsOfTwoKindsAreNeitherAssignedNorEqual) {
  std::unique_ptr<Item> plain(ItemKind<Item>::make());
  std::unique_ptr<Item> armour(ItemKind<Armor>::make());
  std::unique_ptr<Item> rifle(ItemKind<RangedWeapon>::make());
  // The names are made equal so that the difference reported for these two must be their kind and
  // not their name. Plain and armour also share the base class, where an assignment could
  // otherwise copy just the base part.
  plain->name = armour->name = "Same";
  EXPECT_FALSE(assignItem(*plain, *armour));
  EXPECT_FALSE(assignItem(*rifle, *armour));
  EXPECT_EQ(plain->name, "Same");
  EXPECT_EQ(itemDifference(*plain, *armour), "the kind");
  EXPECT_EQ(itemDifference(*rifle, *armour), "the kind");
}

// Each field alone, changed in a copy: a field of the value is the difference, by its name; the
// detonation handler, which the program binds again, is none.
TEST(ItemFieldsTest, EachFieldOfTheValueIsTheDifferenceItNames) {
  forEachItemKind([](auto kind) {
    using Kind = decltype(kind);
    using T = std::remove_pointer_t<decltype(Kind::make())>;
    // The items a and other are filled from different numbers, so taking one field from other
    // changes that field's value. A new clone of a for each row keeps the changes from adding up.
    std::unique_ptr<T> a(Kind::make());
    fillItem(kind, *a, 1);
    std::unique_ptr<T> other(Kind::make());
    fillItem(kind, *other, 2);
    EXPECT_EQ(itemDifference(*a, *a), "");
    for (const auto& row : Kind::fields) {
      SCOPED_TRACE(kindName(kind) + " " + row.name);
      std::unique_ptr<Item> b(a->clone());
      // The row holds its pointer to member in a variant, and visit copies the field with its own
      // type. The cast is valid because b is a clone of a T.
      std::visit([&](auto member) { static_cast<T&>(*b).*member = (*other).*member; }, row.member);
      EXPECT_EQ(itemDifference(*a, *b), row.use == FieldUse::Value ? row.name : "");
      EXPECT_EQ(sameItem(*a, *b), row.use != FieldUse::Value);
    }
  });
}

class CharacterFieldsTest : public RulesTest {};

TEST_F(CharacterFieldsTest, ACopiedCharacterKeepsEveryField) {
  Character source(false);
  fillCharacter(source, 1);
  Character copy(source);
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(copy, 1), "");
}

TEST_F(CharacterFieldsTest, CopyingFieldsTakesTheRoundOnesAloneOrAll) {
  Character source(false);
  fillCharacter(source, 1);
  for (bool standing : {false, true}) {
    SCOPED_TRACE(standing ? "every field" : "the round fields");
    // A new target for each pass matters: fields left from an earlier copy would hide one that was
    // not copied.
    CharacterFields to;
    copyCharacterFields(source, to, standing);
    EXPECT_EQ(distinct_fields::characterFieldsAmiss(to, 1,
                                                    [standing](const CharacterField& row) {
                                                      // Round fields must arrive in both passes. The
                                                      // others must arrive when standing is true and must
                                                      // still have their initial values when it is false,
                                                      // so copying too much fails as well as copying too
                                                      // little.
                                                      return standing ||
                                                                     row.scope == FieldScope::Round
                                                                 ? distinct_fields::Expect::Filled
                                                                 : distinct_fields::Expect::New;
                                                    }),
              "");
  }
}

}  // namespace
