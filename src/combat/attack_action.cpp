#include "combat/attack_action.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "combat/combat.h"
#include "map/cell.h"
#include "map/map.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/dice.h"
#include "rules/item.h"
#include "rules/wrapping.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

constexpr float kTextSize = 1.5f;

constexpr float kRequestWidth = 29;
constexpr float kRequestHeight = 14;
constexpr float kRequestButtonY = 8;
constexpr float kRequestButtonWidth = 6;
constexpr float kRequestButtonHeight = 5;

constexpr float kOkWidth = 5;
constexpr float kOkHeight = 3;

// A refusal: a standard message box of the combat tool.
void refuse(Combat& combat, const char* title, const std::string& message) {
  new MessageBox(&combat, title, message, kCentred, kCentred, 0, 0);
}

// One action used. A count that is already used up stays so: a character at 0 actions left going
// to -1 would look undeclared and eligible again, and one that may not act any more (-1 taken)
// going to 0 would get its round back.
void spendAction(Character& c) {
  if (c.actionsLeft > 0) --c.actionsLeft;
}
void takeAction(Character& c) {
  if (c.actionsTaken >= 0) c.actionsTaken = addWrapping(c.actionsTaken, 1);
}

}  // namespace

AttackAction::AttackAction(Character& attacker, Combat& combat, Character& target, Map& map)
    : Dialogue(&combat, "Resolving Attack", kCentred, kCentred, kWidth, kHeight),
      combat(combat),
      map(map),
      attacker(attacker),
      target(target) {
  textSize = kTextSize;
  text = new Text(this, 1, 4, 28, 21);
  if (refused()) {
    visible = false;
    return;
  }

  ranged = dynamic_cast<const RangedWeapon*>(weapon()) != nullptr;

  // The position's cover: the darker of light and smoke (on equality the smoke), plus what the
  // cell's protection adds.
  const Cell& cell = *target.cell;
  DiceCode cover = isGreater(cell.light, cell.cover) ? cell.light : cell.cover;
  cover = plus(cover, cell.protection);
  // The same bound as the dice roller's: a cell code of a billion dice would stall the program.
  DiceCode rolled = cover;
  rolled.dice = std::min(rolled.dice, Roll::kMostDiceRolled);
  difficulty = rollDiceCode(rolled);

  append("%s %s %s at %.1fm\nPosition adds cover of %dD (%d)\n", attacker.name.c_str(),
         ranged ? "shoots" : "strikes", target.name.c_str(), static_cast<double>(distance),
         cover.dice, difficulty);
  decideReaction();
}

AttackAction::~AttackAction() {
  // The request and the rollers belong to the combat tool and may outlive this dialogue when it
  // is destroyed out of turn; none of them may call back into it afterwards.
  delete requestTracker.get();
  if (Window* roller = rollerTracker.get()) roller->onClose = Callback();
}

const Weapon* AttackAction::weapon() const {
  return attacker.weapon != nullptr ? attacker.weapon : &unarmedWeapon;
}

bool AttackAction::refused() {
  if (attacker.actionsLeft == 0) {
    refuse(combat, "Nope", "No more actions this round");
    return true;
  }
  if (attacker.actionsTaken < 0) {
    refuse(combat, "Too exclusive", "You're already doing something exclusive");
    return true;
  }
  // A party that stands on no cell is out of everyone's reach, and its cover cannot be read.
  distance = ::distance(attacker.cell, target.cell);
  reaction = weapon()->difficultyAt(distance);
  if (attacker.cell == nullptr || target.cell == nullptr || reaction < 0) {
    refuse(combat, "Out of Range", "Think of something else");
    return true;
  }
  const std::string& skill = weapon()->skill;
  const DiceCode effective = minus(attacker.getSkill(skill).code, attacker.penaltyFor(skill));
  if (isZero(effective)) {
    std::snprintf(buffer, sizeof buffer,
                  "Due to your penalties your skill is %s.\nBottom line: not gonna happen.",
                  toText(effective).c_str());
    refuse(combat, "No Dice", buffer);
    return true;
  }
  const auto* gun = dynamic_cast<const RangedWeapon*>(weapon());
  if (gun != nullptr && gun->ammo <= 0) {
    refuse(combat, "Out of Ammo", "Permaybehaps try reloading");
    return true;
  }
  return false;
}

int& AttackAction::priorReaction() const {
  return ranged ? target.dodgeRoll : target.parryRoll;
}

const char* AttackAction::reactionName() const {
  return ranged ? "dodge" : "parry";
}

void AttackAction::decideReaction() {
  const int prior = priorReaction();
  const bool mayReact = target.actionsTaken >= 0;
  if (prior >= 0 && mayReact) {
    // The reaction rolled earlier this round stands in for the range.
    reaction = prior;
    difficulty = addWrapping(difficulty, reaction);
    append("%s's previous %s roll was %d\nTotal difficulty is %d\n", target.name.c_str(),
           reactionName(), prior, difficulty);
    openAttackRoll();
  } else if (prior >= 0) {
    // A full reaction adds the roll to the range.
    reaction = addWrapping(prior, weapon()->difficultyAt(distance));
    difficulty = addWrapping(difficulty, reaction);
    append(ranged ? "%s was fully dodging.\nTotal difficulty is %d\n"
                  : "%s was fully parrying.\nTotal difficulty is %d\n",
           target.name.c_str(), difficulty);
    openAttackRoll();
  } else if (!mayReact) {
    difficulty = addWrapping(difficulty, reaction);
    append("%s can't react.\nTotal difficulty is %d\n", target.name.c_str(), difficulty);
    openAttackRoll();
  } else {
    openRequest();
  }
}

void AttackAction::openRequest() {
  request =
      new Dialogue(&combat, "Reaction Request", kCentred, kCentred, kRequestWidth, kRequestHeight);
  requestTracker.reset(request);
  new Label(request,
            target.name + ", any reaction to " + attacker.name + "\ntaking a " +
                (ranged ? "shot" : "swing") + " at you?",
            1.5f, 4.5f, 20, 1.5f);

  auto button = [this](const char* caption, float x, int (AttackAction::*handler)(Window*)) {
    auto* b =
        new Button(request, caption, x, kRequestButtonY, kRequestButtonWidth, kRequestButtonHeight);
    b->onClick = Callback(this, handler);
    return b;
  };
  dontReactButton = button("Don't\nreact", 1, &AttackAction::dontReact);
  if (target.actionsLeft > 0) {
    useActionButton = button("Use\naction", 8, &AttackAction::useAction);
  }
  if (target.actionsTaken >= 0) {
    extraActionButton = button("Extra\naction", 15, &AttackAction::extraAction);
  }
  if (target.actionsLeft < 1 && target.actionsTaken == 0) {
    fullyReactButton = button("Fully\nreact", 22, &AttackAction::fullyReact);
  }
}

void AttackAction::closeRequest() {
  Window* open = requestTracker.get();
  request = nullptr;
  requestTracker.reset(nullptr);
  dontReactButton = useActionButton = extraActionButton = fullyReactButton = nullptr;
  // The request's onClose is unset; the button that called us is destroyed with it and touches
  // nothing of itself afterwards.
  if (open != nullptr) open->close(open);
}

int AttackAction::dontReact(Window*) {
  reaction = weapon()->difficultyAt(distance);
  difficulty = addWrapping(difficulty, reaction);
  append("%s is doing nothing\nTotal difficulty is %d\n", target.name.c_str(), difficulty);
  openAttackRoll();
  closeRequest();
  return 0;
}

int AttackAction::useAction(Window*) {
  spendAction(target);
  takeAction(target);
  text->text += target.name + " is using an action to react\n";
  openReactionRoll();
  return 0;
}

int AttackAction::extraAction(Window*) {
  // An extra action taken before the count is declared is charged when it is: the multiple
  // action penalty then counts one die more.
  if (target.actionsLeft > 0 || target.actionsTaken > 0) {
    target.addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
  }
  takeAction(target);
  text->text += target.name + " is taking an extra action to react\n";
  openReactionRoll();
  return 0;
}

int AttackAction::fullyReact(Window*) {
  target.actionsLeft = 0;
  target.actionsTaken = -1;
  text->text += target.name + " is doing a full reaction\n";
  openReactionRoll();
  return 0;
}

void AttackAction::openReactionRoll() {
  closeRequest();
  const char* skill = "Dodge";
  if (!ranged) {
    skill = dynamic_cast<const MeleeWeapon*>(target.weapon) != nullptr ? "Melee Parry"
                                                                       : "Brawling Parry";
  }
  openRoll(target, skill, kReactionPoints, &AttackAction::reactionRollClosed);
}

int AttackAction::reactionRollClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr) return 0;
  rollerTracker.reset(nullptr);
  reaction = roll->total;
  priorReaction() = reaction;
  if (target.actionsTaken < 0) {
    reaction = addWrapping(reaction, weapon()->difficultyAt(distance));
  }
  difficulty = addWrapping(difficulty, reaction);
  append("%s rolled %s of %d\nTarget number is %d\n", target.name.c_str(), reactionName(), reaction,
         difficulty);
  openAttackRoll();
  return 0;
}

void AttackAction::openAttackRoll() {
  openRoll(attacker, weapon()->skill, kAttackPoints, &AttackAction::attackRollClosed);
}

int AttackAction::attackRollClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr) return 0;
  rollerTracker.reset(nullptr);
  attackRoll = roll->total;
  spendAction(attacker);
  takeAction(attacker);
  if (attacker.weapon != nullptr) attacker.weapon->expend();
  append("%s rolled %d and ", attacker.name.c_str(), attackRoll);
  if (attackRoll >= difficulty) {
    append("hit\n");
    openDamageRoll();
  } else {
    append("missed\n");
    showOk();
  }
  return 0;
}

void AttackAction::openDamageRoll() {
  openRoll(attacker, "Damage", kDamagePoints, &AttackAction::damageRollClosed);
}

int AttackAction::damageRollClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr) return 0;
  rollerTracker.reset(nullptr);
  damage = roll->total;
  append("%s hits for %d damage\n", attacker.name.c_str(), damage);
  openResistRoll();
  return 0;
}

void AttackAction::openResistRoll() {
  // "PResist" or "EResist": the first letter of the damage type's name.
  const std::string rollName = std::string(1, DamageType::name(weapon()->damageType)[0]) + "Resist";
  openRoll(target, rollName, kDamagePoints, &AttackAction::resistClosed);
}

int AttackAction::resistClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr) return 0;
  rollerTracker.reset(nullptr);
  resist = roll->total;
  damage = subtractWrapping(damage, resist);
  const int effect = target.applyDamage(damage);
  append("%s rolls resist of %d, is %s and is now %s\n", target.name.c_str(), resist,
         WoundLevel::name(effect), WoundLevel::name(target.woundLevel));
  showOk();
  return 0;
}

void AttackAction::openRoll(Character& who, const std::string& rollName, int pointLimit,
                            int (AttackAction::*handler)(Window*)) {
  auto* roll = new Roll(who, &combat, rollName, pointLimit, kCentred, kCentred);
  roll->onClose = Callback(this, handler);
  rollerTracker.reset(roll);
}

void AttackAction::showOk() {
  if (okButton != nullptr) return;
  okButton =
      new Button(this, "OK", (width - kOkWidth) / 2, height - kOkHeight - 1, kOkWidth, kOkHeight);
  okButton->onClick = Callback(this, &AttackAction::close);
}

void AttackAction::append(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  text->text += buffer;
}
