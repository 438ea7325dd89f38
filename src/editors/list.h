#pragma once
// The record lists: a dialogue with one row (`ListEntry<T>`) per record of a collection, opened
// from the menu bar.
//
// A list shows its collection as it was when it was built. It is built by its constructor and
// rebuilt only after it has copied a character in; other changes (a renamed item, a record
// added elsewhere) show when the list is opened again. A right click on the list itself (not on
// a row) closes it.
//
// Drops: a row of the list's own record type dragged from elsewhere is accepted (the source
// then gives the record up: a character sheet drops the item), a row dragged from the list itself
// or of another type is refused. The character and NPC lists have rules of their own
// (character_list.h).
//
// A list taller than the screen below the menu bar is cut to that height; the mouse wheel over it
// (over a row or between them) scrolls the rows, and only the rows in view are drawn and hit.
//
// The collection is not owned; the rows point at its records and do not watch them.

#include <string>
#include <type_traits>
#include <utility>

#include "editors/list_entry.h"
#include "rules/owned_list.h"
#include "ui/dialogue.h"
#include "ui/input_state.h"
#include "ui/scroll_bar.h"

class Character;
class Faction;
class Item;
class Skill;

// The catalogue a list of T shows: itemCatalogue, factionList or skillCatalogue.
template <class T>
OwnedList<T>& fixedCollection();
template <>
OwnedList<Item>& fixedCollection<Item>();
template <>
OwnedList<Faction>& fixedCollection<Faction>();
template <>
OwnedList<Skill>& fixedCollection<Skill>();

template <class T>
class List : public Dialogue {
 public:
  // A 1 x 1 dialogue at (0, 0) until the rows are built, which happens here. Subclasses with
  // another layout rebuild in their own constructors.
  List(Window* parent, std::string title, OwnedList<T>* records)
      : Dialogue(parent, std::move(title), 0, 0, 1, 1, ""), records(records) {
    textSize = kListTextSize;
    List::build();
  }
  // The item, faction and skill lists always show their catalogue (fixedCollection).
  List(Window* parent, std::string title) requires(!std::is_same_v<T, Character>)
      : List(parent, std::move(title), &fixedCollection<T>()) {}

  // Replaces the rows: one per record, in collection order, 2 apart from y 3.5; the list is 21
  // wide and just tall enough.
  virtual void build() {
    destroyChildren();
    float y = kFirstRowY;
    if (records != nullptr) {
      for (T* record : *records) {
        y += kRowPitch;
        new ListEntry<T>(this, record, kRowX, y, 1, kRowHeight);
      }
    }
    setSize(kListWidth, y + kBottomMargin);
    fitToScreen();
  }

  // After a build: a list taller than kMostHeight is cut to it and its rows scroll.
  void fitToScreen() {
    rowScroll.fit(*this, height, kMostHeight, kFirstRowY + kRowPitch, kScrollBottomMargin);
  }

  void mouseWheel(int delta) override {
    rowScroll.scroll(*this, delta, kRowsPerWheelStep * kRowPitch);
  }

  void draw(float alpha) override {
    Dialogue::draw(alpha);
    rowScroll.drawBar(*this, alpha);
  }

  // Raises onRightClick, then closes the list (its onClose lets the menu bar forget it).
  void rightClicked() override {
    WindowTracker self(this);
    Dialogue::rightClicked();
    if (self) close(this);
  }

  bool dropReceived(Window* dragged) override {
    if (inputState.dragParent == this) return false;
    if (dynamic_cast<ListEntry<T>*>(dragged) == nullptr) return false;
    onDrop(dragged);
    return true;
  }

  OwnedList<T>* records;
  RowScroll rowScroll;

  static constexpr float kListTextSize = 1.5f;
  static constexpr float kListWidth = 21;
  static constexpr float kRowX = 0.5f;
  static constexpr float kFirstRowY = 1.5f;
  static constexpr float kRowPitch = 2;
  static constexpr float kRowHeight = 1.5f;
  // Below the last row: the row's own 2 and a tenth.
  static constexpr float kBottomMargin = 2.1f;
  // The screen below the menu bar, where the lists open.
  static constexpr float kMostHeight = 97;
  // Below the last row in view of a scrolling list.
  static constexpr float kScrollBottomMargin = 0.1f;
  static constexpr int kRowsPerWheelStep = 3;
};
