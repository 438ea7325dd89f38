#pragma once
// "Edit Item": the editor of one item, a catalogue item from the item list or an item in a
// character's inventory opened from the character sheet.
//
// Every field is bound straight to a field of the item (text fields to strings, number fields to
// ints, the "+STR" switch to a bool): a key typed changes the item at once. Nothing is notified
// for such an edit on purpose: a notification would make this editor rebuild, and the rebuild
// would destroy the field being typed into and take its keyboard focus away after every key.
// Other views (the list row's caption, a character sheet) show the change when they are built
// again.
//
// Which fields are shown depends on the kind of the item, the most specific of Armor,
// RangedWeapon, MeleeWeapon and Grenade, else a plain Item. The damage type and a melee weapon's
// difficulty are fixed text taken when the editor is built.
//
// The item is not owned. The fields point into it, so the editor must not outlive it: the frame
// closes the editor when the item is destroyed (editors/edit_window.h).

#include "editors/edit_window.h"

class Item;

template <>
class EditWindow<Item> : public _EditWindow<Item> {
 public:
  // Titled "Edit Item"; built at its first draw. Create it with new: it deletes itself when the
  // item is destroyed.
  EditWindow(Window* parent, Item& item);

  // Replaces all children with the fields of the item's kind and sets the size: 21 wide, 7.5
  // high for a plain item, 13.5 for armour, 17.5 for every weapon.
  // A catalogue item also gets "Delete" in the title bar.
  void build() override;

  // "Delete": asks whether to take the item out of the catalogue (record_delete.h). Answers 0.
  int deletePressed(Window* sender);
};
