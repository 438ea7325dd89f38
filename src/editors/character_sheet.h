#pragma once
// The character sheet: the editor of one player character or NPC, titled "Character Sheet".
//
// It shows everything of the character on one dialogue: name, attributes with their skills, Move
// and the point pools, the health state, the weapon and armour in use, the inventory, this
// round's combat numbers and the penalties. Numbers and texts are edited in place through fields
// bound to the character's own fields (they change the character at once and notify nobody);
// adding and removing skills, items and penalties, choosing the wound level and the equipment,
// and saving go through the character's rules operations, which notify, and the frame then
// rebuilds the whole sheet at its next draw. Clicking an attribute's or skill's name rolls it in
// the dice roller.
//
// Drag and drop. Item rows of the item list add a clone of the catalogue item; an inventory row
// of another character's sheet moves the item itself (this sheet adopts it first, then the sheet
// it came from gives it up in `childDropAccepted`); skill rows of the skill list add a copy of
// the skill. A row dropped back on its own sheet, or on another sheet of the same character, is
// refused. Drops land only on the sheet's own surface (its title bar or the space between its
// widgets): a widget of the sheet answers a drop for itself and refuses it.
//
// Ownership: the sheet owns only its child windows, which point at the character's fields,
// skills, penalties and items; all of them are thrown away and rebuilt after every notified
// change. The character is not owned; when it is destroyed the sheet closes itself.
//
// Hazard: between a notified change and the next draw the old widgets are still there, and some
// of them may point at a skill, penalty or item that the change destroyed (a delete button's
// row, an "Armor" penalty replaced by a save). Nothing reaches them in that time: the change was
// made by a click, which moved the keyboard focus to the clicked window, and the next draw
// rebuilds the sheet before any further input is dispatched.

#include <string>

#include "editors/edit_window.h"
#include "records/character_file.h"

class Character;
class Item;

template <>
class EditWindow<Character> : public _EditWindow<Character> {
 public:
  // The sheet of `character`, a child of `parent` at (0, 0); built at its first draw.
  EditWindow(Window* parent, Character& character);

  // Destroys all children and lays the sheet out afresh from the character.
  void build() override;

  // Item rows and skill rows dropped on the sheet (see the header comment). Answers whether the
  // drop was taken.
  bool dropReceived(Window* dragged) override;
  // An inventory row of this sheet was taken by another window: the character puts the item
  // down and gives it up. When no character took it over (it was dropped on the item list,
  // which only accepts it), the item is destroyed, since nothing else owns it.
  void childDropAccepted(Window* child) override;

  // The handlers bound by `build`, in callback form.

  // The sender is an attribute or skill label: opens the dice roller for its caption, centred in
  // the sheet's parent, with a point limit of 2 and no close handler. Answers 1.
  int rollSkill(Window* sender);
  // The sender is the wound level choice's current button, named after the level chosen.
  int woundLevelChosen(Window* sender);
  // The sender is the weapon or armour choice's current button, named after the item chosen.
  int equipmentChosen(Window* sender);
  // Adds the penalty "New Penalty", 0D+0, duration -1, on "All".
  int newPenalty(Window* sender);
  // Writes the character's file (and its index line) into the campaign the records were loaded
  // from (recordsCampaign). Answers 0.
  int save(Window* sender);
  // "Reveal name" on an NPC's sheet: the players' window shows its name, or "?" again.
  int revealSwitched(Window* sender);
  // "Delete": asks whether to take the character out of the campaign (delete_question.h).
  // Answers 0.
  int deletePressed(Window* sender);

 private:
  // The sections of the sheet, top to bottom. Each flowing section starts at the running `y` it
  // is given (the top of its first row) and returns the top of its last row; the right column's
  // fields stand at fixed places.
  float buildTopRow(Character& c);
  float buildAttributes(Character& c, float y);
  void buildPointPools(Character& c);
  void buildHealth(Character& c);
  void buildEquipment(Character& c);
  float buildInventory(Character& c, float y);
  float buildCombatNumbers(Character& c, float y);
  float buildPosition(float y);
  float buildPenalties(Character& c, float y);
  float buildSaveButton(float y);
};

// The option name that stands for `item` in the weapon and armour choices: a decimal number that
// no other live item shares. It is only compared with the names of the items the character can
// choose from, never turned back into a pointer.
std::string equipmentKey(const Item* item);

// Reveals the NPC name to the players' window, or hides it again ("Reveal name" on the sheet and
// on the figure's menu of the map), and writes "revealed.dat" when that changed anything. A
// failed write is told in a message box in `messageParent` (none: not told).
void setNameRevealed(Window* messageParent, const std::string& name, bool revealed);

// Saves the character into the campaign the records came from (records/campaign.h), as the
// sheet's "Save" does; fails as a save into a missing directory would when none is loaded.
CharacterSaveResult saveToCampaign(Character& character);
