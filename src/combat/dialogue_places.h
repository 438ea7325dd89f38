#pragma once
// Where the combat tool's dialogues open (the dice rollers, the action dialogues and their
// questions, the boxes of a blast): where the game master last dragged a dialogue of the same
// title, kept on the tool; a kind never dragged opens where it asks to.
//
// The places are in the combat tool's coordinates.

#include <map>
#include <optional>
#include <string>

#include "ui/placement.h"

class Dialogue;

class DialoguePlaces {
 public:
  // Moves `dialogue` to the place its title was last dragged to, kept inside `area`; nothing
  // for a title never dragged.
  void place(Dialogue& dialogue, const Box& area) const;
  // The game master has dragged `dialogue` to where it stands now.
  void dragged(const Dialogue& dialogue);
  // Where dialogues titled `title` open from now on, if the game master dragged one.
  std::optional<UnitPoint> draggedTo(const std::string& title) const;

 private:
  std::map<std::string, UnitPoint> dragged_;
};
