/*
 * Carries one attack from its checks to the wound as a chain of callbacks: each step opens a dice
 * roller and returns, and the roller's close handler stores the total and opens the next. What
 * must survive between steps is therefore kept in members. The constructor must settle `distance`,
 * `ranged` and the cover roll in `difficulty` before decideReaction runs, because the later steps
 * build on them. From there the target's reaction is folded into `difficulty` once, either at once
 * or after the request is answered. The chain ends with the attack logged and an "OK" shown.
 */
#include "combat/attack_action.h"

#include <algorithm>
#include <cstdio>

#include "combat/combat.h"
#include "map/cell.h"
#include "map/map.h"
#include "roller/roll.h"
#include "rules/action_checks.h"
#include "rules/attack_resolution.h"
#include "rules/character.h"
#include "rules/damage.h"
#include "rules/dice.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

// The four request buttons are 6 wide and start at 1, 8, 15 and 22, so the last ends at 28 of the
// 29 units. Downwards they run from 8 to 13 of 14. Widening a button means moving the x values in
// openRequest too.
constexpr float kRequestWidth = 29;
constexpr float kRequestHeight = 14;
constexpr float kRequestButtonY = 8;
constexpr float kRequestButtonWidth = 6;
constexpr float kRequestButtonHeight = 5;

}  // namespace

AttackAction::AttackAction(Character& attacker, Combat& combat, Character& target, Map& map)
    : ActionDialogue(combat, "Resolving Attack", "attack"),
      map(map),
      attacker(attacker),
      target(target) {
  open();
  if (refused()) return;
  // Watching starts after the checks, so a refused dialogue, which the combat tool deletes at
  // once, has followed nobody and rolled nothing.
  watch(attacker);
  watch(target);

  // Must be set before decideReaction: priorReaction, reactionName and the reaction skill all
  // choose between dodge and parry by it. It is fixed here, while weapon() is read again by later
  // steps.
  ranged = dynamic_cast<const RangedWeapon*>(weapon()) != nullptr;

  // Only the target's own cell shelters it.
  const Cell& cell = *target.cell;
  const DiceCode cover = coverCode(cell.light, cell.cover, cell.protection);
  // The same bound as the dice roller's: a cell code of a billion dice would stall the program.
  DiceCode rolled = cover;
  rolled.dice = std::min(rolled.dice, Roll::kMostDiceRolled);
  difficulty = rollDiceCode(rolled);

  // At this point `difficulty` holds the cover roll alone. The dice shown are the cell's full
  // code, even where fewer were rolled because of the cap.
  append("%s %s %s at %.1fm\nPosition adds cover of %dD (%d)\n", attacker.name.c_str(),
         ranged ? "shoots" : "strikes", target.name.c_str(), static_cast<double>(distance),
         cover.dice, difficulty);
  decideReaction();
}

AttackAction::~AttackAction() {
  // The request belongs to the combat tool and would outlive this dialogue when it is destroyed
  // out of turn; it must not call back into it afterwards. (The base unhooks the roller.)
  delete requestTracker.get();
}

// The members are cleared before the window is deleted, so nothing run by its destruction can find
// it through them. With no request open the pointer is null and the delete does nothing.
void AttackAction::closeActionWindows() {
  Window* open = requestTracker.get();
  requestTracker.reset(nullptr);
  request = nullptr;
  dontReactButton = useActionButton = extraActionButton = fullyReactButton = nullptr;
  delete open;
}

// Falls back to unarmedWeapon, so callers may use the result without a null test. Code that needs
// to know whether a real weapon is held tests attacker.weapon instead.
const Weapon* AttackAction::weapon() const {
  return attacker.weapon != nullptr ? attacker.weapon : &unarmedWeapon;
}

// Static and without side effects, so that wouldOpen and refused judge an attack by the same
// rules.
AttackAction::Checks AttackAction::check(const Character& attacker, const Character& target) {
  Checks checks;
  const Weapon* weapon = attacker.weapon != nullptr ? attacker.weapon : &unarmedWeapon;
  // The `::` is needed: inside the class the plain name finds the member `distance`, not the free
  // function.
  checks.distance = ::distance(attacker.cell, target.cell);
  checks.reaction = weapon->difficultyAt(checks.distance);
  // A party that stands on no cell is out of everyone's reach, and its cover cannot be read.
  const bool placed = attacker.cell != nullptr && target.cell != nullptr;
  checks.effective = effectiveSkill(attacker, weapon->skill);
  // For a party without a cell, -1 replaces the weapon's difficulty, whatever distance was
  // computed above. The constructor relies on this check before it reads the target's cell.
  checks.refusal = checkAction(attacker, placed ? checks.reaction : -1, checks.effective);
  const auto* gun = dynamic_cast<const RangedWeapon*>(weapon);
  // Only a ranged weapon can be out of ammunition; for a melee weapon or bare hands `gun` is null
  // and the flag stays false.
  checks.outOfAmmo = gun != nullptr && gun->ammo <= 0;
  return checks;
}

bool AttackAction::wouldOpen(const Character& attacker, const Character& target) {
  const Checks checks = check(attacker, target);
  return checks.refusal == ActionRefusal::None && !checks.outOfAmmo;
}

bool AttackAction::refused() {
  const Checks checks = check(attacker, target);
  // Stored even when the attack is then refused. This is the only place `distance` is set, and the
  // later range difficulties are all worked out from it.
  distance = checks.distance;
  reaction = checks.reaction;
  // Comes before the ammunition test, so an attacker with no actions and an empty gun is told
  // about the first only.
  if (refuseFor(checks.refusal, checks.effective)) return true;
  if (checks.outOfAmmo) {
    refuse("Out of Ammo", "Permaybehaps try reloading");
    return true;
  }
  return false;
}

// Returns a reference because it serves both ways: decideReaction reads an earlier roll through it
// and reactionRollClosed records the new one.
int& AttackAction::priorReaction() const {
  return ranged ? target.dodgeRoll : target.parryRoll;
}

const char* AttackAction::reactionName() const {
  return ranged ? "dodge" : "parry";
}

void AttackAction::decideReaction() {
  const int prior = priorReaction();
  const ReactionStart start =
      startReaction(prior, target.actionsTaken, weapon()->difficultyAt(distance));
  reaction = start.reaction;
  // The request's handlers add the reaction themselves. Falling through to the lines below would
  // count it twice and open the attack roll before the target has answered.
  if (start.kind == ReactionStart::Kind::Ask) {
    openRequest();
    return;
  }
  difficulty = attackDifficulty(difficulty, reaction);
  switch (start.kind) {
    case ReactionStart::Kind::Earlier:
      append("%s's previous %s roll was %d\nTotal difficulty is %d\n", target.name.c_str(),
             reactionName(), prior, difficulty);
      break;
    case ReactionStart::Kind::EarlierFull:
      append(ranged ? "%s was fully dodging.\nTotal difficulty is %d\n"
                    : "%s was fully parrying.\nTotal difficulty is %d\n",
             target.name.c_str(), difficulty);
      break;
    default:
      append("%s can't react.\nTotal difficulty is %d\n", target.name.c_str(), difficulty);
  }
  openAttackRoll();
}

void AttackAction::openRequest() {
  request =
      new Dialogue(&combat, "Reaction Request", kCentred, kCentred, kRequestWidth, kRequestHeight);
  requestTracker.reset(request);
  // Long names are cut before the dialogue's right frame.
  new FittedLabel(request,
                  target.name + ", any reaction to " + attacker.name + "\ntaking a " +
                      (ranged ? "shot" : "swing") + " at you?",
                  1.5f, 4.5f, 20, 1.5f);

  auto button = [this](const char* caption, float x, int (AttackAction::*handler)(Window*)) {
    auto* b =
        new Button(request, caption, x, kRequestButtonY, kRequestButtonWidth, kRequestButtonHeight);
    b->onClick = Callback(this, handler);
    return b;
  };
  // A choice that is not offered leaves its pointer null and its place in the row empty; the other
  // buttons do not move up.
  const ReactionChoices choices = reactionChoices(target.actionsLeft, target.actionsTaken);
  dontReactButton = button("Don't\nreact", 1, &AttackAction::dontReact);
  if (choices.useAction) useActionButton = button("Use\naction", 8, &AttackAction::useAction);
  if (choices.extraAction) {
    extraActionButton = button("Extra\naction", 15, &AttackAction::extraAction);
  }
  if (choices.fullyReact) fullyReactButton = button("Fully\nreact", 22, &AttackAction::fullyReact);
}

// Taking the window out of the tracker before closing it makes a second call harmless: it finds
// null and does nothing.
void AttackAction::closeRequest() {
  Window* open = requestTracker.get();
  request = nullptr;
  requestTracker.reset(nullptr);
  dontReactButton = useActionButton = extraActionButton = fullyReactButton = nullptr;
  // The request's onClose is unset; the button that called us is destroyed with it and touches
  // nothing of itself afterwards.
  if (open != nullptr) open->close(open);
}

// Only the range difficulty counts. Nothing is written through priorReaction, so this answer
// leaves no roll for a later attack to reuse.
int AttackAction::dontReact(Window*) {
  reaction = weapon()->difficultyAt(distance);
  difficulty = attackDifficulty(difficulty, reaction);
  append("%s is doing nothing\nTotal difficulty is %d\n", target.name.c_str(), difficulty);
  openAttackRoll();
  closeRequest();
  return 0;
}

int AttackAction::useAction(Window*) {
  // The action is spent when the button is pressed, before the reaction is rolled.
  target.spendAction();
  appendText(target.name + " is using an action to react\n");
  openReactionRoll();
  return 0;
}

int AttackAction::extraAction(Window*) {
  // Judged on the counts as they stood when the button was offered, so this test has to stay ahead
  // of spendAction.
  if (extraActionPenalised(target.actionsLeft, target.actionsTaken)) {
    target.addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
  }
  target.spendAction(Character::ActionUse::Extra);
  appendText(target.name + " is taking an extra action to react\n");
  openReactionRoll();
  return 0;
}

int AttackAction::fullyReact(Window*) {
  target.actionsLeft = 0;
  // A negative count marks a full reaction: reactionRollClosed passes it on as such, and the
  // combat tool refuses a move to a character who carries it.
  target.actionsTaken = -1;
  appendText(target.name + " is doing a full reaction\n");
  openReactionRoll();
  return 0;
}

// All three reacting answers meet here. The skill depends on the kind of attack and on whether the
// target itself holds a melee weapon.
void AttackAction::openReactionRoll() {
  closeRequest();
  const char* skill =
      reactionSkill(ranged, dynamic_cast<const MeleeWeapon*>(target.weapon) != nullptr);
  openRoll(target, skill, kReactionPoints, Callback(this, &AttackAction::reactionRollClosed));
}

int AttackAction::reactionRollClosed(Window* sender) {
  const Roll* roll = rollerClosed(sender);
  if (roll == nullptr) return 0;
  // The bare total is recorded, not `reaction`, since startReaction works from the recorded roll
  // again at the next attack.
  priorReaction() = roll->total;
  reaction = rolledReaction(roll->total, target.actionsTaken < 0, weapon()->difficultyAt(distance));
  difficulty = attackDifficulty(difficulty, reaction);
  append("%s rolled %s of %d\nTarget number is %d\n", target.name.c_str(), reactionName(), reaction,
         difficulty);
  openAttackRoll();
  return 0;
}

void AttackAction::openAttackRoll() {
  openRoll(attacker, weapon()->skill, kAttackPoints,
           Callback(this, &AttackAction::attackRollClosed));
}

int AttackAction::attackRollClosed(Window* sender) {
  const Roll* roll = rollerClosed(sender);
  if (roll == nullptr) return 0;
  // Kept in a member because resistClosed, two rollers later, needs it to work out the margin for
  // the log.
  attackRoll = roll->total;
  // Hit or miss, the attacker pays here and not earlier, so a dialogue destroyed before this roll
  // closes has cost it no action and no ammunition.
  attacker.spendAction();
  // Tests the held weapon and not weapon(), as bare hands have nothing to expend.
  if (attacker.weapon != nullptr) attacker.weapon->expend();
  append("%s rolled %d and ", attacker.name.c_str(), attackRoll);
  const AttackResult result = attackResult(attackRoll, difficulty);
  if (result.hit) {
    append("hit\n");
    openDamageRoll();
  } else {
    append("missed\n");
    // A miss is logged here with no damage or resist, and with the same wound level as before and
    // after. A hit is logged only in resistClosed, when those figures are known.
    const std::string level = WoundLevel::name(target.woundLevel);
    combat.logEvent(fight_log::Attacked{attacker.name, target.name, weapon()->name, false,
                                        result.margin, std::nullopt, std::nullopt, level, level});
    showOk();
  }
  return 0;
}

void AttackAction::openDamageRoll() {
  openRoll(attacker, "Damage", kDamagePoints, Callback(this, &AttackAction::damageRollClosed));
}

int AttackAction::damageRollClosed(Window* sender) {
  const Roll* roll = rollerClosed(sender);
  if (roll == nullptr) return 0;
  damage = roll->total;
  append("%s hits for %d damage\n", attacker.name.c_str(), damage);
  openResistRoll();
  return 0;
}

void AttackAction::openResistRoll() {
  openRoll(target, resistanceRollName(weapon()->damageType), kDamagePoints,
           Callback(this, &AttackAction::resistClosed));
}

int AttackAction::resistClosed(Window* sender) {
  const Roll* roll = rollerClosed(sender);
  if (roll == nullptr) return 0;
  resist = roll->total;
  // Copied because the next line overwrites `damage` with the margin. With damage 14 and resist 9,
  // applyHit and the log must still get the 14.
  const int damageTotal = damage;
  damage = damageMargin(damageTotal, resist);
  // Has to be read before applyHit, which may change the target's wound level.
  const std::string before = WoundLevel::name(target.woundLevel);
  const int effect = applyHit(target, damageTotal, resist);
  combat.logEvent(fight_log::Attacked{attacker.name, target.name, weapon()->name, true,
                                      attackResult(attackRoll, difficulty).margin, damageTotal,
                                      resist, before, WoundLevel::name(target.woundLevel)});
  append("%s rolls resist of %d, is %s and is now %s\n", target.name.c_str(), resist,
         WoundLevel::name(effect), WoundLevel::name(target.woundLevel));
  showOk();
  return 0;
}
