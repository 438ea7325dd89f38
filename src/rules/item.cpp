/*
 * Builds and copies the item kinds, works out how hard a weapon is to hit with, and writes the
 * text that describes an item. Ranged weapons and grenades share rangeDifficulty, while a melee
 * weapon has one fixed difficulty within its reach. A grenade also counts down: update lowers its
 * timer and, once that is negative, explode passes the grenade to its callback, after which the
 * object may be gone. infoText finds the kind by dynamic_cast and collects its lines in a
 * TextBuffer.
 */
#include "rules/item.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "rules/difficulty_level.h"
#include "rules/wrapping.h"

const char* DamageType::name(int type) {
  return type == Energy ? "Energy" : "Physical";
}

Item::Item(std::string name) : ItemFields{std::move(name), 0} {}

// Hands out a raw pointer that the caller must take over. A derived kind needs its own override:
// with this one it would be copied as a plain Item and lose its other fields.
Item* Item::clone() const {
  return new Item(*this);
}

Armor::Armor(std::string name, DiceCode physical, DiceCode energy, DiceCode penalty)
    : Item(std::move(name)), ArmorFields{physical, energy, penalty} {}

Item* Armor::clone() const {
  return new Armor(*this);
}

Weapon::Weapon(std::string name, std::string skill, DiceCode damage, int damageType)
    : Item(std::move(name)), WeaponFields{std::move(skill), damage, damageType} {}

// ammoMax is given twice to fill both ammoMax and ammo, in the order RangedWeaponFields declares
// them.
RangedWeapon::RangedWeapon(std::string name, std::string skill, DiceCode damage, int damageType,
                           int range0, int range1, int range2, int range3, int ammoMax)
    : Weapon(std::move(name), std::move(skill), damage, damageType),
      RangedWeaponFields{{range0, range1, range2, range3}, ammoMax, ammoMax} {}

Item* RangedWeapon::clone() const {
  return new RangedWeapon(*this);
}

void RangedWeapon::expend() {
  if (ammo > 0) --ammo;
}

int RangedWeapon::difficultyAt(float distance) const {
  return rangeDifficulty(ranges, distance);
}

MeleeWeapon::MeleeWeapon(std::string name, std::string skill, DiceCode damage, int damageType,
                         int difficulty, bool addsStrength, DiceCode maxDamage)
    : Weapon(std::move(name), std::move(skill), damage, damageType),
      MeleeWeaponFields{difficulty, addsStrength, maxDamage} {}

Item* MeleeWeapon::clone() const {
  return new MeleeWeapon(*this);
}

int MeleeWeapon::difficultyAt(float distance) const {
  // Written so that a NaN distance is out of reach as well.
  if (!(distance <= 1.0f)) return -1;
  return numberOf(difficulty);
}

// The initialiser follows the order of GrenadeFields, with ranges before radii, while the
// parameters come the other way round. Both are arrays of four ints, so a swap would still
// compile.
Grenade::Grenade(std::string name, std::string skill, const std::array<int, 4>& bandDice,
                 const std::array<int, 4>& radii, int damageType, const std::array<int, 4>& ranges)
    : Weapon(std::move(name), std::move(skill), DiceCode(), damageType),
      GrenadeFields{{DiceCode(bandDice[0], 0), DiceCode(bandDice[1], 0), DiceCode(bandDice[2], 0),
                     DiceCode(bandDice[3], 0)},
                    ranges,
                    radii,
                    0,
                    DetonationCallback()} {}

Item* Grenade::clone() const {
  return new Grenade(*this);
}

int Grenade::difficultyAt(float distance) const {
  return rangeDifficulty(ranges, distance);
}

void Grenade::explode() {
  // The handler deletes this grenade; the callback works on its own copy and nothing here is
  // touched after the call.
  if (onExplode) onExplode(this);
}

// A timer of 0 still waits: from 2, updates of one round give 1, 0 and -1, and the third one
// explodes. The explosion comes last because this object may no longer exist afterwards.
void Grenade::update(int rounds) {
  timer = subtractSaturating(timer, rounds);
  if (timer < 0) explode();
}

// Example: with bounds 3 and 10 first, distance 5 falls in band 1. a is -5, b is 7 / 5 = 1.4 and x
// about -3.57, cut to -3, so the result is 10 - 3 = 7.
int rangeDifficulty(const std::array<int, 4>& ranges, float distance) {
  // Not a number: out of every band.
  if (std::isnan(distance)) return -1;
  if (distance < 0.0f) distance = 0.0f;
  float previous = 0.0f;
  for (int band = 0; band < 4; ++band) {
    float bound = static_cast<float>(ranges[band]);
    // The strict test puts a distance equal to a bound into the next band, or out of range after
    // the last one.
    if (bound > distance) {
      // distance lies in [previous, bound), so x lies in [-5, 0) and the band is never empty;
      // the clamp only guards the conversion against rounding at the ends.
      float a = distance - bound;
      float b = (bound - previous) / 5.0f;
      float x = a / b;
      // Negated so that a NaN would also end up as -5 before the conversion to int.
      if (!(x >= -5.0f)) x = -5.0f;
      if (x > 0.0f) x = 0.0f;
      // The cast cuts towards zero, so the last fifth of a band gives the band's full number.
      return numberOf(band) + static_cast<int>(x);
    }
    previous = bound;
  }
  return -1;
}

namespace {

// Appends printf-style text to a fixed buffer of 512 characters; what does not fit is cut.
class TextBuffer {
 public:
  // Passes the text through "%s", so a percent sign in an item's name is printed and not read as a
  // format.
  void append(const char* text) { add("%s", text); }

  // The format is argument 2 for the attribute because the hidden this counts as argument 1.
  __attribute__((format(printf, 2, 3))) void add(const char* format, ...) {
    if (used_ >= sizeof buffer_ - 1) return;
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer_ + used_, sizeof buffer_ - used_, format, arguments);
    va_end(arguments);
    // After a failed conversion used_ stays put, and the next text overwrites whatever was left
    // there.
    if (written < 0) return;
    // vsnprintf returns the length the whole text would have had, even when it was cut, so used_
    // can pass the end and is pulled back to 511, the place of the terminator.
    used_ += static_cast<std::size_t>(written);
    if (used_ > sizeof buffer_ - 1) used_ = sizeof buffer_ - 1;
  }

  std::string text() const { return std::string(buffer_, used_); }

 private:
  char buffer_[512] = {};
  std::size_t used_ = 0;
};

}  // namespace

std::string infoText(const Item& item) {
  TextBuffer text;
  text.append(item.name.c_str());
  text.add("\nPrice: %d\n", item.price);
  // Grenade is tested before Weapon because it is one too; the weapon branch would show its unused
  // 0D damage instead of the band dice.
  if (const auto* grenade = dynamic_cast<const Grenade*>(&item)) {
    text.append("\nSkill: ");
    text.append(grenade->skill.c_str());
    text.add("\nDamage: %dD/%dD/%dD/%dD", grenade->bandDice[0].dice, grenade->bandDice[1].dice,
             grenade->bandDice[2].dice, grenade->bandDice[3].dice);
    text.add("\nRadius: %d/%d/%d/%d", grenade->radii[0], grenade->radii[1], grenade->radii[2],
             grenade->radii[3]);
    text.add("\nRange: %d/%d/%d/%d", grenade->ranges[0], grenade->ranges[1], grenade->ranges[2],
             grenade->ranges[3]);
    text.append("\nDamage type: ");
    text.append(DamageType::name(grenade->damageType));
  } else if (const auto* weapon = dynamic_cast<const Weapon*>(&item)) {
    text.append("\nSkill: ");
    text.append(weapon->skill.c_str());
    text.add("\nDamage: %s", toText(weapon->damage).c_str());
    // Kept as a pointer for two uses: the strength bonus here and the difficulty line further
    // down.
    const auto* melee = dynamic_cast<const MeleeWeapon*>(weapon);
    if (melee != nullptr && melee->addsStrength) {
      text.add("+STR (%s)", toText(melee->maxDamage).c_str());
    }
    text.append("\nDamage type: ");
    text.append(DamageType::name(weapon->damageType));
    if (const auto* ranged = dynamic_cast<const RangedWeapon*>(weapon)) {
      text.add("\nAmmo: %d/%d", ranged->ammo, ranged->ammoMax);
      text.add("\nRanges: 0-%d / %d / %d / %d", ranged->ranges[0], ranged->ranges[1],
               ranged->ranges[2], ranged->ranges[3]);
    } else if (melee != nullptr) {
      text.append("\nDifficulty: ");
      text.append(DifficultyLevel::name(melee->difficulty));
    }
  } else if (const auto* armor = dynamic_cast<const Armor*>(&item)) {
    // The strings from toText are temporaries that live until the end of this statement, long
    // enough for add to copy them.
    text.add("\nPhysical: %s\nEnergy: %s\nPenalty: %s", toText(armor->physical).c_str(),
             toText(armor->energy).c_str(), toText(armor->penalty).c_str());
  }
  return text.text();
}
