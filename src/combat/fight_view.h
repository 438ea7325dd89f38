#pragma once
// What the snapshot, the restoration and the undo history of a fight need from the windows that
// show it. The fight itself is the model (fight/fight.h); the view holds only what is on screen:
// the map the figures stand on, the combatant shown in detail, the open dialogues of the round
// flow and the message boxes of the steps. The combat tool is the view of the running program;
// a test gives one of its own, so that the history is tested without a window.

#include "combat/fight_log.h"
#include "rules/item.h"

class Character;
class Map;
class PartySight;
struct Blast;
struct WriteResult;

class FightView {
 public:
  virtual ~FightView() = default;

  // The map the fight's figures stand on, or none.
  virtual Map* fightMap() const = 0;
  // What the players have seen of that map, or none.
  virtual PartySight* partySight() const = 0;
  // The combatant the view shows in detail (its actions and equipment), or none.
  virtual Character* shownCombatant() const = 0;
  // Whether the view's own handlers rest: nobody has the turn, or a dialogue of the round flow is
  // open.
  virtual bool busy() const = 0;

  // A restoration begins: the dialogues of the round flow and the messages of the steps being
  // left go, without reporting back.
  virtual void closeRoundDialogues() = 0;
  // The handler a grenade put back in flight goes off through.
  virtual DetonationCallback detonationHandler() = 0;
  // Written to the fight log (a figure that made way during a restoration).
  virtual void logEvent(const fight_log::Event& event) = 0;
  // The model holds the restored fight: the view drops what it showed of the fight left (the
  // way shown on the map) and shows `shown` and the combatants afresh.
  virtual void showRestored(Character* shown) = 0;
  // The restored fight waits for `blast` to be resolved or left: its box opens again.
  virtual void blastRestored(const Blast& blast) = 0;
  // The restoration is over: the view follows the restored combatants and opens the dialogue the
  // phase waits in.
  virtual void fightRestored() = 0;

  // Saving the fight failed; the view tells the game master.
  virtual void saveFailed(const WriteResult& result) = 0;
};
