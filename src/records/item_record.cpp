/*
 * Converts items to and from their text records, which character files and the item catalogue
 * share. Reading picks a branch by the header line, takes the fields off the RecordReader in file
 * order and builds the matching object; writing finds the kind by dynamic_cast and appends the
 * same fields in the same order. Records carry no field names, so position alone gives a value its
 * meaning, and the two directions must change together. The price closes the record of every kind.
 */
#include "records/item_record.h"

#include <array>

#include "records/number_field.h"
#include "records/record_reader.h"
#include "rules/item.h"

namespace {

constexpr std::string_view itemHeader = "[Item]";
constexpr std::string_view rangedHeader = "[Ranged Weapon]";
constexpr std::string_view meleeHeader = "[Melee Weapon]";
constexpr std::string_view armorHeader = "[Armor]";
constexpr std::string_view grenadeHeader = "[Grenade]";

int readInt(RecordReader& in) {
  return parseIntField(in.readField());
}

DiceCode readCode(RecordReader& in) {
  // Two statements fix the order of the reads. As arguments of one call they could run in either
  // order and swap dice and pips.
  int dice = readInt(in);
  int pips = readInt(in);
  return DiceCode(dice, pips);
}

// The price is always the last field of the record line.
int readPrice(RecordReader& in) {
  // No '|' follows the last field, so it is read to the line end, which leaves the reader at the
  // start of the next line.
  return parseIntField(in.readLine());
}

// Writes fields separated by '|'; the caller ends the line.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  FieldWriter& text(const std::string& value) {
    separate();
    out_ += value;
    return *this;
  }
  FieldWriter& number(int value) {
    separate();
    out_ += formatIntField(value);
    return *this;
  }
  FieldWriter& code(const DiceCode& value) { return number(value.dice).number(value.pips); }
  void endLine() { out_ += '\n'; }

 private:
  void separate() {
    // The separator goes before each field except the first, so none trails: "Rope" and 5 give
    // "Rope|5".
    if (!first_) out_ += '|';
    first_ = false;
  }
  std::string& out_;
  // Never set back to true, so each record needs its own writer.
  bool first_ = true;
};

}  // namespace

// Each header accepted here needs a branch in readItemRecord, because callers test the line here
// and then use the item they get.
bool isItemHeader(std::string_view line) {
  return line == itemHeader || line == rangedHeader || line == meleeHeader || line == armorHeader ||
         line == grenadeHeader;
}

Item* readItemRecord(const std::string& header, RecordReader& in) {
  if (header == itemHeader) {
    auto* item = new Item(in.readField());
    // The price is set on the finished object, as no constructor here takes it.
    item->price = readPrice(in);
    return item;
  }
  if (header == rangedHeader) {
    std::string name = in.readField();
    std::string skill = in.readField();
    DiceCode damage = readCode(in);
    int damageType = readInt(in);
    int ammo = readInt(in);
    int ammoMax = readInt(in);
    std::array<int, 4> ranges;
    for (int& range : ranges) range = readInt(in);
    auto* weapon = new RangedWeapon(name, skill, damage, damageType, ranges[0], ranges[1],
                                    ranges[2], ranges[3], ammoMax);
    // The constructor gets only the maximum, so the current count is set afterwards: a weapon
    // saved with 3 of 6 comes back with 3.
    weapon->ammo = ammo;
    weapon->price = readPrice(in);
    return weapon;
  }
  if (header == meleeHeader) {
    std::string name = in.readField();
    std::string skill = in.readField();
    DiceCode damage = readCode(in);
    // Any nonzero number counts as true; the writer stores 1 or 0.
    bool addsStrength = readInt(in) != 0;
    DiceCode maxDamage = readCode(in);
    int damageType = readInt(in);
    int difficulty = readInt(in);
    // The constructor takes these values in a different order from the record, where addsStrength
    // and maxDamage come before damageType.
    auto* weapon =
        new MeleeWeapon(name, skill, damage, damageType, difficulty, addsStrength, maxDamage);
    weapon->price = readPrice(in);
    return weapon;
  }
  if (header == armorHeader) {
    std::string name = in.readField();
    DiceCode physical = readCode(in);
    DiceCode energy = readCode(in);
    DiceCode penalty = readCode(in);
    auto* armor = new Armor(name, physical, energy, penalty);
    armor->price = readPrice(in);
    return armor;
  }
  if (header == grenadeHeader) {
    std::string name = in.readField();
    std::string skill = in.readField();
    std::array<int, 4> bandDice;
    for (int& dice : bandDice) dice = readInt(in);
    std::array<int, 4> radii;
    for (int& radius : radii) radius = readInt(in);
    int damageType = readInt(in);
    std::array<int, 4> ranges;
    for (int& range : ranges) range = readInt(in);
    auto* grenade = new Grenade(name, skill, bandDice, radii, damageType, ranges);
    grenade->price = readPrice(in);
    return grenade;
  }
  return nullptr;
}

void writeItemRecord(std::string& out, const Item& item) {
  FieldWriter fields(out);
  // The most derived kinds first: a grenade is a weapon too.
  if (auto* grenade = dynamic_cast<const Grenade*>(&item)) {
    out.append(grenadeHeader).append("\n");
    fields.text(grenade->name).text(grenade->skill);
    // A band is stored as its dice count alone, one field instead of the two that code() writes.
    for (const DiceCode& band : grenade->bandDice) fields.number(band.dice);
    for (int radius : grenade->radii) fields.number(radius);
    fields.number(grenade->damageType);
    for (int range : grenade->ranges) fields.number(range);
  } else if (auto* ranged = dynamic_cast<const RangedWeapon*>(&item)) {
    out.append(rangedHeader).append("\n");
    fields.text(ranged->name).text(ranged->skill).code(ranged->damage);
    fields.number(ranged->damageType).number(ranged->ammo).number(ranged->ammoMax);
    for (int range : ranged->ranges) fields.number(range);
  } else if (auto* melee = dynamic_cast<const MeleeWeapon*>(&item)) {
    out.append(meleeHeader).append("\n");
    fields.text(melee->name).text(melee->skill).code(melee->damage);
    fields.number(melee->addsStrength ? 1 : 0).code(melee->maxDamage);
    fields.number(melee->damageType).number(melee->difficulty);
  } else if (auto* armor = dynamic_cast<const Armor*>(&item)) {
    out.append(armorHeader).append("\n");
    fields.text(armor->name).code(armor->physical).code(armor->energy).code(armor->penalty);
  } else {
    out.append(itemHeader).append("\n");
    fields.text(item.name);
  }
  fields.number(item.price);
  fields.endLine();
}
