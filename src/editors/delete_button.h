#pragma once
// The red "X" button of an editor row: a click takes the row's record out of its owner and
// notifies the owner, which rebuilds the editors showing it at their next draw.
//
// Each owner and record pair has its own removal, `remove`, defined once for that instantiation
// (explicit specializations below; an owner above the editors declares its own with itself). The
// button itself is destroyed only when the editor rebuilds, after the click has been handled, so
// `remove` may freely change the owner.

#include <string>
#include <type_traits>

#include "ui/button.h"

class Character;
class Faction;
class Item;
class Skill;
struct Penalty;

template <class Owner, class T>
class DeleteButton : public Button {
 public:
  // The button's name is the record's name (a penalty's reason), so that a row can be found by it.
  DeleteButton(Owner* owner, T* record, Window* parent, float x, float y, float width, float height)
      : Button(parent, "X", x, y, width, height, recordName(record)), owner(owner), record(record) {
    // Red caption; the opacity copied from the parent stays.
    foreground.r = 1;
    foreground.g = 0;
    foreground.b = 0;
    onClick = Callback(this, &DeleteButton::remove);
  }

  // Takes the record out of the owner and notifies the owner; returns 1. Defined for each
  // instantiation that is used.
  int remove(Window* sender);

  Owner* owner;
  T* record;

 private:
  static std::string recordName(const T* record) {
    if (record == nullptr) return std::string();
    if constexpr (requires { record->reason; }) {
      return record->reason;
    } else {
      return record->name;
    }
  }
};

// The character sheet's rows. A skill, penalty or item is taken out of the character and
// destroyed (an item is put down first); the character owned it, and its editors close with it.
// Hazard: whatever else keeps a pointer to an inventory item (a dialogue of a running combat
// action using a weapon or a grenade) must watch the item, as editors do, to learn that it went.
template <>
int DeleteButton<Character, Skill>::remove(Window* sender);
template <>
int DeleteButton<Character, Item>::remove(Window* sender);
template <>
int DeleteButton<Character, Penalty>::remove(Window* sender);
// The faction editor's member rows: removeMember.
template <>
int DeleteButton<Faction, Character>::remove(Window* sender);
