#pragma once
// Items: plain items, armour, and the weapons (ranged, melee, grenades).
//
// Ownership: catalogue items belong to itemCatalogue for the whole run; items in an inventory
// belong to their character. Characters never share an item: they receive a clone.
//
// The fields of each kind are a plain struct of their own (ItemFields, WeaponFields, ...) that the
// class derives from, so that the field tables of rules/item_fields.h can count them: a member
// added to a fields struct without a row in its kind's table does not compile. Data of an item
// goes into its fields struct, never into the class itself.

#include <array>
#include <string>

#include "base/bound_call.h"
#include "rules/dice_code.h"
#include "rules/observed.h"
#include "rules/owned_list.h"
#include "rules/updatable.h"

struct DamageType {
  enum : int { Physical = 0, Energy = 1 };
  static constexpr int count = 2;

  // "Physical" or "Energy". A damage type read from a file may be any number: everything but 1 is
  // treated as "Physical", the type of ordinary weapons.
  static const char* name(int type);
};

struct ItemFields {
  std::string name;
  int price = 0;
};

class Item : public Observed, public ItemFields {
 public:
  explicit Item(std::string name);
  ~Item() override = default;

  // A new object of the same kind with every field copied, and no observers.
  virtual Item* clone() const;
  // One use of the item by an attack or a throw; only a ranged weapon spends something.
  virtual void expend() {}

 protected:
  // Protected so that a weapon or armour is never sliced into a plain item by accident.
  Item(const Item&) = default;
};

struct ArmorFields {
  // Protection rolled against "Physical" and against "Energy" damage.
  DiceCode physical;
  DiceCode energy;
  // While worn, a permanent penalty on "Dexterity"; none when it isZero.
  DiceCode penalty;
};

class Armor : public Item, public ArmorFields {
 public:
  Armor(std::string name, DiceCode physical, DiceCode energy, DiceCode penalty);
  // Copies have no observers (as clone).
  Armor(const Armor&) = default;

  Item* clone() const override;
};

struct WeaponFields {
  // The skill rolled to use the weapon.
  std::string skill;
  // A grenade's is always 0D+0 (it uses its band dice).
  DiceCode damage;
  // A DamageType.
  int damageType = 0;
};

class Weapon : public Item, public WeaponFields {
 public:
  // The difficulty number of a hit at `distance` (map units), or -1 when out of reach or range.
  virtual int difficultyAt(float distance) const = 0;

 protected:
  Weapon(std::string name, std::string skill, DiceCode damage, int damageType);
  Weapon(const Weapon&) = default;
};

struct RangedWeaponFields {
  // Upper bounds of the point-blank, short, medium and long bands, in map units; increasing.
  std::array<int, 4> ranges = {};
  int ammoMax = 0;
  int ammo = 0;
};

class RangedWeapon : public Weapon, public RangedWeaponFields {
 public:
  // A new ranged weapon is fully loaded: ammo = ammoMax.
  RangedWeapon(std::string name, std::string skill, DiceCode damage, int damageType, int range0,
               int range1, int range2, int range3, int ammoMax);
  RangedWeapon(const RangedWeapon&) = default;

  Item* clone() const override;
  // Spends one shot; an empty weapon stays at 0.
  void expend() override;
  // The range bands: see rangeDifficulty.
  int difficultyAt(float distance) const override;
};

struct MeleeWeaponFields {
  // A DifficultyLevel index.
  int difficulty = 0;
  // "+STR": the damage roll adds the wielder's "Strength" code.
  bool addsStrength = false;
  // When not zero and greater than the code of a damage roll, the roll uses it instead.
  DiceCode maxDamage;
};

class MeleeWeapon : public Weapon, public MeleeWeaponFields {
 public:
  MeleeWeapon(std::string name, std::string skill, DiceCode damage, int damageType, int difficulty,
              bool addsStrength, DiceCode maxDamage);
  MeleeWeapon(const MeleeWeapon&) = default;

  Item* clone() const override;
  // numberOf(difficulty) within a distance of 1.0, else -1.
  int difficultyAt(float distance) const override;
};

class Grenade;

// A grenade's detonation handler: called with the grenade that went off.
using DetonationCallback = BoundCall<Grenade>;

struct GrenadeFields {
  // Damage of blast bands 0 to 3 (dice only).
  std::array<DiceCode, 4> bandDice;
  // Throwing range bands, as for a ranged weapon.
  std::array<int, 4> ranges = {};
  // Outer radii of blast bands 0 to 3.
  std::array<int, 4> radii = {};
  // Rounds until detonation; set by the throw.
  int timer = 0;
  // Set by the combat tool when the grenade is thrown.
  DetonationCallback onExplode;
};

class Grenade : public Weapon, public Updatable, public GrenadeFields {
 public:
  // `bandDice` are dice counts (a band's pips are always 0). damage is 0D+0, timer 0, onExplode
  // unset. A grenade is registered for round updates only when it is thrown with a timer.
  Grenade(std::string name, std::string skill, const std::array<int, 4>& bandDice,
          const std::array<int, 4>& radii, int damageType, const std::array<int, 4>& ranges);
  // Copies the timer and onExplode; the copy is not registered.
  Grenade(const Grenade&) = default;

  // Copies every field, the timer and onExplode too; the copy is not registered.
  Item* clone() const override;
  // The range bands of the throw, as for a ranged weapon.
  int difficultyAt(float distance) const override;

  // Invokes onExplode, when it is set, with this grenade. The handler normally deletes the
  // grenade: nothing touches the object after the call.
  virtual void explode();

  // The timer runs down by `rounds`; once it is below 0 the grenade explodes.
  void update(int rounds) override;
};

// The difficulty of a hit at `distance` over four increasing range bands: -1 at or beyond the
// last bound; otherwise, in the first band i whose bound exceeds the distance, numberOf(i) plus
// trunc(5 * (distance - bound) / (bound - previous bound)), which climbs from 5 below the band's
// number to the number itself. A negative distance counts as 0.
int rangeDifficulty(const std::array<int, 4>& ranges, float distance);

// The item's balloon text in the item lists, at most 511 characters (longer texts are cut).
std::string infoText(const Item& item);

// The item catalogue in file order; owns its items for the whole run.
extern OwnedList<Item> itemCatalogue;

// "Unarmed": skill "Brawling", 0D+0 "Physical" damage, "Very Easy", "+STR", no maximum; wielded
// by every character that has no other weapon. In no list, never saved.
extern MeleeWeapon unarmedWeapon;
// "No Armor": all codes 0D+0; worn by every character that has no armour. In no list, never saved.
extern Armor noArmor;
