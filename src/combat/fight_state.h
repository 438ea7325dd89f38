#pragma once
// A snapshot of a whole fight, taken between combat steps, and its restoration: the basis of the
// combat tool's undo and of the fight saved to "combat.sav" (combat/fight_file.h).
//
// What a snapshot holds:
//   - every loaded character's per-round combat fields and cell, and in full every character the
//     fight touches (the combatants, everybody standing on the map and every
//     member of a combatant's faction, since the first member rolls the faction's initiative and
//     spends its points): wound level, stuns, unconscious rounds, Move, the three kinds of points,
//     the per-round combat fields, the cell it stands on, its penalties, its inventory item by
//     item with every field, and the wielded weapon and worn armour;
//   - the factions of those characters: the shared initiative and the order of the members;
//   - the grenades in flight (thrown with a timer, counting down): every field, the timer, where
//     it lies and the character who threw it;
//   - the fight model's state (fight/fight.h): the combatants in turn order, whose turn it is,
//     the pass position, the round and the phase (not begun, rolling initiative, taking turns,
//     waiting for "Next Round"), the blasts it waits for and those taken out of the fight since
//     it began; of its view (the combat tool) the combatant shown in detail, whether it was busy
//     and the map's camera;
//   - of each character kept in full, the digest of its file as the program last read or wrote it.
//
// Identity. Items and characters are referred to by a number that FightIdentities hands out and
// forgets the moment the object is destroyed, so a snapshot never follows a pointer to a freed
// object and never mistakes a new object at a reused address for an old one. Every item is also
// kept by value (a clone), so an item that no longer exists (a grenade that went off, a weapon
// deleted on a sheet) can be made again exactly; a restored item keeps its number, so the next
// undo still knows it.
//
// Restoring exactly (resuming a saved fight) makes the fight the snapshot again. Restoring over
// the steps taken since (undo) merges three states: the target (before the last step), the
// state right after that step, and the state now. A value the game master has changed on a sheet
// since the step (it differs from the after-step state) is kept; everything the step changed and
// nobody touched since goes back. Items follow the same rule one by one: an item the game master
// deleted or handed to another character after the step stays where the game master put it, an
// item the step took away (a thrown grenade) comes back, an item added since stays.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fight/fight.h"
#include "map/camera.h"
#include "map/field_of_view.h"
#include "rules/character.h"
#include "rules/character_fields.h"
#include "rules/observed.h"

class Faction;
class Fight;
class FightView;
class Item;

// Numbers for the items, characters and factions of a fight. It watches each numbered object
// (as an observer that never refreshes anything) to learn of its destruction, which drops the
// number. Numbers start at 1; 0 means "none".
class FightIdentities : public _Observer {
 public:
  FightIdentities() = default;
  ~FightIdentities() override;

  // The object's number; a new one for an object not seen before.
  uint64_t idOf(Observed* object);
  // The object with that number, or none when it was destroyed or never numbered.
  Observed* find(uint64_t id) const;
  // Gives `object` the number `id` (a number read from a saved fight); later new numbers are
  // larger. Any object that had `id` before loses it.
  void adopt(Observed* object, uint64_t id);
  // New numbers from now on are larger than `upTo` (the numbers of a saved fight not yet given to
  // any object).
  void reserve(uint64_t upTo);
  // Forgets every number and stops watching; numbering starts again at 1.
  void clear();

  void refresh() override {}
  // It follows records for its own work and shows nothing: an open editor is never this.
  bool showsRecord() const override { return false; }
  // A watched object that is being destroyed arrives here no longer watched: its number goes.
  void changed(Observed* record) override;

 private:
  void forget(Observed* object);

  std::unordered_map<Observed*, uint64_t> ids_;
  std::unordered_map<uint64_t, Observed*> objects_;
  uint64_t next_ = 1;
};

// One item at the time of the snapshot: its number and a clone holding every field (a grenade's
// timer too). The clone is never used as a live item: restoring clones it again.
struct ItemState {
  uint64_t id = 0;
  std::shared_ptr<const Item> value;
};

// The character's plain fields (CharacterFields, rules/character_fields.h) are kept as the table
// there lists them; the round fields for everybody, the standing ones only when `full`.
struct CharacterState : CharacterFields {
  uint64_t id = 0;
  // A character the fight touches has its whole state kept. Every other loaded character is kept
  // only with its per-round fields and its cell: a step can change nothing else of it (dropping
  // a character on the map makes it a combatant and resets its round).
  bool full = true;
  // How a saved fight finds the character again among the loaded ones: the kind, the name and
  // the place among the characters of that kind with that name (copies share names).
  bool isNPC = false;
  std::string name;
  int ordinal = 0;

  // The map cell, or -1 and -1 when the character is not on the map.
  int column = -1;
  int row = -1;
  std::vector<Penalty> penalties;
  std::vector<ItemState> inventory;
  // Numbers of the wielded weapon and the worn armour among the inventory; 0 for "Unarmed" and
  // "No Armor".
  uint64_t weapon = 0;
  uint64_t armor = 0;
  // Of a character kept in full: the digest of its file as the program last read or wrote it
  // (records/character_file.h), empty when it has none. Resuming compares it with the file as it
  // is then, so that an edit made to the file meanwhile is not overwritten unasked. Neither an
  // edit nor a step: the comparison of snapshots passes over it.
  std::string fileDigest;
};

struct FactionState {
  uint64_t id = 0;
  std::string name;
  int ordinal = 0;
  int initiative = 0;
  // Indexes into the snapshot's characters, in member order.
  std::vector<int> members;
};

// A grenade thrown with a timer, counting down in the round updates.
struct FlyingGrenade {
  ItemState item;
  // Index into the snapshot's characters of the thrower, or -1 when not known.
  int owner = -1;
  // Where it lies, for its detonation and blast: not known, off the map, or at (x, y).
  enum class Where : int { Unknown = 0, OffMap = 1, At = 2 };
  Where where = Where::Unknown;
  float x = 0;
  float y = 0;
};

// Where the map's camera stood: its three axes and its position (map/camera.h).
struct CameraPlace {
  Vec3 right;
  Vec3 up;
  Vec3 forward;
  Vec3 position;
  friend bool operator==(const CameraPlace&, const CameraPlace&) = default;
};

struct FightSnapshot {
  enum class Phase : int {
    NotStarted = 0,  // before "Begin Combat"
    Initiative = 1,  // the initiative of `current` is being rolled
    Turns = 2,       // `current` has the turn (declaring its actions, when it has not yet)
    Stalled = 3      // a round began with nobody able to act: "Next Round" is shown
  };

  Phase phase = Phase::NotStarted;
  // Taken when a step began, because the state then differed from the one the step before left:
  // it holds the game master's sheet edits between the two steps (see fight_history.h).
  bool edit = false;
  // The kind of combat step that led to this state ("Attack", "End Turn", ...), for the log of an
  // undo; empty for the state before a fight and for edit snapshots.
  std::string step;
  std::vector<CharacterState> characters;
  std::vector<FactionState> factions;
  std::vector<FlyingGrenade> grenades;
  // Indexes into `characters`: the combatants in turn order, whose turn it is (-1 none), the
  // character the action window shows (-1 none).
  std::vector<int> order;
  int current = -1;
  int shown = -1;
  // The list position of the passes, as an index into `order`; -1 is the end of the list.
  int position = -1;
  bool busy = true;
  // The blasts of grenades that went off and whose "Kaboom" box is still open, waiting to be
  // resolved or skipped: restoring opens their boxes again.
  std::vector<Blast> blasts;
  // From "Begin Combat" to "End Combat", and the round of the fight (0 outside one).
  bool fighting = false;
  int round = 0;
  // The cells the players have seen on the map (map/party_sight.h), so that undoing a move hides
  // again what only that move revealed. Empty (0 x 0) without a map, and in a saved fight that
  // did not keep them.
  FieldOfView seen;
  // Indexes into `characters`: those taken out of the fight since it began, whose round state
  // "End Combat" clears too.
  std::vector<int> takenOut;
  // The map's camera, none without a map. A resumed fight gets it back; an undo leaves the view
  // where the game master has it, and the comparison of snapshots passes over it.
  std::optional<CameraPlace> camera;
};

// Takes a snapshot of `fight` as `view` shows it. `previous` (the snapshot before, or none) tells
// who threw the grenades now in flight: the character whose inventory held the grenade, or the
// thrower named in `previous` for a grenade already in flight.
FightSnapshot captureFight(const Fight& fight, const FightView& view, FightIdentities& ids,
                           const FightSnapshot* previous);

// Makes the fight `target` again. With `after` (the snapshot taken after the steps being taken
// back) the state now is merged as the header describes; without it the fight becomes exactly
// `target`. Characters of the snapshot that no longer exist are left out. The view's dialogues of
// the round flow are closed and the one the phase needs is opened again (the initiative roll, or
// "Number of Actions" for a combatant that has not declared); the view shows the restored fight,
// and every restored character and item notifies its observers.
//
// Figures. A restored figure always stands on a cell of its own: one that the game master has
// put elsewhere since the step stays there, but yields its cell to a figure going back to it and
// takes the nearest free cell, which the log tells. Figures on the map that `target` has off it
// leave the map, unless `figures` says they stay (resuming: they were put there meanwhile, for
// the fight to come, and stay on the map outside the fight).
enum class FiguresOffTarget { Leave, Stay };
void restoreFight(Fight& fight, FightView& view, FightIdentities& ids, const FightSnapshot& target,
                  const FightSnapshot* after, FiguresOffTarget figures = FiguresOffTarget::Leave);

// Field-by-field comparison of two snapshots, items by value: the history uses it to notice sheet
// edits made between two steps (see fight_history.h), the tests to check a restoration. Empty
// when equal, otherwise the first difference in words.
std::string describeDifference(const FightSnapshot& a, const FightSnapshot& b);
