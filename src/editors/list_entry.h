#pragma once
// A row showing one record: in the record lists, the character sheet's inventory, the faction
// editor's members and the combat tool's combatant list.
//
// A row highlights under the pointer and shows a balloon about its record (an item's information
// text, a faction's initiative and members; an empty balloon for characters and skills). A right
// click opens the record's editor as a child of the root window, or brings the open one to the
// top. Rows can be dragged (`dragDrop`) onto other windows; the windows receiving them recognise
// them as `ListEntry<T>` of their record type.
//
// Geometry: the caption is the record's name (" (npc)" appended for an NPC) and the row sizes
// itself to it: the width given is replaced by the caption's width at the height given plus 0.75,
// and the height by the given height plus 0.5 (a row made 1.5 high is 2 high).
//
// The record is not owned, and a row does not watch it: whoever shows rows rebuilds them when the
// records change (a row must not outlive its record).

#include <string>

#include "ui/menu_entry.h"

class Character;
class Faction;
class Item;
class Skill;

template <class T>
class _ListEntry : public MenuEntry {
 public:
  // A null record gives an empty row that opens nothing and shows no balloon.
  _ListEntry(Window* parent, T* record, float x, float y, float width, float height);

  T* record;
};

template <class T>
class ListEntry : public _ListEntry<T> {
 public:
  ListEntry(Window* parent, T* record, float x, float y, float width, float height);

  // The highlight (and onEnter), then the record's balloon.
  void mouseEntered() override;
  // Raises onRightClick, then brings the record's open editor to the top or opens one.
  void rightClicked() override;
  // The wheel over a row is meant for the list it lies in, which scrolls when it is long.
  void mouseWheel(int delta) override {
    if (this->parent != nullptr) this->parent->mouseWheel(delta);
  }
};

// The caption of a row for `record` ("" for none).
std::string entryCaption(const Character* record);
std::string entryCaption(const Item* record);
std::string entryCaption(const Faction* record);
std::string entryCaption(const Skill* record);

// The balloon text of a row for `record`.
std::string balloonText(const Character& record);
std::string balloonText(const Item& record);
std::string balloonText(const Faction& record);
std::string balloonText(const Skill& record);

// The rows are made for these record types only (list_entry.cpp).
extern template class _ListEntry<Character>;
extern template class _ListEntry<Item>;
extern template class _ListEntry<Faction>;
extern template class _ListEntry<Skill>;
extern template class ListEntry<Character>;
extern template class ListEntry<Item>;
extern template class ListEntry<Faction>;
extern template class ListEntry<Skill>;
