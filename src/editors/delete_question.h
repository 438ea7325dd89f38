#pragma once
// Deleting a player character or NPC: "Delete" on its sheet asks "Delete NAME?" with "Delete"
// and "Keep". "Delete" takes the character out of the campaign: its line goes from its index and
// its file from the campaign directory (records/character_file.h removeCharacterFiles), its
// figure leaves the map, it leaves its faction and any fight, and every list, sheet and editor
// showing it follows. A failure to change the files is told in a message box ("Not Deleted"),
// and the character stays as it was. "Keep" changes nothing.
//
// The question follows the character by identity among the rosters: a character deleted while
// the question is open is not looked at again.

#include <functional>

#include "ui/dialogue.h"

class Character;

class DeleteQuestion : public Dialogue {
 public:
  // Centred in `parent`.
  DeleteQuestion(Window* parent, Character& character);

  int deletePressed(Window* sender);
  int keepPressed(Window* sender);

  static constexpr float kWidth = 35;
  static constexpr float kHeight = 15;

 private:
  Character* character_;
};

// Takes the character out of the campaign as "Delete" does; false, with the message box in
// `messageParent` (when there is one), when its files could not be changed.
bool deleteCharacter(Character& character, Window* messageParent);

// Called with a character about to be destroyed by deleteCharacter: the layer that keeps the
// map sets it so that the figure leaves its cell. Unset: nothing.
extern std::function<void(Character&)> characterLeavingMap;

// Counts the characters deleted so far, so that lists showing them rebuild at their next draw.
unsigned charactersDeleted();
