#pragma once
// The fight as a model: its phase, the combatants in turn order, whose turn it is, the pass
// position, the round, and the grenades in flight with where each lies. The combat tool, its
// panels and the dialogues are views: they read the fight here and change it only through it, so
// that undo, the saved fight and any other view see one state.
//
// A fight runs: not begun -> (a round begins) initiative rolls -> the ordering -> turns in passes
// (every eligible combatant one turn per pass, in initiative order, until nobody has actions
// left) -> the round advances -> the next round begins. A round that begins with nobody able to
// act waits for "Next Round". "End Combat" ends it; a new one may begin afterwards.
//
// Ownership: the combatants belong to the record lists, the model only points at them (the
// combat tool follows them and takes them out as they go). A thrown grenade belongs to the fight
// from the moment it leaves the thrower's hand until it goes off, the fight ends or an undo takes
// it back: the grenade list below is its one owner.

#include <array>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fight/fight_spot.h"
#include "rules/dice_code.h"

class Character;
class Grenade;
class RandomSource;

// The kinds of step a fight moves by, as the combat tool reports them.
enum class CombatStep {
  // "Begin Combat": the round reset, every initiative roll and the ordering.
  BeginCombat,
  // "Next Round": the round advance, then the next round's reset, rolls and ordering.
  NextRound,
  Move,
  // An attack with its reaction, damage and resistance, or an attack called off.
  Attack,
  // A throw with its timer and roll, or a throw called off.
  Throw,
  // A grenade went off (announced; the grenade is gone).
  Detonation,
  EndTurn,
  Other,
  Reload,
  WeaponChange,
  CombatantAdded,
  CombatantRemoved,
  // "Resolve Blast": every character caught has taken the damage of its band.
  Blast,
  // "End Combat": the fight is over and its round state is gone.
  EndCombat,
};

// The kind of step as the history and the log name it ("End Turn", "Combatant taken out", ...).
const char* stepName(CombatStep step);

enum class FightPhase {
  NotBegun,
  // The initiative of `current` is being rolled.
  Initiative,
  // `current` has the turn (declaring its actions, when it has not yet); none when every
  // combatant left the fight in the middle of a round.
  Turns,
  // A round began with nobody able to act: it waits for "Next Round".
  AwaitingNextRound,
  // "End Combat" was pressed; a new fight may begin.
  Ended,
};

// The highest round a fight counts to. A fight of a round a minute would need about two years to
// get there, and a count kept this far below the top of an int never overflows when it goes up.
inline constexpr int kFightMaxRound = 1'000'000;

// The blast of a grenade that went off, from its "Kaboom" box until it is resolved or left: a copy
// of the grenade's name, blast bands and damage type (the grenade itself is destroyed as it goes
// off), and where it went off (none: off the map). The fight keeps the blasts that wait; the blast
// dialogues work on a copy.
struct Blast {
  static Blast of(const Grenade& grenade, std::optional<FightSpot> at);

  std::string grenade;
  std::array<DiceCode, 4> bandDice;
  std::array<int, 4> radii = {};
  int damageType = 0;
  std::optional<FightSpot> at;
  friend bool operator==(const Blast&, const Blast&) = default;
};

// A thrown grenade and where it lies (none: off the map).
struct GrenadeInFlight {
  std::unique_ptr<Grenade> grenade;
  std::optional<FightSpot> spot;
};

class Fight {
 public:
  Fight();
  Fight(const Fight&) = delete;
  Fight& operator=(const Fight&) = delete;
  // Grenades still in flight go with the fight.
  ~Fight();

  FightPhase phase() const { return phase_; }
  // From the first round's beginning to "End Combat".
  bool fighting() const;
  // The round of the fight, counted from 1; 0 outside a fight.
  int round() const { return round_; }
  const std::list<Character*>& combatants() const { return combatants_; }
  bool takesPart(const Character* c) const;
  // The combatant whose turn or initiative roll it is, or none.
  Character* current() const { return current_; }
  // The combatant the pass stands on, or none at the end of the list.
  Character* passPosition() const;
  // The pass position as an index into the combatants, -1 at the end.
  int passIndex() const;

  // Whether `character` may take a turn: conscious, not barred from acting this round, and with
  // actions left (an undeclared count counts as some).
  static bool isEligible(const Character& character);

  // `character` joins (at the end of the turn order), its round state reset; false when it
  // fights already.
  bool join(Character& character);
  // `character` leaves the fight. The pass position moves to the end when it stood on it, and
  // the turn is nobody's when it was its turn. False when it was not in the fight.
  bool leave(Character& character);
  // A character of the records is going away: it leaves, and is forgotten among those who fought.
  void forget(Character& character);
  // Those taken out of this fight (not in it now), whose round state "End Combat" clears too.
  const std::vector<Character*>& takenOut() const { return former_; }

  // Begins a round: the first one of a fight when none runs. Every combatant's round is reset
  // and the first eligible one rolls initiative (phase Initiative), or, with nobody able to act,
  // the round waits for "Next Round". Without combatants nothing changes: false.
  bool beginRound();
  // Whether the round that began just now is the first of a new fight.
  bool justBegan() const { return justBegan_; }
  // During the initiative phase: the next combatant whose initiative is still to roll (faction
  // mates of one who rolled share the roll and are passed), made `current`; none when all have.
  Character* nextToRoll();
  // The initiative roll of `current` is over (with its total, when it was a roll), and the pass
  // moves on.
  void initiativeRolled(std::optional<int> total);
  // Orders the combatants by initiative with `coin` for full ties, and the turns begin: the pass
  // starts again from the head of the order. Nobody has the turn yet.
  void orderByInitiative(RandomSource& coin);
  // The turn passes to the next eligible combatant in the pass, or from the head of the order
  // when the pass is through; none when nobody may act (the round is over).
  Character* passTurn();
  // Gives the turn to `character`, a combatant (a restored fight, a test).
  void giveTurn(Character* character);
  // The round is over: the round count goes up (it stays at kFightMaxRound once there), and
  // every character's timed penalties and unconsciousness and every grenade's timer run down.
  // Grenades may go off meanwhile.
  void advanceRound();
  // "End Combat": grenades in flight are discarded (their names returned, in throw order), every
  // character who fought in it, also those taken out earlier, gets back its round state as it is
  // outside a fight, and the list empties.
  std::vector<std::string> end();

  // A step that ends while the initiative of a round it began is still being rolled is reported
  // once the ordering is done: it waits here.
  void deferStep(CombatStep step) { deferred_ = step; }
  std::optional<CombatStep> takeDeferredStep();
  bool stepDeferred() const { return deferred_.has_value(); }

  // The ordering itself: each combatant, taken in list order, goes in front of the first one
  // already placed that it beats on initiative, or that it ties on initiative and beats on
  // Perception, or that it ties on both when `coin` shows 0. `coin` is drawn once per full tie.
  static std::list<Character*> orderedByInitiative(const std::list<Character*>& combatants,
                                                   RandomSource& coin);
  // The initiative tie-break: 1 when `a` has the better effective Perception (the "Perception"
  // code less the penalties on it, compared as the faction ordering does), -1 when `b` has, 0
  // when they are equal.
  static int comparePerception(const Character& a, const Character& b);

  // Grenades in flight, in throw order.
  const std::vector<GrenadeInFlight>& grenades() const { return grenades_; }
  // Where `grenade` lies; none when it is not in flight or fell off the map.
  std::optional<FightSpot> spotOf(const Grenade* grenade) const;
  // The fight takes `grenade`, out of its thrower's hands, lying at `spot`. A grenade with a timer
  // counts down in the round updates; one on impact is left for the caller to set off.
  void launch(std::unique_ptr<Grenade> grenade, std::optional<FightSpot> spot);
  // Hands back a grenade in flight (it has gone off, or an undo takes it back) with where it lay;
  // none when it is not the fight's.
  GrenadeInFlight release(const Grenade* grenade);
  // Hands back every grenade in flight (a restoration makes them again).
  std::vector<GrenadeInFlight> releaseAll();

  // Blasts waiting to be resolved or left, in the order their grenades went off.
  const std::vector<Blast>& blasts() const { return blasts_; }
  void blastWaits(Blast blast) { blasts_.push_back(std::move(blast)); }
  // The blast is resolved or left: it waits no more. False when no such blast waits.
  bool blastTaken(const Blast& blast);
  void restoreBlasts(std::vector<Blast> blasts) { blasts_ = std::move(blasts); }

  // Makes the fight the one a snapshot holds. `position` is an index into `order` (-1: the end).
  void restore(FightPhase phase, int round, const std::vector<Character*>& order,
               Character* current, int position);
  // Those a restored fight names as taken out of it count among them (a resumed fight knows them
  // only from its file), unless they fight now.
  void restoreTakenOut(const std::vector<Character*>& takenOut);

 private:
  // The next eligible combatant: from the start of the list when `fromStart`, else from one past
  // the pass position. The position is left on the answer, or at the end when there is none.
  Character* nextEligible(bool fromStart);

  FightPhase phase_ = FightPhase::NotBegun;
  int round_ = 0;
  bool justBegan_ = false;
  std::list<Character*> combatants_;
  // It stays on its combatant when others leave; its own combatant's leaving moves it to the end.
  std::list<Character*>::iterator position_ = combatants_.end();
  Character* current_ = nullptr;
  // Everybody who fought since the fight began and was taken out: "End Combat" clears their round
  // state too.
  std::vector<Character*> former_;
  std::optional<CombatStep> deferred_;
  std::vector<GrenadeInFlight> grenades_;
  std::vector<Blast> blasts_;
};
