#include "combat/throw_action.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "combat/combat.h"
#include "map/cell.h"
#include "map/map.h"
#include "roller/roll.h"
#include "rules/action_checks.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/throw_scatter.h"
#include "rules/updatable.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/text.h"

namespace {

constexpr int kThrowPointLimit = 2;

// The grenade among the thrower's inventory items, or none: only a pointer found there may be
// followed, because an item taken out of the inventory meanwhile may have been deleted.
Grenade* inInventory(const Character& character, const Grenade* grenade) {
  if (grenade == nullptr) return nullptr;
  for (Item* item : character.inventory) {
    if (item == grenade) return dynamic_cast<Grenade*>(item);
  }
  return nullptr;
}

}  // namespace

TimerWindow::TimerWindow(Window* parent)
    : Dialogue(parent, "Set Timer", kCentred, kCentred, kWidth, kHeight) {
  impactButton = new Button(this, "Impact", 1, 4, 6, 2.5f);
  impactButton->onClick = Callback(this, &TimerWindow::impactPressed);
  field = new NumEdit(this, kNoValue, 1, 7.25f, 2.5f, 2);
  field->onCommit = Callback(this, &TimerWindow::fieldCommitted);
  roundsLabel = new Label(this, "rnds", 3.5f, 7.5f, 3, 1.5f);
}

int TimerWindow::impactPressed(Window*) {
  field->ownValue = -1;
  return close(this);
}

int TimerWindow::fieldCommitted(Window*) {
  return close(this);
}

int TimerWindow::value() const {
  return field->ownValue;
}

ThrowAction::ThrowAction(Character& current, Combat& combat, Map& map)
    : ActionDialogue(combat, "Resolving Throw", "throw"),
      map(map),
      thrower(current),
      target(map.hoveredCell) {
  // The combat tool starts a throw only for a wielded grenade, a hovered cell and a thrower on the
  // map; without them there is nothing to throw at, and nothing to say about it.
  const auto* grenade = dynamic_cast<const Grenade*>(thrower.weapon);
  if (grenade == nullptr || target == nullptr || thrower.cell == nullptr) {
    visible = false;
    return;
  }
  startGrenade_ = grenade;
  from_ = {thrower.cell->centre.x, thrower.cell->centre.y};

  distance = ::distance(target, thrower.cell);
  difficulty = grenade->difficultyAt(distance);

  const DiceCode effective = effectiveSkill(thrower, grenade->skill);
  if (refuseFor(checkAction(thrower, difficulty, effective), effective)) return;

  open();
  watch(thrower);
  append("%s throws grenade at %.1fm\nDifficulty is %d\n", thrower.name.c_str(),
         static_cast<double>(distance), difficulty);

  timerWindow = new TimerWindow(this);
  timerWindow->onClose = Callback(this, &ThrowAction::timerClosed);
}

bool ThrowAction::hasAGrenade() const {
  return dynamic_cast<const Grenade*>(thrower.weapon) != nullptr ||
         inInventory(thrower, startGrenade_) != nullptr;
}

void ThrowAction::callOffWithoutGrenade() {
  callOff(thrower.name + " no longer holds a grenade: the throw is called off\n");
}

void ThrowAction::characterChanged(Character&) {
  // While the fuse is being set nothing is rolled yet: a throw left without any grenade (the one
  // in hand deleted or handed over) ends at once.
  if (timerWindow != nullptr && !hasAGrenade()) callOffWithoutGrenade();
}

void ThrowAction::closeActionWindows() {
  if (timerWindow == nullptr) return;
  Window* open = timerWindow;
  timerWindow = nullptr;
  open->onClose = Callback();
  delete open;
}

int ThrowAction::timerClosed(Window* sender) {
  const auto* window = dynamic_cast<const TimerWindow*>(sender);
  if (window == nullptr) return 0;
  timerWindow = nullptr;
  // Nothing to throw: called off before any roll.
  if (!hasAGrenade()) {
    callOffWithoutGrenade();
    return 0;
  }
  const int fuse = window->value();

  // The weapon may have been changed in the action window while the timer window was open.
  std::string skill;
  if (auto* grenade = dynamic_cast<Grenade*>(thrower.weapon)) {
    grenade->timer = fuse;
    if (fuse < 0) {
      append("%s sets grenade to explode on impact\n", thrower.name.c_str());
    } else {
      append("%s sets grenade to explode after %d rounds\n", thrower.name.c_str(), fuse);
    }
    skill = grenade->skill;
  } else if (const Grenade* grenade = inInventory(thrower, startGrenade_)) {
    skill = grenade->skill;
  }

  openRoll(thrower, skill, kThrowPointLimit, Callback(this, &ThrowAction::throwRollClosed));
  return 0;
}

int ThrowAction::throwRollClosed(Window* sender) {
  const Roll* rolled = rollerClosed(sender);
  if (rolled == nullptr) return 0;

  auto* grenade = dynamic_cast<Grenade*>(thrower.weapon);
  if (grenade == nullptr) {
    // The thrower put the grenade away while the roll was open: there is nothing to throw, so the
    // throw is called off without spending an action, and "OK" passes the turn as usual.
    append("%s no longer holds a grenade: the throw is called off\n", thrower.name.c_str());
    showOk();
    return 0;
  }

  roll = rolled->total;
  thrower.spendAction();
  grenade->expend();

  append("%s rolled %d and ", thrower.name.c_str(), roll);
  std::optional<fight_log::Spot> landed = Combat::spotOf(target);
  const ThrowResult result = resolveThrow(roll, difficulty, *grenade, distance, from_,
                                          {target->centre.x, target->centre.y}, sharedRandom);
  if (result.hit) {
    append("hit\n");
  } else {
    append("missed by %dm\n", result.metres);
    append("Throw was %s\n", directionText(result.direction));
    if (const Cell* cell = map.cellAt(result.landing.x, result.landing.y)) {
      append("Grenade landed at (%.2f,%.2f)\n", static_cast<double>(cell->centre.x),
             static_cast<double>(cell->centre.y));
      landed = Combat::spotOf(cell);
    } else {
      append("Grenade is off the map");
      landed.reset();
    }
  }
  combat.logEvent(fight_log::Thrown{thrower.name, grenade->name, Combat::spotOf(target), landed,
                                    grenade->timer});

  thrower.unequip(grenade);
  thrower.inventory.remove(grenade);
  thrower.notify();
  // From here the fight owns the grenade, with where it lies: it goes off now (on impact) or
  // counts down in the round updates.
  combat.grenadeThrown(*grenade, landed);

  showOk();
  return 0;
}
