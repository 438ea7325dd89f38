// The fight's snapshot and the saved fight follow the field descriptions: with every field of a
// character and of each of its items set to a value of its own, a capture holds them, a
// restoration brings them back, a difference in any one of them is named, and the saved fight
// reads every one back. The checks compare against the values set, never one snapshot with
// another, so a field a path leaves out cannot hide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "distinct_fields.h"
#include "fight_fixture.h"

namespace fight_test {
namespace {

using distinct_fields::Expect;

// Calls f(kind, item as its kind) for the item.
template <class I, class F>
void asKind(I& item, F&& f) {
  withItemKind(item, [&f](auto& value, auto kind) { f(kind, value); });
}

class FightFieldsTest : public FightTest {
 public:
  CharacterState& stateOf(FightSnapshot& s, Character* c) {
    for (CharacterState& cs : s.characters) {
      if (cs.id == ids.idOf(c)) return cs;
    }
    ADD_FAILURE() << c->name << " is not in the snapshot";
    return s.characters.front();
  }

  void fillAll(Character* c, int seed) {
    distinct_fields::fillCharacter(*c, seed);
    for (Item* item : c->inventory) {
      asKind(*item,
             [seed](auto kind, auto& value) { distinct_fields::fillItem(kind, value, seed); });
    }
  }

  static std::string itemsAmiss(const std::vector<const Item*>& items, int seed) {
    std::string amiss;
    for (const Item* item : items) {
      asKind(*item, [&](auto kind, const auto& value) {
        const std::string fields = distinct_fields::itemFieldsAmiss(kind, value, seed);
        if (!fields.empty())
          amiss += std::string(decltype(kind)::recordHeader) + ": " + fields + " ";
      });
    }
    return amiss;
  }

  static std::vector<const Item*> itemsOf(const Character* c) {
    return std::vector<const Item*>(c->inventory.begin(), c->inventory.end());
  }
  static std::vector<const Item*> itemsOf(const CharacterState& cs) {
    std::vector<const Item*> items;
    for (const ItemState& item : cs.inventory) items.push_back(item.value.get());
    return items;
  }

  // The names of a scope's rows, in table order.
  static std::string namesOf(FieldScope scope) {
    std::string names;
    forEachCharacterField([&](const CharacterField& row, auto) {
      if (row.scope == scope) names += std::string(names.empty() ? "" : " ") + row.name;
    });
    return names;
  }

  static Expect roundOnly(const CharacterField& row) {
    return row.scope == FieldScope::Round ? Expect::Filled : Expect::New;
  }
};

TEST_F(FightFieldsTest, ACaptureHoldsEveryFieldAndARestorationBringsItBack) {
  startFight();
  fillAll(ann, 1);
  distinct_fields::fillCharacter(*dan, 1);

  FightSnapshot s = snap();
  const CharacterState& annState = stateOf(s, ann);
  const CharacterState& danState = stateOf(s, dan);
  ASSERT_TRUE(annState.full);
  ASSERT_FALSE(danState.full);
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(annState, 1), "");
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(danState, 1, roundOnly), "");
  ASSERT_EQ(annState.inventory.size(), 5u);
  EXPECT_EQ(itemsAmiss(itemsOf(annState), 1), "");

  fillAll(ann, 2);
  distinct_fields::fillCharacter(*dan, 2);
  restoreFight(combat->fight, *combat, ids, s, nullptr);
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(*ann, 1), "");
  EXPECT_EQ(itemsAmiss(itemsOf(ann), 1), "");
  // Of a character the fight does not touch, only the round fields are the fight's: they come
  // back, and the others stay as they are now.
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(*dan, 1), namesOf(FieldScope::Standing));
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(*dan, 2), namesOf(FieldScope::Round));
}

TEST_F(FightFieldsTest, EachFieldAloneIsADifferenceThatNamesIt) {
  startFight();
  fillAll(ann, 1);
  const FightSnapshot s = snap();

  CharacterFields other;
  distinct_fields::fillCharacter(other, 2);
  forEachCharacterField([&](const CharacterField& row, auto member) {
    SCOPED_TRACE(row.name);
    FightSnapshot t = s;
    stateOf(t, ann).*member = other.*member;
    EXPECT_NE(describeDifference(s, t).find(row.name), std::string::npos)
        << describeDifference(s, t);
  });

  const CharacterState& annState = stateOf(const_cast<FightSnapshot&>(s), ann);
  for (size_t k = 0; k < annState.inventory.size(); ++k) {
    asKind(*annState.inventory[k].value, [&](auto kind, const auto& value) {
      using T = std::remove_cvref_t<decltype(value)>;
      std::unique_ptr<T> changed(decltype(kind)::make());
      distinct_fields::fillItem(kind, *changed, 2);
      for (const auto& row : decltype(kind)::fields) {
        if (row.use != FieldUse::Value) continue;
        SCOPED_TRACE(std::string(decltype(kind)::recordHeader) + " " + row.name);
        auto copy = std::shared_ptr<T>(static_cast<T*>(value.clone()));
        std::visit([&](auto member) { (*copy).*member = (*changed).*member; }, row.member);
        FightSnapshot t = s;
        stateOf(t, ann).inventory[k].value = copy;
        const std::string difference = describeDifference(s, t);
        EXPECT_NE(difference.find(std::string(row.name) + " differs"), std::string::npos)
            << difference;
      }
    });
  }
}

// A snapshot made by hand, so that every kind of item and every field holds a value no fight
// would give it: one character in full, one by its round alone, and a grenade in flight.
TEST_F(FightFieldsTest, TheSavedFightReadsEveryFieldBack) {
  startFight();
  FightSnapshot s = snap();
  CharacterState& full = stateOf(s, ann);
  CharacterState& partial = stateOf(s, dan);
  ASSERT_TRUE(full.full);
  ASSERT_FALSE(partial.full);
  distinct_fields::fillCharacter(full, 1);
  distinct_fields::fillCharacter(partial, 1);
  full.weapon = 0;
  full.armor = 0;
  full.inventory.clear();
  uint64_t nextId = 9000;
  forEachItemKind([&](auto kind) {
    std::shared_ptr<std::remove_pointer_t<decltype(decltype(kind)::make())>> item(
        decltype(kind)::make());
    distinct_fields::fillItem(kind, *item, 1);
    full.inventory.push_back(ItemState{nextId++, item});
  });
  std::shared_ptr<Grenade> flying(ItemKind<Grenade>::make());
  distinct_fields::fillItem(ItemKind<Grenade>(), *flying, 3);
  FlyingGrenade g;
  g.item = ItemState{nextId++, flying};
  s.grenades.push_back(g);

  LoadedFight fight;
  std::string reason;
  ASSERT_EQ(readFightFile(writeFightFile({s}), programContext(combat->map), fight, reason),
            FightReadResult::Read)
      << reason;
  ASSERT_EQ(fight.history.size(), 1u);
  FightSnapshot& read = fight.history[0];
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(stateOf(read, ann), 1), "");
  // The standing fields of a character kept by its round alone are not written.
  EXPECT_EQ(distinct_fields::characterFieldsAmiss(stateOf(read, dan), 1, roundOnly), "");

  // The detonation handler is bound again by the program: it reads back unset.
  auto valueOnly = [](const auto& row) {
    return row.use == FieldUse::Value ? Expect::Filled : Expect::New;
  };
  const std::vector<ItemState>& items = stateOf(read, ann).inventory;
  ASSERT_EQ(items.size(), 5u);
  for (const ItemState& item : items) {
    asKind(*item.value, [&](auto kind, const auto& value) {
      EXPECT_EQ(distinct_fields::itemFieldsAmiss(kind, value, 1, valueOnly), "")
          << decltype(kind)::recordHeader;
    });
  }
  ASSERT_EQ(read.grenades.size(), 1u);
  const auto* grenade = dynamic_cast<const Grenade*>(read.grenades[0].item.value.get());
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(distinct_fields::itemFieldsAmiss(ItemKind<Grenade>(), *grenade, 3, valueOnly), "");
}

}  // namespace
}  // namespace fight_test
