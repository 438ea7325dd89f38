#pragma once
// The fight log: one record per event of a fight (a roll in the dice roller, a round beginning, a
// turn passing, a fighter joining or leaving, a move, an attack, a throw, a detonation, a blast),
// each with the plain text line that tells it.
//
// Every line is kept in memory, for the log window, and appended to the log file ("combat.log"
// in the campaign directory) as soon as it is added, one line per event, written through at once:
// a crash loses nothing that happened before it. The file is opened as every file from outside
// is: without waiting, never through a symbolic link, and only when it is a regular file.
//
// A file that cannot be written (something else under its name, a full disk, a file that may not
// be changed) keeps the lines in memory only, and every later event tries again; once the file
// takes lines again, the ones it missed are written first, in order, so that it ends up whole.
// The game master is told both: the log hands out a notice (takeNotice) when the file fails, once
// per fight however many lines fail (the lines before a fight begins belong to it), and when it
// works again.
//
// The records hold names and positions, never pointers: a character may be deleted while the log
// still tells of it.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fight/fight_spot.h"
#include "rules/dice_code.h"

namespace fight_log {

// A place on the map: the middle of a cell, in map units, as the fight keeps it.
using Spot = FightSpot;

// "--- Combat begins <when> ---"
struct FightBegan {
  std::string when;
};
// "--- Combat ends after round <round> ---"
struct FightEnded {
  int round = 0;
};
// "Round <round> begins"
struct RoundBegan {
  int round = 0;
};

// A roll made in the dice roller.
struct Rolled {
  struct PointStep {
    int points = 0;
    bool typed = false;
    std::vector<int> dice;
  };
  std::string who;
  std::string rollName;
  std::string purpose;
  DiceCode code;
  bool typed = false;
  bool wild = true;
  std::vector<int> normalDice;
  std::vector<int> wildDice;
  std::vector<PointStep> pointSteps;
  // What the dice (or the typed numbers) gave, and the total the roller reported; they differ when
  // the total was changed by hand.
  int diceTotal = 0;
  int total = 0;
};

// The turn passes to `who`; `actionsLeft` is negative while the count is undeclared.
struct TurnPassed {
  std::string who;
  int actionsLeft = 0;
};
// `who` declares `actions`; `penaltyDice` is the multiple-action penalty (0: none).
struct ActionsDeclared {
  std::string who;
  int actions = 0;
  int penaltyDice = 0;
};
struct CombatantAdded {
  std::string who;
  Spot at;
};
struct CombatantRemoved {
  std::string who;
};

// An attack on a target out of sight: the game master attacked anyway, or called it off.
struct SightAnswered {
  std::string who;
  std::string target;
  bool attacked = false;
};
// A move made on the map: `mishap` is the slip line of a failed roll, empty for none.
struct Moved {
  std::string who;
  Spot from;
  Spot to;
  std::string speed;
  std::string mishap;
};
// An attack: `margin` is the roll less the difficulty (a hit at 0 or more); a hit also has its
// damage and resist totals. The wound levels are the target's before and after, equal on a miss.
struct Attacked {
  std::string who;
  std::string target;
  std::string weapon;
  bool hit = false;
  int margin = 0;
  std::optional<int> damage;
  std::optional<int> resist;
  std::string levelBefore;
  std::string levelAfter;
};
// The damage of a tumble after a failed move, against the resist total.
struct Tumbled {
  std::string who;
  int damage = 0;
  int resist = 0;
  std::string levelBefore;
  std::string levelAfter;
};
// A grenade thrown at `target`; `landed` is empty when it fell off the map. `timer` is negative
// for an impact fuse.
struct Thrown {
  std::string who;
  std::string grenade;
  Spot target;
  std::optional<Spot> landed;
  int timer = -1;
};
// A grenade going off; `at` is empty when nobody knows where it lay.
struct Detonated {
  std::string grenade;
  std::optional<Spot> at;
};
// One character caught by a blast: its band, the band's dice, the damage and resist totals and
// the wound levels before and after.
struct BlastHit {
  std::string grenade;
  std::string who;
  float distance = 0;
  int band = 0;
  int bandDice = 0;
  int damage = 0;
  int resist = 0;
  std::string levelBefore;
  std::string levelAfter;
};
// A character behind a wall from a blast, spared because the game master let walls stop it.
struct BlastWalled {
  std::string grenade;
  std::string who;
};
// A blast that caught nobody, or was left unresolved when its box was closed.
struct BlastEmpty {
  std::string grenade;
  bool skipped = false;
};
// Thrown grenades still counting down when the fight ended: they are discarded.
struct GrenadeDiscarded {
  std::string grenade;
};
// "Undo: <step> taken back": the game master took back the last step (its kind, "Attack",
// "End Turn", ...); the fight is as before it. The lines of the step stay above, as they were.
struct StepUndone {
  std::string step;
};
// "--- Resumed after round <round>, step <step> (<kind>) ---": the program stopped and the fight
// goes on from its saved state, after its step number `step` (counted from "Begin Combat", 0)
// whose kind was `kind` (empty: none said). Lines above this one that came after that step tell
// of a step the stop cut off, which never happened.
struct FightResumed {
  int round = 0;
  int step = 0;
  std::string kind;
};
// A line of the current fight read back from the file when the fight is resumed: the file holds
// it already, so it is shown and never written again.
struct EarlierLine {
  std::string line;
};

// "<holder> makes way for <who> at <at>, to <to>": taking a step back (or resuming a saved fight)
// puts `who` back on a cell where the game master has put `holder` since; `holder` stays on the
// map, on the nearest free cell, so that no two figures share a cell.
struct MadeWay {
  std::string who;
  std::string holder;
  Spot at;
  Spot to;
};

// "<who> loses the rest of the round: <reason>": a fighter who could still act this round can no
// longer, because of a wound, a knock-out or a fall into unconsciousness (`reason` is the wound
// level it has now, or "Unconscious").
struct RoundLost {
  std::string who;
  std::string reason;
};

using Event = std::variant<FightBegan, FightEnded, RoundBegan, Rolled, TurnPassed, ActionsDeclared,
                           CombatantAdded, CombatantRemoved, Moved, Attacked, Tumbled, Thrown,
                           Detonated, BlastHit, BlastEmpty, GrenadeDiscarded, StepUndone, MadeWay,
                           FightResumed, EarlierLine, SightAnswered, BlastWalled, RoundLost>;

// The text of an event, without the round prefix and without a line break.
std::string describe(const Event& event);

// "(x,y)" with two decimals, as the throw account writes landing points.
std::string spotText(const Spot& spot);

// The log file's name in the campaign directory.
inline constexpr const char* kFightLogFileName = "combat.log";

class FightLog {
 public:
  // Lines go to the file `path`; an empty path keeps the log in memory.
  explicit FightLog(std::string path);
  FightLog(const FightLog&) = delete;
  FightLog& operator=(const FightLog&) = delete;
  ~FightLog();

  // Records `event` during `round` (0: outside the rounds, no prefix) and appends its line to
  // the file, after any lines the file missed.
  void add(const Event& event, int round);

  struct Entry {
    Event event;
    int round = 0;
    std::string line;
  };
  const std::vector<Entry>& entries() const { return entries_; }

  // The full line of an event: "Round <n>: " and the text when `round` > 0 and the event is not
  // itself a round or fight boundary.
  static std::string lineFor(const Event& event, int round);

  // A change in whether the file takes the lines, for a message box: the title and text.
  struct Notice {
    std::string title;
    std::string text;
  };
  // The notice of the last change not yet taken, if any.
  std::optional<Notice> takeNotice();
  // Why the file does not take the lines now; empty while it does (or before the first line).
  const std::string& fileProblem() const { return problem_; }

  // For a fight resumed after the program stopped: the lines of the fight that the file holds
  // (from its last "--- Combat begins" line with the lines logged before it since the last round
  // or boundary line, such as the fighters joining; or after its last "--- Combat ends" line), read
  // back as EarlierLine entries after those logged so far, so that the log window shows the whole
  // fight. Only the last kReadBackBytes of the file are read; when the fight began before them, a
  // first line says that its beginning is further up in the file. Nothing when the file cannot be
  // read.
  void readBackCurrentFight();
  static constexpr std::size_t kReadBackBytes = 4u << 20;

  static constexpr const char* kFailedTitle = "Log Not Written";
  static constexpr const char* kWorksAgainTitle = "Log Written Again";

 private:
  // Writes the lines the file has not taken yet; false (with problem_ set) when it fails.
  bool writePending();
  void fail(const std::string& problem);

  std::string path_;
  int fd_ = -1;
  std::vector<Entry> entries_;
  // The entries before this one are in the file (EarlierLine entries never go there again).
  std::size_t written_ = 0;
  // Whether the open file is known to end with a whole line.
  bool checkedEnd_ = false;
  std::string problem_;
  // A failure has been told and not yet its end.
  bool failureTold_ = false;
  std::optional<Notice> notice_;
};

}  // namespace fight_log
