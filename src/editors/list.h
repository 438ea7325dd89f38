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
// Making records: "New" in the title bar adds a record with a free name ("New NPC 2") and opens
// its editor (the item list first asks which kind of item); the character, NPC and item lists also
// have "Copy", a switch that makes the next row clicked a copy under a free name (its name and a
// number), opened in its editor. The item, skill and faction lists have "Save", which writes their
// catalogue file and tells of a failure in a message box. The buttons sit in the title bar after
// the title, so the rows and the size stay as they are, and leave the bar's last units free to take
// hold of the list by. The list rebuilds at its next draw after New or Copy.
//
// The character, NPC and faction lists show each row's name as it is now, with " *" after a
// character that has changes its file does not hold (unsaved_changes.h).
//
// The collection is not owned; the rows point at its records and do not watch them.

#include <string>
#include <type_traits>
#include <utility>

#include "editors/delete_question.h"
#include "editors/editor_factory.h"
#include "editors/list_entry.h"
#include "editors/record_delete.h"
#include "editors/unsaved_changes.h"
#include "records/catalogue_files.h"
#include "records/save_report.h"
#include "rules/character.h"
#include "rules/owned_list.h"
#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/input_state.h"
#include "ui/message_box.h"
#include "ui/scroll_bar.h"
#include "ui/switch.h"
#include "ui/text_font.h"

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
class List;

// What "New" adds to a list's collection: a record with the first free name of "New Character",
// "New NPC", "New Item", "New Skill" (an attribute) or "New Faction", followed by " 2", " 3" and
// so on when taken. A new character or NPC has every attribute of the skill catalogue.
Character* makeNewRecord(List<Character>& list);
Item* makeNewRecord(List<Item>& list);
Skill* makeNewRecord(List<Skill>& list);
Faction* makeNewRecord(List<Faction>& list);
// What "Copy" adds: a copy of `source` named after it with the first free number (" 2", " 3"),
// appended to the list's collection. A copied character stands on no cell of the map.
Character* copyRecord(List<Character>& list, const Character& source);
Item* copyRecord(List<Item>& list, const Item& source);
// `base` when no record of `records` has that name, otherwise `base` and the first number from 2
// that makes a name nobody has.
template <class T>
std::string freeName(const OwnedList<T>& records, const std::string& base) {
  const auto taken = [&](const std::string& name) {
    for (const T* record : records) {
      if (record != nullptr && record->name == name) return true;
    }
    return false;
  };
  if (!taken(base)) return base;
  for (unsigned long long n = 2;; ++n) {
    std::string name = base + " " + std::to_string(n);
    if (!taken(name)) return name;
  }
}
// Opens the item list's question for the kind of a new item beside `list` (new_item_kinds.h).
Window* askItemKind(List<Item>& list);
// The catalogue "Save" writes: items.dat, skills.dat, factions.dat.
CatalogueSaveResult saveCatalogueOf(const Item*);
CatalogueSaveResult saveCatalogueOf(const Skill*);
CatalogueSaveResult saveCatalogueOf(const Faction*);

template <class T>
class List : public Dialogue {
 public:
  // A 1 x 1 dialogue at (0, 0) until the rows are built, which happens here. Subclasses with
  // another layout rebuild in their own constructors.
  List(Window* parent, std::string title, OwnedList<T>* records)
      : Dialogue(parent, std::move(title), 0, 0, 1, 1, ""), records(records) {
    textSize = kListTextSize;
    closeBox = true;
    List::build();
  }
  // The item, faction and skill lists always show their catalogue (fixedCollection).
  List(Window* parent, std::string title) requires(!std::is_same_v<T, Character>)
      : List(parent, std::move(title), &fixedCollection<T>()) {}

  // Replaces the rows: one per record, in collection order, 2 apart from y 3.5; the list is 21
  // wide and just tall enough. The title bar's buttons come after the rows.
  virtual void build() {
    destroyChildren();
    float y = kFirstRowY;
    if (records != nullptr) {
      for (T* record : *records) {
        y += kRowPitch;
        addRow(record, kRowX, y);
      }
    }
    setSize(kListWidth, y + kBottomMargin);
    addButtons();
    fitToScreen();
  }

  // A row for `record`; a click on it makes the copy while "Copy" is on.
  ListEntry<T>* addRow(T* record, float x, float y) {
    auto* row = new ListEntry<T>(this, record, x, y, 1, kRowHeight);
    row->onClick = Callback(this, &List::rowClicked);
    return row;
  }

  // After a build: a list taller than kMostHeight is cut to it and its rows scroll.
  void fitToScreen() {
    rowScroll.fit(*this, height, kMostHeight, kFirstRowY + kRowPitch, kScrollBottomMargin);
    placeButtons();
  }

  void mouseWheel(int delta) override {
    rowScroll.scroll(*this, delta, kRowsPerWheelStep * kRowPitch);
    placeButtons();
  }

  void draw(float alpha) override {
    if constexpr (std::is_same_v<T, Character>) {
      // A deleted character's row would point at nothing.
      if (deletionsSeen != charactersDeleted()) needsBuild = true;
    } else {
      // So would a deleted item's, skill's or faction's.
      if (deletionsSeen != catalogueRecordsDeleted()) needsBuild = true;
    }
    if (needsBuild) {
      needsBuild = false;
      if constexpr (std::is_same_v<T, Character>) {
        deletionsSeen = charactersDeleted();
      } else {
        deletionsSeen = catalogueRecordsDeleted();
      }
      build();
    }
    if constexpr (std::is_same_v<T, Character> || std::is_same_v<T, Faction>) showCurrentNames();
    Dialogue::draw(alpha);
    rowScroll.drawBar(*this, alpha);
  }

  // "New": a new record, shown at the next draw, and its editor opened. The item list asks for
  // the kind first (new_item_kinds.h), once.
  int newPressed(Window*) {
    if (records == nullptr) return 0;
    if constexpr (std::is_same_v<T, Item>) {
      if (kindQuestion) {
        kindQuestion.get()->raise();
      } else {
        kindQuestion.reset(askItemKind(*this));
      }
      return 0;
    } else {
      T* record = makeNewRecord(*this);
      if (record != nullptr) made(*record);
      return 0;
    }
  }

  // A record New or Copy has made: the rows are rebuilt at the next draw, and its editor opens.
  void made(T& record) {
    needsBuild = true;
    Window* root = this;
    while (root->parent != nullptr) root = root->parent;
    openEditor(root, record);
  }

  // A row clicked: with "Copy" on, a copy of its record, shown at the next draw and opened.
  int rowClicked(Window* sender) {
    if constexpr (std::is_same_v<T, Character> || std::is_same_v<T, Item>) {
      auto* row = dynamic_cast<ListEntry<T>*>(sender);
      if (copySwitch == nullptr || !copySwitch->state || row == nullptr || row->record == nullptr ||
          records == nullptr) {
        return 0;
      }
      copySwitch->state = false;
      made(*copyRecord(*this, *row->record));
    }
    return 0;
  }

  // "Save": the catalogue written, or a message box saying why not.
  int savePressed(Window*) {
    if constexpr (!std::is_same_v<T, Character>) {
      const CatalogueSaveResult saved = saveCatalogueOf(static_cast<const T*>(nullptr));
      // Beside the list, like a sheet's failed save: the list may be closed meanwhile.
      if (!saved && parent != nullptr) {
        new MessageBox(parent, kSaveFailedTitle, catalogueSaveFailureText(saved), kCentred,
                       kCentred, 0, 0);
      }
    }
    return 0;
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
  // The title bar's buttons; copySwitch and saveButton are null in lists without them.
  Button* newButton = nullptr;
  Switch* copySwitch = nullptr;
  Button* saveButton = nullptr;
  // Set by New and Copy: the rows are rebuilt at the next draw, never inside the click.
  bool needsBuild = false;
  // The deletions (of characters, or of catalogue records) this list's rows know of.
  unsigned deletionsSeen =
      std::is_same_v<T, Character> ? charactersDeleted() : catalogueRecordsDeleted();
  // The item list's open question for the kind of a new item.
  WindowTracker kindQuestion{nullptr};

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
  // The title bar's buttons, leftwards from where they end.
  static constexpr float kButtonY = 0.5f;
  static constexpr float kButtonHeight = 2;
  static constexpr float kButtonTextSize = 1.25f;
  static constexpr float kButtonGap = 0.25f;
  static constexpr float kButtonsEnd = kListWidth - 3.75f;
  static constexpr float kNewWidth = 3;
  static constexpr float kCopyWidth = 3.5f;
  static constexpr float kSaveWidth = 3.5f;

 protected:
  // The buttons of the list's kind, as the last children.
  void addButtons() {
    newButton = new Button(this, "New", 0, kButtonY, kNewWidth, kButtonHeight);
    newButton->onClick = Callback(this, &List::newPressed);
    copySwitch = nullptr;
    saveButton = nullptr;
    if constexpr (std::is_same_v<T, Character> || std::is_same_v<T, Item>) {
      copySwitch = new Switch(this, "Copy", 0, kButtonY, kCopyWidth, kButtonHeight);
    }
    if constexpr (!std::is_same_v<T, Character>) {
      saveButton = new Button(this, "Save", 0, kButtonY, kSaveWidth, kButtonHeight);
      saveButton->onClick = Callback(this, &List::savePressed);
    }
  }

  // The buttons in the title bar, in view whatever the rows' scrolling did.
  void placeButtons() {
    float right = kButtonsEnd;
    for (Window* button : {static_cast<Window*>(saveButton), static_cast<Window*>(copySwitch),
                           static_cast<Window*>(newButton)}) {
      if (button == nullptr) continue;
      button->x = right - button->width;
      button->y = kButtonY;
      button->visible = true;
      button->textSize = kButtonTextSize;
      // A right click on the list closes it, on its buttons as elsewhere.
      button->onRightClick = Callback(this, &List::buttonRightClicked);
      right = button->x - kButtonGap;
    }
  }

 private:
  int buttonRightClicked(Window*) {
    rightClicked();
    return 0;
  }

  // Rows show their record's name as it is now; a character's a " *" while its file lags
  // behind.
  void showCurrentNames() {
    for (Window* child : children) {
      auto* row = dynamic_cast<ListEntry<T>*>(child);
      if (row == nullptr || row->record == nullptr) continue;
      std::string caption = entryCaption(row->record);
      if constexpr (std::is_same_v<T, Character>) {
        if (hasUnsavedChanges(*row->record)) caption += " *";
      }
      if (caption == row->caption) continue;
      row->caption = caption;
      row->name = row->record->name;
      row->width = textFont.textWidth(caption, kRowHeight) + kRowWidthMargin;
    }
  }
  // As a row sizes itself to its caption.
  static constexpr float kRowWidthMargin = 0.75f;
};
