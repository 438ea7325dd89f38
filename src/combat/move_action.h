#pragma once
// The "Resolving Movement" dialogue: one move of the current combatant along the path that the map
// has previewed (and possibly committed in legs).
//
// The constructor checks whether the combatant may move at all, commits the preview, works out
// the speed of the move and what it costs in actions, and then either
//   - refuses, after a message box in the combat tool ("Nope", "No dice", "Too fast"; a move of no
//     length is refused silently), or
//   - moves the figure at once when the move needs no roll, and refuses (there is nothing to show),
//   - or stays open and opens a "Running" dice roller in the combat tool.
// A refused dialogue is not visible; the combat tool destroys it at once. An open one resolves the
// roll (slips, falls, tumbles), asks for a "PResist" roll against tumble damage, and is closed by
// its "OK" button, whose close raises onClose (the combat tool passes the turn there).
//
// The dice rollers are siblings in the combat tool, not children of this dialogue, and their
// onClose handlers are members of this dialogue: the dialogue must stay alive while a roller it
// opened is open. Destroying the dialogue clears the map's path and preview.
//
// Neither the character nor the map is owned. The character must outlive the dialogue; the map
// must outlive every roll the dialogue waits for.

#include "combat/action_dialogue.h"

class Character;
class Map;

class MoveAction : public ActionDialogue {
 public:
  MoveAction(Character& current, Combat& combat, Map& map);
  ~MoveAction() override;

  // onClose of the "Running" dice roller: resolves the move with its total (0 when the sender is
  // not a dice roller) and describes the outcome.
  int rollClosed(Window* sender);
  // onClose of the "PResist" dice roller: the tumble damage against the resist total.
  int resistClosed(Window* sender);

  // What the speed check made at construction answers besides a speed of 0 to 4.
  // A move shorter than the speed already reached allows ("Sorry, gotta move further.").
  static constexpr int kTooShort = -1;
  // A move longer than the allowed maximum, or by a character that has moved already: nothing is
  // changed and the move is refused without a message (see chooseSpeed).
  static constexpr int kBeyondReach = -2;

  // Works out the speed of a move of `length` metres over terrain of level `level` and charges its
  // cost in actions to `character`. Answers the new speed (0 for a move of no length, which costs
  // nothing), kTooShort or kBeyondReach; in the last two cases nothing changes.
  static int chooseSpeed(Character& character, float length, int level);

  // The total difficulty the "Running" roll must reach (terrain difficulty plus the speed
  // modifier); meaningful only while the dialogue is open.
  int totalDifficulty = 0;
  // The tumble damage rolled for a margin of 11 or more; 0 otherwise.
  int tumbleDamage = 0;

  Map& map;
  Character& character;

 private:
  // Opens the "PResist" dice roller.
  void resistRoll();

  // The map is a sibling that the combat tool may destroy first (it destroys its children in
  // order, the map among the first), so the destructor only clears a map that is still there.
  WindowTracker mapAlive;
};
