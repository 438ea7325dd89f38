#pragma once
// The item lines shared by character inventories and the item catalogue: a header line naming the
// kind, then one record line of '|'-separated fields with the price last.
//
//   "[Item]"           name|price
//   "[Ranged Weapon]"  name|skill|damage dice|damage pips|damageType|ammo|ammoMax|range 0..3|price
//   "[Melee Weapon]"   name|skill|damage dice|damage pips|addsStrength|maxDamage dice|maxDamage
//                      pips|damageType|difficulty|price
//   "[Armor]"          name|physical dice|pips|energy dice|pips|penalty dice|pips|price
//   "[Grenade]"        name|skill|bandDice 0..3|radii 0..3|damageType|ranges 0..3|price
//
// Both follow the item kinds' field tables (rules/item_fields.h), whose rows give each field's
// place on the line.

#include <string>
#include <string_view>

class Item;
class RecordReader;

// True for the five header lines (whole line, case-sensitive).
bool isItemHeader(std::string_view line);

// Reads the record line that follows `header` and builds a new item of that kind, owned by the
// caller. Each field but the last is read up to '|', the last to the end of the line; numbers are
// not validated (a missing one reads as 0). A ranged weapon's ammo is the value read, not its
// ammoMax. Returns none, reading nothing, when `header` is not an item header.
Item* readItemRecord(const std::string& header, RecordReader& in);

// Appends the item's header line and record line, each ended by a line feed.
void writeItemRecord(std::string& out, const Item& item);
