#pragma once
// Following characters from the combat windows, as the editors follow their records.
//
// The combat tool, the action window and the action dialogues each act for characters that the
// game master may change or take away at any moment: a sheet's "X" deletes a weapon, a drag hands
// an item to someone else or to the item list, an equipment choice swaps the armour, a character
// goes. A CharacterWatch is told of each such change while it watches the character, and of the
// character's end, when it no longer watches it. No pointer into a character's inventory may be
// kept across a change; a pointer to the character itself not across its end.
//
// It shows no record (showsRecord answers false), so the record lists pass it over: a right click
// on a character's row still opens or raises the character's sheet, never a combat window.
//
// Hazard: a handler may destroy the watch's owner (an action called off with its character), as
// an editor does itself when its record goes; nothing of the watch is touched after the call.

#include <vector>

#include "rules/observed.h"

class Character;

class CharacterWatch : public _Observer {
 public:
  CharacterWatch() = default;
  // Stops watching every character.
  ~CharacterWatch() override;

  // Starts watching `character`; watching one twice changes nothing.
  void watch(Character& character);
  // Stops watching `character`, if it was watched.
  void unwatch(Character& character);
  bool watches(const Character* character) const;

 protected:
  // A watched character notified a change.
  virtual void characterChanged(Character& character) = 0;
  // A watched character is being destroyed. It is no longer watched; its fields may still be read
  // during the call, but nothing of it may be kept.
  virtual void characterGone(Character& character) = 0;

 private:
  bool showsRecord() const override { return false; }
  void refresh() override {}
  void changed(Observed* record) override;
};
