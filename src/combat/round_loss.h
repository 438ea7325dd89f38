#pragma once
// Who loses the rest of the round. A fighter who could still act this round and no longer can,
// because a hit wounded them, a stun knocked them out or a wound put them down, is told of in the
// fight log and in the combat tool's panel ("Teodor Kell loses the rest of the round: Wounded").
// Spending the last action, a full reaction or a fall takes no wound and is no loss to tell of.
//
// The watch compares each fighter with how it stood when it last looked. It looks after every
// event the fight logs: a hit is applied in full before its line is written (a wound changes the
// level first and the actions after it, each with its own change notice), so comparing between
// log lines sees the whole hit and never half of it.
//
// The characters are not owned; `forget` drops one that is going.

#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "combat/fight_log.h"

class Character;
class Fight;

struct Standing {
  bool mayAct = false;
  int woundLevel = 0;
  int unconsciousRounds = 0;
};

// How `character` stands now: whether it may still take a turn this round, its wound level and
// its unconsciousness.
Standing standingOf(const Character& character);

// Why a fighter who stood `before` and stands `now` has lost the rest of the round: the wound
// level it has now, or "Unconscious" for a knock-out; none when it has lost nothing (it could not
// act before, it still can, or it stopped for a reason that is no wound).
std::optional<std::string> roundLossReason(const Standing& before, const Standing& now);

class RoundLossWatch {
 public:
  // The fighters among `fighters` who have lost the rest of the round since the last look, in
  // their order, and takes their standing in. A fighter seen for the first time loses nothing.
  std::vector<fight_log::RoundLost> look(const std::list<Character*>& fighters);
  // Takes every fighter's standing in as it is now, telling of nothing (after a step was taken
  // back or a saved fight restored: the fight jumped, nobody was hurt). The lines of fighters who
  // may act again (the hurt was taken back) leave `lines`.
  void rebase(const std::list<Character*>& fighters);
  void forget(const Character* character) { standings_.erase(character); }
  void clear() {
    standings_.clear();
    lines.clear();
    about_.clear();
  }

  // After `event` went to `log`: during a fight, the combatants of `fight` who have lost the rest
  // of the round since get their lines in the log and in `lines`. A new round starts `lines` anew.
  void after(const fight_log::Event& event, const Fight& fight, fight_log::FightLog& log);

  // The lines of this round, oldest first, as the panel shows them.
  std::vector<std::string> lines;

 private:
  // The name of the fighter each line is about.
  std::vector<std::string> about_;

  std::map<const Character*, Standing> standings_;
};
