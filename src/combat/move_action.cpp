#include "combat/move_action.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/int32.h"
#include "combat/combat.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/path_search.h"
#include "roller/roll.h"
#include "rules/action_checks.h"
#include "rules/character.h"
#include "rules/damage.h"
#include "rules/difficulty_level.h"
#include "rules/item.h"
#include "rules/move_mishap.h"
#include "rules/random_source.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

constexpr int kRunningPointLimit = 2;
constexpr int kResistPointLimit = 5;
}  // namespace

int MoveAction::chooseSpeed(Character& character, float length, int level) {
  if (static_cast<double>(length) > moveReach(character) || character.hasMoved) return kBeyondReach;
  if (length > 0 && length < static_cast<float>(minimumMove(character))) return kTooShort;

  const int speed = speedFor(character, length);
  // Only a negative Move gives no speed for a length within the maximum.
  if (speed < 0) return kBeyondReach;
  character.moveSpeed = speed;

  switch (speed) {
    case Cautious:
      // Careful steps over easy ground are free.
      if (level <= DifficultyLevel::Medium) break;
      [[fallthrough]];
    case NormalSpeed:
    case HighSpeed:
      character.spendAction();
      break;
    case FullOut:
      character.actionsLeft = 0;
      character.actionsTaken = -1;
      break;
    default:
      break;
  }

  if (length > 0) character.hasMoved = true;
  character.notify();
  return speed;
}

MoveAction::MoveAction(Character& current, Combat& combat, Map& map)
    : ActionDialogue(combat, "Resolving Movement", "move"),
      map(map),
      character(current),
      mapAlive(&map) {
  if (character.actionsLeft == 0) {
    refuse("Nope", "No more actions this round");
    return;
  }
  if (character.hasMoved) {
    refuse("Nope", "You already moved this round");
    return;
  }
  const DiceCode running = effectiveSkill(character, "Running");
  if (isZero(running) && map.moveDifficulty > kNoRoll) {
    const std::string message =
        "With your penalties you're at " + toText(running) + ".\nForget it.";
    refuse("No dice", message);
    return;
  }

  // From here on the committed path stays on the map until this dialogue is destroyed.
  map.commitPreview();
  const float length = map.pathLength;
  const int terrain = map.pathTerrain;
  const int level = levelOf(terrain);

  const int speed = chooseSpeed(character, length, level);
  if (speed == kTooShort) {
    refuse("Too fast", "Sorry, gotta move further.");
    return;
  }
  // A move of no length, or one beyond what the character may cover (the preview never offers
  // one; a way a hair longer through rounding ends in a step drawn black), is refused silently.
  // Resolving the latter with the previous speed would move the character for free.
  if (speed == NoSpeed || speed == kBeyondReach || map.path.empty()) {
    visible = false;
    return;
  }

  if (map.moveDifficulty <= kNoRoll) {
    if (Cell* destination = map.path.back().cell) placeCharacter(character, *destination);
    visible = false;
    return;
  }

  open();
  watch(character);
  // Widened: a terrain difficulty read from a file may be near the end of the int range.
  const int64_t total = static_cast<int64_t>(terrain) + moveModifier(speed, level);
  totalDifficulty = clampToInt32(total);

  append("%s is moving at %s speed\nTerrain difficulty is %d\nTotal difficulty is %d\n",
         character.name.c_str(), moveSpeedName(speed), terrain, totalDifficulty);

  openRoll(character, "Running", kRunningPointLimit, Callback(this, &MoveAction::rollClosed));
}

MoveAction::~MoveAction() {
  if (mapAlive) {
    map.clearPath();
    map.clearPreview();
  }
}

int MoveAction::rollClosed(Window* sender) {
  const Roll* roll = rollerClosed(sender);
  // The move goes on whatever closed: the roller it waited for no longer answers to it.
  unhookRoller();
  const int total = roll != nullptr ? roll->total : 0;
  // The speed of the move; a failed roll lowers it or sets it to "no".
  const int s = character.moveSpeed;
  const Cell* from = character.cell;
  const std::size_t accountBefore = text->text.size();

  const int margin = map.executeMove(character, total);
  const MishapOutcome outcome = moveMishap(margin, s, sharedRandom);
  tumbleDamage = outcome.damage;
  switch (outcome.mishap) {
    case Mishap::None:
      break;
    case Mishap::SlightSlip:
      append("Slight slip, -1D for remaining round\n");
      break;
    case Mishap::Slip:
      append("Slip, -3D for remaining round, -1D next round\n");
      break;
    case Mishap::Fall:
      append("Fall, no more actions, -2D next round\n");
      break;
    case Mishap::MinorTumble:
      if (outcome.damageDice > 0) {
        append("Minor tumble and 1D damage (%d)\n", tumbleDamage);
      } else {
        append("Minor tumble, no damage");
      }
      break;
    case Mishap::Tumble:
      append("Tumble and %dD damage (%d)\n", outcome.damageDice, tumbleDamage);
      break;
    case Mishap::MajorTumble:
      append("Major tumble and %dD damage (%d)\n", outcome.damageDice, tumbleDamage);
      break;
  }
  // The mishap is the line just written, if any.
  std::string mishap = text->text.substr(std::min(accountBefore, text->text.size()));
  if (!mishap.empty() && mishap.back() == '\n') mishap.pop_back();
  combat.logEvent(fight_log::Moved{character.name, Combat::spotOf(from),
                                   Combat::spotOf(character.cell), moveSpeedName(s), mishap});

  if (tumbleDamage > 0) {
    resistRoll();
  } else {
    showOk();
  }
  return 0;
}

void MoveAction::resistRoll() {
  // A fall's damage is physical.
  openRoll(character, resistanceRollName(DamageType::Physical), kResistPointLimit,
           Callback(this, &MoveAction::resistClosed));
}

int MoveAction::resistClosed(Window* sender) {
  // Anything but a dice roller brings no resist total: the damage is not applied, but the dialogue
  // still gets its "OK", or it could never be closed and the fight would stop here.
  const Roll* roll = rollerClosed(sender);
  unhookRoller();
  if (roll != nullptr) {
    const std::string before = WoundLevel::name(character.woundLevel);
    const int effect = applyTumble(character, tumbleDamage, roll->total);
    if (effect < 0) {
      append("No damage\n");
    } else {
      append("You were %s, all in all you're now %s\n", WoundLevel::name(effect),
             WoundLevel::name(character.woundLevel));
    }
    combat.logEvent(fight_log::Tumbled{character.name, tumbleDamage, roll->total, before,
                                       WoundLevel::name(character.woundLevel)});
  }
  showOk();
  return 0;
}
