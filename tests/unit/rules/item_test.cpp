/*
 * Checks the items a character can carry: how they are built, cloned and described, which
 * difficulty a weapon gives at a distance, and how ammunition and grenade timers run down. Weapons
 * turn a distance into a difficulty number, with -1 for out of range. A grenade counts down when
 * the update registry calls it and then reports to its callback, which may delete it during that
 * call. Because items may be loaded from files, the tests also feed in extreme and disordered
 * values and expect a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "rules/difficulty_level.h"
#include "rules/item.h"
#include "rules/updatable.h"

namespace {

// Its range limits, 5, 25, 50 and 100, are the ones the table in the range test is worked out for,
// so changing them here breaks that table.
RangedWeapon carbine() {
  RangedWeapon w("Carbine", "Carbine", DiceCode(4, 0), DamageType::Energy, 5, 25, 50, 100, 12);
  return w;
}

// Stands in for the combat tool: takes the grenade back from the callback and deletes it.
struct Detonator {
  int explosions = 0;
  Grenade* last = nullptr;
  // When set, the handler frees the grenade during the callback, so the grenade must come from new
  // and its members must not be used afterwards.
  bool deletes = false;
  int onExplode(Grenade* grenade) {
    ++explosions;
    last = grenade;
    if (deletes) delete last;
    return 1;
  }
};

}  // namespace

TEST(Item, Constructors) {
  Item plain("Rope");
  EXPECT_EQ(plain.name, "Rope");
  EXPECT_EQ(plain.price, 0);

  RangedWeapon ranged("Rifle", "Carbine", DiceCode(5, 1), DamageType::Energy, 3, 30, 100, 300, 25);
  EXPECT_EQ(ranged.skill, "Carbine");
  EXPECT_EQ(ranged.damage, DiceCode(5, 1));
  EXPECT_EQ(ranged.damageType, DamageType::Energy);
  EXPECT_EQ(ranged.ranges, (std::array<int, 4>{3, 30, 100, 300}));
  EXPECT_EQ(ranged.ammoMax, 25);
  // A new weapon starts fully loaded: ammo is taken from the maximum.
  EXPECT_EQ(ranged.ammo, 25);
  EXPECT_EQ(ranged.price, 0);

  Grenade grenade("Frag", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, DamageType::Physical,
                  {3, 7, 12, 20});
  // A grenade's damage lies in its four bands, where each whole number becomes a code without
  // pips. The single damage code of the weapon stays at 0D.
  EXPECT_EQ(grenade.damage, DiceCode());
  EXPECT_EQ(grenade.bandDice[0], DiceCode(5, 0));
  EXPECT_EQ(grenade.bandDice[3], DiceCode(2, 0));
  EXPECT_EQ(grenade.radii, (std::array<int, 4>{1, 3, 5, 7}));
  EXPECT_EQ(grenade.ranges, (std::array<int, 4>{3, 7, 12, 20}));
  EXPECT_EQ(grenade.timer, 0);
  EXPECT_FALSE(grenade.onExplode.isSet());
  // Building a grenade does not start its countdown: it must be registered before updateAll
  // reaches it.
  EXPECT_EQ(std::count(updatableRegistry.begin(), updatableRegistry.end(), &grenade), 0);
}

TEST(Item, DefaultItems) {
  EXPECT_EQ(unarmedWeapon.name, "Unarmed");
  EXPECT_EQ(unarmedWeapon.skill, "Brawling");
  EXPECT_EQ(unarmedWeapon.damage, DiceCode());
  EXPECT_EQ(unarmedWeapon.damageType, DamageType::Physical);
  EXPECT_EQ(unarmedWeapon.difficulty, 0);
  EXPECT_TRUE(unarmedWeapon.addsStrength);
  EXPECT_EQ(unarmedWeapon.maxDamage, DiceCode());
  EXPECT_EQ(unarmedWeapon.price, 0);
  EXPECT_EQ(noArmor.name, "No Armor");
  EXPECT_EQ(noArmor.physical, DiceCode());
  EXPECT_EQ(noArmor.energy, DiceCode());
  EXPECT_EQ(noArmor.penalty, DiceCode());
  EXPECT_EQ(noArmor.price, 0);
}

TEST(Item, RangeBands) {
  const RangedWeapon weapon = carbine();
  // The numbers fit straight lines between the limits, rounded up: difficulty goes from 0 to 5 in
  // the first band, then 5 to 10, 10 to 15 and 15 to 20. At 5.1 that is 5 + 5 * 0.1 / 20 = 5.025,
  // so 6. The last limit is already out of range, and so is a distance that is not a number, while
  // a negative distance counts as 0.
  const std::pair<float, int> cases[] = {
      {0.0f, 0},
      {1.0f, 1},
      {4.9f, 5},
      {5.0f, 5},
      {5.1f, 6},
      {24.9f, 10},
      {25.0f, 10},
      {49.9f, 15},
      {50.0f, 15},
      {99.9f, 20},
      {100.0f, -1},
      {1e30f, -1},
      {-3.0f, 0},
      {std::numeric_limits<float>::infinity(), -1},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), -1},
  };
  for (auto [distance, difficulty] : cases) {
    EXPECT_EQ(weapon.difficultyAt(distance), difficulty) << distance;
  }
  RangedWeapon other("Rifle", "Carbine", DiceCode(5, 0), 1, 10, 30, 100, 200, 10);
  // Halfway between 10 and 30 the value is 5 + 5 * 10 / 20 = 7.5, rounded up to 8.
  EXPECT_EQ(other.difficultyAt(20.0f), 8);

  Grenade grenade("Frag", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, 0, {5, 25, 50, 100});
  for (auto [distance, difficulty] : cases) {
    EXPECT_EQ(grenade.difficultyAt(distance), difficulty) << distance;
  }

  // Bands from a file that do not increase, or sit at the ends of the 32-bit range, still give a
  // defined number.
  RangedWeapon odd("Odd", "Carbine", DiceCode(), 0, 0, 0, INT32_MAX, INT32_MIN, 0);
  // Distance 0 sits on both zero limits at once, and the farther of them, worth 10, decides.
  EXPECT_EQ(odd.difficultyAt(0.0f), 10);
  EXPECT_EQ(odd.difficultyAt(1e12f), -1);
}

TEST(Item, MeleeReach) {
  MeleeWeapon sword("Sword", "Melee", DiceCode(1, 0), 0, DifficultyLevel::Medium, true,
                    DiceCode(4, 0));
  // The stored difficulty is a level index, not a number: Medium is turned into 15. Reach is 1.0
  // with the limit included, unlike the last range limit of a ranged weapon.
  EXPECT_EQ(sword.difficultyAt(0.0f), 15);
  EXPECT_EQ(sword.difficultyAt(1.0f), 15);
  EXPECT_EQ(sword.difficultyAt(1.01f), -1);
  EXPECT_EQ(sword.difficultyAt(std::numeric_limits<float>::quiet_NaN()), -1);
  sword.difficulty = 99;  // from a file: clamped into the table
  EXPECT_EQ(sword.difficultyAt(0.5f), 31);
}

TEST(Item, Expend) {
  RangedWeapon weapon = carbine();
  // The count goes down just while it is above 0. An empty weapon stays at 0, and a negative count
  // is left as it is instead of sinking further.
  weapon.ammo = 1;
  weapon.expend();
  EXPECT_EQ(weapon.ammo, 0);
  weapon.expend();
  EXPECT_EQ(weapon.ammo, 0);
  weapon.ammo = -4;
  weapon.expend();
  EXPECT_EQ(weapon.ammo, -4);

  MeleeWeapon knife("Knife", "Melee", DiceCode(1, 1), 0, 1, false, DiceCode());
  // A melee weapon has nothing to use up, so the call must leave it unchanged.
  knife.expend();
  EXPECT_EQ(knife.damage, DiceCode(1, 1));
  EXPECT_EQ(knife.difficulty, 1);
}

TEST(Item, ClonesKeepKindAndFieldsButNotObservers) {
  class Watcher : public Observer {
   public:
    void refresh() override {}
  };
  Detonator detonator;
  Grenade grenade("Frag", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, 1, {3, 7, 12, 20});
  grenade.timer = 3;
  grenade.price = 40;
  grenade.onExplode = DetonationCallback(&detonator, &Detonator::onExplode);
  auto* watcher = new Watcher;
  watcher->observe(grenade);

  std::unique_ptr<Item> copy(grenade.clone());
  auto* clone = dynamic_cast<Grenade*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name, "Frag");
  EXPECT_EQ(clone->price, 40);
  EXPECT_EQ(clone->timer, 3);
  EXPECT_EQ(clone->bandDice, grenade.bandDice);
  EXPECT_EQ(clone->radii, grenade.radii);
  EXPECT_EQ(clone->ranges, grenade.ranges);
  EXPECT_EQ(clone->damageType, 1);
  // The clone's callback points at the same detonator as the original's, so that object must
  // outlive both grenades if either may still go off.
  EXPECT_TRUE(clone->onExplode == grenade.onExplode);
  EXPECT_TRUE(clone->observers.empty());
  // The clone has the timer value but is not registered, so its countdown stands still until
  // someone registers it.
  EXPECT_EQ(std::count(updatableRegistry.begin(), updatableRegistry.end(), clone), 0);
  delete watcher;

  const std::unique_ptr<Item> originals[] = {
      std::make_unique<Item>("Rope"),
      std::make_unique<Armor>("Vest", DiceCode(1, 0), DiceCode(0, 2), DiceCode(1, 0)),
      std::make_unique<RangedWeapon>(carbine()),
      std::make_unique<MeleeWeapon>("Sword", "Melee", DiceCode(1, 0), 0, 2, true, DiceCode(4, 0)),
  };
  for (const auto& original : originals) {
    // A price other than the default makes a clone that loses it visible in the compared text.
    original->price = 7;
    std::unique_ptr<Item> c(original->clone());
    const Item& copy = *c;
    const Item& source = *original;
    EXPECT_EQ(typeid(copy), typeid(source));
    EXPECT_EQ(infoText(*c), infoText(*original));
  }
}

TEST(Item, GrenadeTimerRunsDownAndExplodes) {
  Detonator detonator;
  auto* grenade = new Grenade("Frag", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, 0, {3, 7, 12, 20});
  // A timer of 2 needs three updates: 2 to 1, 1 to 0, and then below 0, which sets it off.
  // Reaching 0 alone does not explode it.
  grenade->timer = 2;
  grenade->onExplode = DetonationCallback(&detonator, &Detonator::onExplode);
  detonator.deletes = true;
  registerUpdatable(grenade);
  updateAll();
  updateAll();
  EXPECT_EQ(grenade->timer, 0);
  EXPECT_EQ(detonator.explosions, 0);
  updateAll();  // 0 -> -1: goes off, and the handler deletes it inside its own update
  EXPECT_EQ(detonator.explosions, 1);
  EXPECT_EQ(detonator.last, grenade);
  // The deleted grenade must also be gone from the registry, or the next updateAll would call a
  // dead object. The update loop therefore has to cope with an entry that disappears while it is
  // being updated.
  EXPECT_TRUE(updatableRegistry.empty());

  // Without a handler an exploding grenade does nothing more.
  Grenade quiet("Dud", "Grenade", {1, 1, 1, 1}, {1, 1, 1, 1}, 0, {1, 2, 3, 4});
  // Called directly, without the registry: the timer starts at 0, so one update takes it to -1 and
  // into the explosion.
  quiet.update(1);
  EXPECT_EQ(quiet.timer, -1);
  quiet.explode();
  quiet.timer = INT32_MIN;
  quiet.update(5);  // a countdown never wraps round to a long timer
  EXPECT_EQ(quiet.timer, INT32_MIN);
}

TEST(Item, InfoTexts) {
  struct Case {
    std::unique_ptr<Item> item;
    const char* text;
  };
  // The strength suffix and the maximum in brackets appear together and depend on addsStrength:
  // the sword shows 1D+1+STR (4D), while the club shows 2D although it has a maximum of 4D too.
  Case cases[] = {
      {std::make_unique<Item>("Rope"), "Rope\nPrice: 3\n"},
      {std::make_unique<Armor>("Vest", DiceCode(1, 2), DiceCode(0, 1), DiceCode(1, -1)),
       "Vest\nPrice: 3\n\nPhysical: 1D+2\nEnergy: 0D+1\nPenalty: 1D-1"},
      {std::make_unique<RangedWeapon>("Carbine", "Carbine", DiceCode(4, 0), 1, 5, 25, 50, 100, 12),
       "Carbine\nPrice: 3\n\nSkill: Carbine\nDamage: 4D\nDamage type: Energy\nAmmo: 9/12"
       "\nRanges: 0-5 / 25 / 50 / 100"},
      {std::make_unique<MeleeWeapon>("Sword", "Melee", DiceCode(1, 1), 0, 2, true, DiceCode(4, 0)),
       "Sword\nPrice: 3\n\nSkill: Melee\nDamage: 1D+1+STR (4D)\nDamage type: Physical"
       "\nDifficulty: Medium"},
      {std::make_unique<MeleeWeapon>("Club", "Melee", DiceCode(2, 0), 0, 4, false, DiceCode(4, 0)),
       "Club\nPrice: 3\n\nSkill: Melee\nDamage: 2D\nDamage type: Physical"
       "\nDifficulty: Very Difficult"},
      {std::make_unique<Grenade>("Frag", "Grenade", std::array<int, 4>{5, 4, 3, 2},
                                 std::array<int, 4>{1, 3, 5, 7}, 0,
                                 std::array<int, 4>{3, 7, 12, 20}),
       "Frag\nPrice: 3\n\nSkill: Grenade\nDamage: 5D/4D/3D/2D\nRadius: 1/3/5/7"
       "\nRange: 3/7/12/20\nDamage type: Physical"},
  };
  for (Case& c : cases) {
    c.item->price = 3;
    // Fewer rounds than the maximum show that the text gives the current count first, as 9/12.
    if (auto* ranged = dynamic_cast<RangedWeapon*>(c.item.get())) ranged->ammo = 9;
    EXPECT_EQ(infoText(*c.item), c.text);
  }

  // A name longer than the text buffer is cut, never overflowed.
  Item huge(std::string(2000, 'x'));
  std::string text = infoText(huge);
  EXPECT_EQ(text, std::string(511, 'x'));
  Armor nearlyFull(std::string(500, 'y'), DiceCode(), DiceCode(), DiceCode());
  text = infoText(nearlyFull);
  // The 500 letters leave room for 11 more characters: the 8 of the price label, the digit 0 and
  // two line breaks. The cut thus falls in the part added after the name, which must respect the
  // limit as well.
  EXPECT_EQ(text.size(), 511u);
  EXPECT_EQ(text.substr(500, 8), "\nPrice: ");
}

TEST(Item, DamageTypeNames) {
  EXPECT_STREQ(DamageType::name(0), "Physical");
  EXPECT_STREQ(DamageType::name(1), "Energy");
  // Just index 1 gives Energy. Any index outside the table, negative ones included, falls back to
  // Physical and is not used for a lookup.
  EXPECT_STREQ(DamageType::name(7), "Physical");
  EXPECT_STREQ(DamageType::name(-1), "Physical");
}
