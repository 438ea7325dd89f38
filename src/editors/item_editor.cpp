#include "editors/item_editor.h"

#include <array>
#include <string>
#include <utility>

#include "editors/record_delete.h"
#include "rules/difficulty_level.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"

namespace {

constexpr float kWidth = 21;
constexpr float kRowHeight = 1.5f;
constexpr float kLabelX = 0.5f;

// Heights of the finished editor by kind.
constexpr float kPlainHeight = 7.5f;
constexpr float kArmorHeight = 13.5f;
constexpr float kWeaponHeight = 17.5f;

// The places of one dice code row: a caption, the dice, "D+", the pips.
struct DiceRowLayout {
  float labelWidth;
  float diceX;
  float plusX;
  float pipsX;
};
// Armour codes and a weapon's damage.
constexpr DiceRowLayout kDiceRow = {7, 8, 10.5f, 13};
// A melee weapon's maximum damage, further right after its long caption.
constexpr DiceRowLayout kMaxDamageRow = {2, 11.75f, 14.25f, 16.75f};
constexpr float kDiceWidth = 2.5f;
constexpr float kPlusWidth = 2.5f;
constexpr float kPipsWidth = 1.5f;

// The four fields of a grenade row (band dice, radii, ranges).
constexpr std::array<float, 4> kGrenadeFieldX = {7.5f, 10.5f, 13.5f, 16.5f};
constexpr float kGrenadeFieldWidth = 2.5f;

// "Delete" in the title bar after "Edit Item", well left of the close box: the bar's last units
// stay free to take hold of the editor by (and to close it with a right click).
constexpr float kDeleteWidth = 4.5f;
constexpr float kDeleteX = 10;
constexpr float kTitleButtonY = 0.5f;
constexpr float kTitleButtonHeight = 2;
constexpr float kTitleButtonTextSize = 1.25f;

Label* label(Window* parent, std::string caption, float x, float y, float width) {
  return new Label(parent, std::move(caption), x, y, width, kRowHeight);
}

DirectNumEdit* number(Window* parent, int* target, float x, float y, float width) {
  return new DirectNumEdit(parent, target, x, y, width, kRowHeight);
}

void diceRow(Window* parent, const char* caption, DiceCode& code, float y,
             const DiceRowLayout& layout = kDiceRow) {
  label(parent, caption, kLabelX, y, layout.labelWidth);
  number(parent, &code.dice, layout.diceX, y, kDiceWidth);
  label(parent, "D+", layout.plusX, y, kPlusWidth);
  number(parent, &code.pips, layout.pipsX, y, kPipsWidth);
}

void damageTypeRow(Window* parent, const Weapon& weapon, float y) {
  label(parent, std::string("Damage type: ") + DamageType::name(weapon.damageType), kLabelX, y, 5);
}

// Name and price: every kind starts with them.
void commonRows(Window* parent, Item& item) {
  new DirectEdit(parent, &item.name, 0.5f, 3.5f, 20, kRowHeight);
  label(parent, "Price:", kLabelX, 5.5f, 5);
  number(parent, &item.price, 5.5f, 5.5f, 15);
}

void armorRows(Window* parent, Armor& armor) {
  diceRow(parent, "Physical:", armor.physical, 7.5f);
  diceRow(parent, "Energy:", armor.energy, 9.5f);
  diceRow(parent, "Penalty:", armor.penalty, 11.5f);
}

// The skill the weapon is used with, labelled by its kind of use.
void typeRow(Window* parent, Weapon& weapon) {
  label(parent, "Type: ", kLabelX, 7.5f, 5);
  new DirectEdit(parent, &weapon.skill, 5.5f, 7.5f, 15, kRowHeight);
}

void rangedRows(Window* parent, RangedWeapon& weapon) {
  typeRow(parent, weapon);
  diceRow(parent, "Damage:", weapon.damage, 9.5f);
  damageTypeRow(parent, weapon, 11.5f);
  label(parent, "Range:", kLabelX, 13.5f, 6);
  number(parent, &weapon.ranges[0], 6.75f, 13.5f, 1.75f);
  number(parent, &weapon.ranges[1], 9, 13.5f, 2.5f);
  number(parent, &weapon.ranges[2], 12, 13.5f, 3.5f);
  number(parent, &weapon.ranges[3], 16, 13.5f, 4.5f);
  // Shots left, then the full load.
  label(parent, "Ammo:", kLabelX, 15.5f, 5);
  number(parent, &weapon.ammo, 6.75f, 15.5f, 3.5f);
  label(parent, "/", 10.5f, 15.5f, 5);
  number(parent, &weapon.ammoMax, 12, 15.5f, 3.5f);
}

void meleeRows(Window* parent, MeleeWeapon& weapon) {
  typeRow(parent, weapon);
  diceRow(parent, "Damage:", weapon.damage, 9.5f);
  new DirectSwitch(&weapon.addsStrength, parent, "+STR", 15, 9.5f, 4.25f, kRowHeight);
  diceRow(parent, "Max. damage:", weapon.maxDamage, 11.5f, kMaxDamageRow);
  damageTypeRow(parent, weapon, 13.5f);
  label(parent, std::string("Difficulty: ") + DifficultyLevel::name(weapon.difficulty), kLabelX,
        15.5f, 6);
}

// A grenade row of four numbers under one caption.
template <class Field>
void grenadeRow(Window* parent, const char* caption, float y, Field field) {
  label(parent, caption, kLabelX, y, 6);
  for (int band = 0; band < 4; ++band)
    number(parent, field(band), kGrenadeFieldX[band], y, kGrenadeFieldWidth);
}

void grenadeRows(Window* parent, Grenade& grenade) {
  typeRow(parent, grenade);
  damageTypeRow(parent, grenade, 9.5f);
  // Only the dice of the blast bands are offered: their pips are always 0.
  grenadeRow(parent, "Damage:", 11.5f, [&](int band) { return &grenade.bandDice[band].dice; });
  grenadeRow(parent, "Radius:", 13.5f, [&](int band) { return &grenade.radii[band]; });
  grenadeRow(parent, "Range:", 15.5f, [&](int band) { return &grenade.ranges[band]; });
}

}  // namespace

EditWindow<Item>::EditWindow(Window* parent, Item& item)
    : _EditWindow<Item>(&item, parent, "Edit Item") {}

void EditWindow<Item>::build() {
  destroyChildren();
  Item& item = *record;
  commonRows(this, item);
  float height = kPlainHeight;
  if (auto* armor = dynamic_cast<Armor*>(&item)) {
    armorRows(this, *armor);
    height = kArmorHeight;
  } else if (auto* ranged = dynamic_cast<RangedWeapon*>(&item)) {
    rangedRows(this, *ranged);
    height = kWeaponHeight;
  } else if (auto* melee = dynamic_cast<MeleeWeapon*>(&item)) {
    meleeRows(this, *melee);
    height = kWeaponHeight;
  } else if (auto* grenade = dynamic_cast<Grenade*>(&item)) {
    grenadeRows(this, *grenade);
    height = kWeaponHeight;
  }
  setSize(kWidth, height);
  // An item of an inventory goes from the character sheet; only the catalogue's goes from here.
  if (inCatalogue(item)) {
    auto* remove =
        new Button(this, "Delete", kDeleteX, kTitleButtonY, kDeleteWidth, kTitleButtonHeight);
    remove->textSize = kTitleButtonTextSize;
    remove->onClick = Callback(this, &EditWindow::deletePressed);
  }
}

int EditWindow<Item>::deletePressed(Window*) {
  // Beside the editor, which closes when the item goes.
  if (record != nullptr) askToDelete(parent, *record);
  return 0;
}
