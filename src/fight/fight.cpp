/*
 * Holds the state of one fight: the combatant list, an iterator marking the pass position, a
 * separate pointer to whoever rolls or acts, and the open grenades and blasts. beginRound resets
 * the combatants, nextToRoll and initiativeRolled go through the rolls, orderByInitiative re-sorts
 * the list, and passTurn hands out turns until it returns null and the round can be closed with
 * advanceRound. All of these walks share nextEligible, which moves the position. A grenade with a
 * timer is also entered in updatableRegistry by launch, and release and releaseAll take it off
 * again.
 */
#include "fight/fight.h"

#include <algorithm>

#include "rules/character.h"
#include "rules/dice_code.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/updatable.h"

namespace {

// Penalties that only mean something within the rounds of a fight: the multiple-action and
// reaction dice, and the slips and falls of failed moves.
bool isRoundPenalty(const Penalty& penalty) {
  static const char* const kReasons[] = {"Actions", "Reaction", "Slight Slip", "Slip", "Fall"};
  // A penalty with a duration of 0 or less is kept whatever its reason, so clearRoundState leaves
  // a "Fall" of duration 0 alone.
  if (penalty.duration <= 0) return false;
  return std::any_of(std::begin(kReasons), std::end(kReasons),
                     [&](const char* reason) { return penalty.reason == reason; });
}

// The round state of `c` as it is outside a fight.
void clearRoundState(Character& c) {
  c.resetForCombat();
  // Set after resetForCombat so that the zero stands whatever the reset leaves; with no actions
  // left, isEligible turns the character down.
  c.actionsLeft = 0;
  c.moveSpeed = 0;
  // The loop walks a copy of the pointers, because removing from c.penalties during a walk over it
  // could invalidate the iterator in use.
  for (Penalty* penalty : std::vector<Penalty*>(c.penalties.begin(), c.penalties.end())) {
    if (penalty != nullptr && isRoundPenalty(*penalty)) {
      c.penalties.remove(penalty);
      delete penalty;
    }
  }
  c.notify();
}

}  // namespace

Blast Blast::of(const Grenade& grenade, std::optional<FightSpot> at) {
  Blast blast;
  blast.grenade = grenade.name;
  blast.bandDice = grenade.bandDice;
  blast.radii = grenade.radii;
  blast.damageType = grenade.damageType;
  blast.at = at;
  return blast;
}

const char* stepName(CombatStep step) {
  switch (step) {
    case CombatStep::BeginCombat:
      return "Begin Combat";
    case CombatStep::NextRound:
      return "Next Round";
    case CombatStep::Move:
      return "Move";
    case CombatStep::Attack:
      return "Attack";
    case CombatStep::Throw:
      return "Throw";
    case CombatStep::Detonation:
      return "Detonation";
    case CombatStep::EndTurn:
      return "End Turn";
    case CombatStep::Other:
      return "Other";
    case CombatStep::Reload:
      return "Reload";
    case CombatStep::WeaponChange:
      return "Weapon change";
    case CombatStep::CombatantAdded:
      return "Combatant added";
    case CombatStep::CombatantRemoved:
      return "Combatant taken out";
    case CombatStep::Blast:
      return "Blast";
    case CombatStep::EndCombat:
      return "End Combat";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

Fight::Fight() = default;

Fight::~Fight() = default;

bool Fight::fighting() const {
  // True in Initiative, Turns and AwaitingNextRound, so a round in which nobody can act still
  // belongs to the fight.
  return phase_ != FightPhase::NotBegun && phase_ != FightPhase::Ended;
}

bool Fight::takesPart(const Character* c) const {
  return std::find(combatants_.begin(), combatants_.end(), c) != combatants_.end();
}

Character* Fight::passPosition() const {
  return position_ == combatants_.end() ? nullptr : *position_;
}

int Fight::passIndex() const {
  if (position_ == combatants_.end()) return -1;
  // In a const method begin() gives a const_iterator, and std::distance needs both ends of one
  // type, hence the conversion.
  return static_cast<int>(
      std::distance(combatants_.begin(), std::list<Character*>::const_iterator(position_)));
}

bool Fight::isEligible(const Character& character) {
  return character.unconsciousRounds == 0 && character.actionsTaken >= 0 &&
         character.actionsLeft != 0;
}

bool Fight::join(Character& character) {
  if (takesPart(&character)) return false;
  combatants_.push_back(&character);
  // Keeps former_ and combatants_ free of common members, so end() clears each character once.
  former_.erase(std::remove(former_.begin(), former_.end(), &character), former_.end());
  character.resetForCombat();
  return true;
}

bool Fight::leave(Character& character) {
  const auto found = std::find(combatants_.begin(), combatants_.end(), &character);
  if (found == combatants_.end()) return false;
  // Must happen before the erase, which invalidates an iterator to the erased element. The other
  // iterators of a std::list stay valid.
  if (position_ == found) position_ = combatants_.end();
  combatants_.erase(found);
  if (current_ == &character) current_ = nullptr;
  if (fighting()) former_.push_back(&character);
  return true;
}

void Fight::forget(Character& character) {
  leave(character);
  // Comes after leave(), which may itself have just added the character to former_.
  former_.erase(std::remove(former_.begin(), former_.end(), &character), former_.end());
}

bool Fight::beginRound() {
  justBegan_ = false;
  if (combatants_.empty()) return false;
  if (!fighting()) {
    round_ = 1;
    justBegan_ = true;
    former_.clear();
  }
  for (Character* character : combatants_) character->resetForCombat();
  // The resets above have to come first, since eligibility depends on the round state they set.
  current_ = nextEligible(true);
  phase_ = current_ != nullptr ? FightPhase::Initiative : FightPhase::AwaitingNextRound;
  return true;
}

Character* Fight::nextToRoll() {
  // An initiative of 0 or more counts as rolled. When the position is at the end, the walk starts
  // over from the head, so a combatant still below 0 is found then.
  if (current_ == nullptr) current_ = nextEligible(false);
  // A loop rather than a chain of calls, so that a long list of faction mates costs no stack.
  while (current_ != nullptr && current_->getInitiative() >= 0) current_ = nextEligible(false);
  return current_;
}

void Fight::initiativeRolled(std::optional<int> total) {
  if (current_ != nullptr && total) current_->setInitiative(*total);
  current_ = nextEligible(false);
}

void Fight::orderByInitiative(RandomSource& coin) {
  // The assignment replaces the list's contents, so the old position_ must not be used before it
  // is set again below.
  combatants_ = orderedByInitiative(combatants_, coin);
  // The first turn after the ordering goes to the head of the new order.
  position_ = combatants_.end();
  current_ = nullptr;
  phase_ = FightPhase::Turns;
}

Character* Fight::passTurn() {
  Character* next = nextEligible(false);
  // The second walk starts a new pass. If A has two actions and B and C one each, the turns go A,
  // B, C, A, and then both walks find nobody and the result is null.
  if (next == nullptr) next = nextEligible(true);
  current_ = next;
  return next;
}

void Fight::giveTurn(Character* character) {
  // The pass position stays where it was, so the next passTurn continues from there and not from
  // `character`.
  current_ = takesPart(character) ? character : nullptr;
}

void Fight::advanceRound() {
  // At the top the rounds still pass (timers run down), only their count stands still.
  if (fighting() && round_ < kFightMaxRound) ++round_;
  // Runs after the count has gone up, so whatever goes off during the updates already sees the new
  // round number.
  updateAll();
}

std::vector<std::string> Fight::end() {
  std::vector<std::string> discarded;
  // A grenade still counting down goes with the fight.
  for (GrenadeInFlight& g : releaseAll()) discarded.push_back(g.grenade->name);
  // Both lists are cleared only after this, and phase_ changes last, so the notifications sent
  // from clearRoundState still find the fight running.
  for (Character* c : combatants_) clearRoundState(*c);
  for (Character* c : former_) clearRoundState(*c);
  combatants_.clear();
  former_.clear();
  position_ = combatants_.end();
  current_ = nullptr;
  deferred_.reset();
  blasts_.clear();
  round_ = 0;
  phase_ = FightPhase::Ended;
  return discarded;
}

bool Fight::blastTaken(const Blast& blast) {
  // Blasts are matched by value. Of several equal ones the earliest goes and the others keep
  // waiting.
  const auto found = std::find(blasts_.begin(), blasts_.end(), blast);
  if (found == blasts_.end()) return false;
  blasts_.erase(found);
  return true;
}

std::optional<CombatStep> Fight::takeDeferredStep() {
  std::optional<CombatStep> step = deferred_;
  deferred_.reset();
  return step;
}

Character* Fight::nextEligible(bool fromStart) {
  auto it = combatants_.begin();
  // A position at the end means the walk starts at the head even without `fromStart`; this is how
  // the first turn after the ordering reaches the head.
  if (!fromStart && position_ != combatants_.end()) it = std::next(position_);
  for (; it != combatants_.end(); ++it) {
    if (*it != nullptr && isEligible(**it)) {
      position_ = it;
      return *it;
    }
  }
  position_ = combatants_.end();
  return nullptr;
}

int Fight::comparePerception(const Character& a, const Character& b) {
  const DiceCode pa = minus(a.getSkill("Perception").code, a.penaltyFor("Perception"));
  const DiceCode pb = minus(b.getSkill("Perception").code, b.penaltyFor("Perception"));
  if (isGreater(pa, pb)) return 1;
  if (isGreater(pb, pa)) return -1;
  return 0;
}

std::list<Character*> Fight::orderedByInitiative(const std::list<Character*>& combatants,
                                                 RandomSource& coin) {
  std::list<Character*> ordered;
  for (Character* newcomer : combatants) {
    const int mine = newcomer->getInitiative();
    // Take A, B and C with initiatives 12, 15 and 12. B goes before A; C passes B and ties with A.
    // With equal Perception a coin of 0 gives B, C, A, anything else B, A, C.
    auto p = ordered.begin();
    for (; p != ordered.end(); ++p) {
      const int theirs = (*p)->getInitiative();
      if (mine > theirs) break;
      if (mine < theirs) continue;
      const int perception = comparePerception(*newcomer, **p);
      if (perception > 0) break;
      if (perception < 0) continue;
      if (coin.uniform(1) == 0) break;
    }
    ordered.insert(p, newcomer);
  }
  return ordered;
}

std::optional<FightSpot> Fight::spotOf(const Grenade* grenade) const {
  for (const GrenadeInFlight& g : grenades_) {
    if (g.grenade.get() == grenade) return g.spot;
  }
  return std::nullopt;
}

void Fight::launch(std::unique_ptr<Grenade> grenade, std::optional<FightSpot> spot) {
  if (grenade == nullptr) return;
  // Registered by its raw address, which stays the same when the unique_ptr moves into the list
  // below.
  if (grenade->timer >= 0) registerUpdatable(grenade.get());
  grenades_.push_back({std::move(grenade), spot});
}

GrenadeInFlight Fight::release(const Grenade* grenade) {
  const auto found =
      std::find_if(grenades_.begin(), grenades_.end(),
                   [&](const GrenadeInFlight& g) { return g.grenade.get() == grenade; });
  if (found == grenades_.end()) return {};
  // Moved out before the erase, which would otherwise destroy the grenade along with its entry.
  GrenadeInFlight released = std::move(*found);
  grenades_.erase(found);
  updatableRegistry.remove(released.grenade.get());
  return released;
}

std::vector<GrenadeInFlight> Fight::releaseAll() {
  std::vector<GrenadeInFlight> all = std::move(grenades_);
  grenades_.clear();
  for (GrenadeInFlight& g : all) updatableRegistry.remove(g.grenade.get());
  return all;
}

void Fight::restore(FightPhase phase, int round, const std::vector<Character*>& order,
                    Character* current, int position) {
  phase_ = phase;
  round_ = round;
  combatants_.clear();
  position_ = combatants_.end();
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k] == nullptr) continue;
    combatants_.push_back(order[k]);
    // `position` counts the null entries of `order` too: with A, null, B a position of 2 means B.
    // A position that falls on a null entry leaves the pass at the end.
    if (static_cast<int>(k) == position) position_ = std::prev(combatants_.end());
  }
  for (Character* c : combatants_) {
    former_.erase(std::remove(former_.begin(), former_.end(), c), former_.end());
  }
  current_ = takesPart(current) ? current : nullptr;
  deferred_.reset();
}

void Fight::restoreTakenOut(const std::vector<Character*>& takenOut) {
  for (Character* c : takenOut) {
    // Compares with the present combatants, so restore() has to run before this.
    if (c == nullptr || takesPart(c) ||
        std::find(former_.begin(), former_.end(), c) != former_.end()) {
      continue;
    }
    former_.push_back(c);
  }
}
