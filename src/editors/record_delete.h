#pragma once
// Deleting a catalogue record: "Delete" in the item, skill and faction editors asks "Delete
// NAME?" with "Delete" and "Keep". "Delete" takes the record out of its catalogue in memory (its
// editors close, the open lists rebuild without its row); the catalogue's "Save" in its list then
// writes the file without it, and the question says so.
//
// What would lose or break something is refused, in a "Not Deleted" box with a one-line reason,
// before anything is asked:
// - a skill that is the group of other catalogue skills (they would lose their attribute);
// - a skill some player character or NPC has (its file would drop the skill at the next start);
// - a faction with a member in the running fight (the fight rolls the faction's initiative).
// A faction that goes is left by its members first: their faction is none, and their markers take
// the plain colour at the next draw. A catalogue item can always go: inventories hold copies of
// their own.
//
// The question watches its record: one destroyed while it is open takes the question with it.

#include <functional>
#include <string>

#include "rules/observed.h"
#include "ui/dialogue.h"

class Character;
class Faction;
class Item;
class Skill;

// Why the record may not be deleted, or the empty string.
std::string deleteRefusal(const Item& item);
std::string deleteRefusal(const Skill& skill);
std::string deleteRefusal(const Faction& faction);

// Takes the record out of its catalogue and destroys it, without asking; false (nothing changed)
// when it is in no catalogue or deleteRefusal refuses it.
bool deleteRecord(Item& item);
bool deleteRecord(Skill& skill);
bool deleteRecord(Faction& faction);

// "Delete" pressed in an editor: the refusal box or the question, centred in `parent`.
template <class T>
Window* askToDelete(Window* parent, T& record);

// Whether the record is one of its catalogue's (an item editor also edits inventory items).
bool inCatalogue(const Item& item);
bool inCatalogue(const Skill& skill);
bool inCatalogue(const Faction& faction);

// Counts the catalogue records deleted so far, so that lists showing them rebuild.
unsigned catalogueRecordsDeleted();

// Whether the character is a combatant of the running fight: the combat tool sets it. Unset: no.
extern std::function<bool(const Character&)> characterFighting;

template <class T>
class RecordDeleteQuestion : public Dialogue, public Observer {
 public:
  RecordDeleteQuestion(Window* parent, T& record);

  int deletePressed(Window* sender);
  int keepPressed(Window* sender);

  void refresh() override {}
  bool showsRecord() const override { return false; }

  static constexpr float kWidth = 35;
  static constexpr float kHeight = 18;

 private:
  T* record_;
};
