#pragma once
// The lists of player characters ("Character List") and of NPCs ("NPC List").
//
// Their drop rule copies characters across: an NPC row dropped on the character list becomes a
// new player character of the same name (and a player character dropped on the NPC list a new
// NPC), unless the list already has a character of exactly that name. The drop is answered as
// refused all the same, so the source keeps its row and its record. Rows dragged from the list
// itself, rows of the list's own kind and rows of other record types are refused and change
// nothing.

#include "editors/list.h"

class CharacterList : public List<Character> {
 public:
  explicit CharacterList(Window* parent);

  bool dropReceived(Window* dragged) override;
};

class NPCList : public List<Character> {
 public:
  explicit NPCList(Window* parent);

  bool dropReceived(Window* dragged) override;
};

// The shared drop rule: copies the character of a dragged row whose isNPC differs from
// `asNPC` into `list`'s collection as a character with isNPC `asNPC`, raises the list's onDrop
// and rebuilds the list. Always answers false.
bool copyCharacterIn(List<Character>& list, Window* dragged, bool asNPC);
