#pragma once
// The undo history of the fight the combat tool runs, and the saved fight that goes with it.
//
// A fight begins with "Begin Combat" while no fight is running: the history then holds one
// snapshot, the state before the fight. After every completed combat step another snapshot is
// appended and saved to "combat.sav" as one record of its journal (fight_journal.h), so that the
// fight survives closing the program or a crash at any moment. Undo goes back step by step to
// the state before the fight, and the file follows with a record of its own.
//
// Sheet edits are not steps, and undo never takes them back. Two things see to that:
//   - When a step begins from the combat tool and the fight differs from the snapshot of the step
//     before, the game master has edited something in between: an edit snapshot of the state now
//     is kept before the step. Undoing the step goes back to that snapshot, edits included.
//   - Undo restores over the state now (restoreFight with the after-step snapshot), so edits made
//     after the step being taken back are kept as well.
// Edits made while a step is open (a dialogue of the step on screen) belong to that step.
//
// The saved fight found at start is held here until it is resumed or replaced: the history offers
// it ("Resume Fight") while no fight runs.
//
// The history works on the fight model and a view of it (combat/fight_view.h): the view tells it
// what is on screen and shows what it restores. Ownership: the combat tool owns the history and
// is its view; the history refers to the tool's fight and never outlives either.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combat/fight_file.h"
#include "combat/fight_journal.h"
#include "combat/fight_state.h"

class Fight;
class FightView;

class FightHistory {
 public:
  // The history of `fight`, shown by `view`, saved to `file`.
  FightHistory(Fight& fight, FightView& view, std::filesystem::path file)
      : fight_(fight), view_(view), file_(std::move(file)) {}

  // Whether a fight is running (begun and not ended).
  bool running() const { return !snapshots_.empty(); }
  // Whether there is a step to take back.
  bool canUndo() const;
  const std::vector<FightSnapshot>& snapshots() const { return snapshots_; }
  FightIdentities& ids() { return ids_; }

  // A new fight: the history starts with the state now, and the saved fight is replaced.
  void begin();
  // A combat step begins from the combat tool (a click on the map, a button of the tool or of the
  // action window) while no step is open: sheet edits since the last snapshot are kept in an edit
  // snapshot. Nothing while no fight is running.
  void stepStarting();
  // `c` has declared its number of actions. Declaring is no step: it belongs to the step whose
  // end asked for it, so the declaration is written into that step's snapshot (and any edit
  // snapshot after it). Undoing the next step then comes back to the turn as declared, and
  // undoing that step takes the declaration back with it.
  void actionsDeclared(Character& c);
  // A combat step has been completed: its snapshot is kept and the fight saved. Nothing while no
  // fight is running.
  void stepCompleted(const std::string& step);
  // `blast`, waiting in its "Kaboom" box, was left unresolved, or resolved without catching
  // anybody: the fight as saved after the last step no longer holds it, and is saved again. That
  // is no step of its own (nothing changes but the box), so undo does not take it back. Found by
  // value, not by its box's place: a blast being resolved has left its box but not yet the
  // snapshot.
  void blastDismissed(const Blast& blast);
  // Takes back the last step and saves; false, changing nothing, when there is none. `undone`,
  // when given, gets the kind of the step taken back.
  bool undo(std::string* undone = nullptr);
  // The fight is over: the history empties and the saved fight is replaced by one that has not
  // begun, which offers nothing to resume.
  void end();

  // Reads the saved fight in the campaign directory. True when it holds a fight that has begun
  // and names only loaded characters; otherwise false, with the reason in `reason` (empty when
  // there simply is no saved fight, or an ended one).
  bool readSaved(LoadedFight& fight, std::string& reason) const;
  // Makes `fight` the running fight, undo history included, exactly as after its last step.
  // Taken by value: a long history is moved in rather than copied.
  void resume(LoadedFight fight);

  // Reads the saved fight (readSaved) and, when it holds a fight to resume, offers it: true.
  bool offerSaved(std::string& reason);
  // Whether a saved fight is offered.
  bool offersSaved() const { return !offered_.history.empty(); }
  // The offered fight, which is offered no more; empty when none was.
  LoadedFight takeOffer() { return std::exchange(offered_, LoadedFight()); }
  // The offered fight, still offered; empty when none is.
  const LoadedFight& offer() const { return offered_; }

  // Where the fight is saved: the campaign's "combat.sav" (kFightFileName).
  const std::filesystem::path& file() const { return file_; }

 private:
  // A failed save goes to the view, which tells the game master.
  void write(const WriteResult& result);
  // Saves what changed in the history since the last save.
  void save();
  FightSnapshot capture(const FightSnapshot* previous);

  Fight& fight_;
  FightView& view_;
  const std::filesystem::path file_;
  // The saved fight offered with "Resume Fight".
  LoadedFight offered_;
  FightIdentities ids_;
  std::vector<FightSnapshot> snapshots_;
  FightJournal journal_;
  // The first snapshots, as many as this, are as the file holds them; the rest were changed or
  // added since.
  size_t unchanged_ = 0;
};
