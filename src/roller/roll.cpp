/*
 * Works out a dice code, rolls it or takes typed results, and lets character points add further
 * dice. Presses of the main button drive it: mainPressed acts by `stage`, useTypedEntry reads the
 * typed field, and firstRoll or pointRoll updates the totals, adds labels and sets the stage to
 * Rolled. `total` includes changes made by hand and `diceTotal` does not; pointRoll relies on the
 * difference. showStage derives what is visible from `stage` and `pointLimit`, so it has to run
 * after either changes.
 */
#include "roller/roll.h"

#include <algorithm>
#include <utility>

#include "roller/faces_field.h"
#include "rules/character.h"
#include "rules/dice.h"
#include "rules/item.h"
#include "rules/wrapping.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"

namespace {

constexpr float kRollTextSize = 1.5f;
constexpr float kDiePitch = 2.5f;
constexpr float kDieWidth = 2;
constexpr float kDiceRowY = 7;
constexpr float kPointDiceRowY = 10;
constexpr float kPointSwitchX = 9;
constexpr float kPointSwitchPitch = 3;

const Colour kNormalDieColour = {0, 0, 0, 1};
const Colour kWildDieColour = {0, 0.85f, 0, 1};
const Colour kWildOneColour = {1, 0, 0, 1};
const Colour kPointDieColour = {0, 0, 0.85f, 1};
const Colour kRefusalColour = {0.8f, 0, 0, 1};
const Colour kRequestColour = {0, 0, 0, 1};
// The typed entry's reason or request sits on its own line just above the field, below the point
// switches.
constexpr float kTypedMessageY = 19;

DiceCode strengthOf(const Character& character) {
  return character.getSkill("Strength").code;
}

}  // namespace

DiceCode Roll::codeFor(const Character& character, const std::string& rollName) {
  if (rollName == "Damage") {
    if (character.weapon == nullptr) return strengthOf(character);
    DiceCode damage = character.weapon->damage;
    if (const auto* melee = dynamic_cast<const MeleeWeapon*>(character.weapon)) {
      if (melee->addsStrength) damage = plus(damage, strengthOf(character));
      // The maximum raises a lower code to itself; a higher code stays.
      if (!isZero(melee->maxDamage) && isGreater(melee->maxDamage, damage)) {
        damage = melee->maxDamage;
      }
    }
    return damage;
  }
  if (rollName == "PResist" || rollName == "EResist") {
    const DiceCode strength = strengthOf(character);
    if (character.armor == nullptr) return strength;
    return plus(strength,
                rollName == "PResist" ? character.armor->physical : character.armor->energy);
  }
  // Penalties count only on this path; the damage and resistance codes above are returned without
  // them.
  return minus(character.getSkill(rollName).code, character.penaltyFor(rollName));
}

Callback rollWatcher;

// The parameter `rollName` has been moved from by the time `code` is worked out, hence
// `this->rollName`. That relies on the class declaring `rollName` before `code`, since members are
// initialised in the order of declaration.
Roll::Roll(Character& character, Window* parent, std::string rollName, int pointLimit, float x,
           float y)
    : Dialogue(parent, "Dice Roller", x, y, kWidth, kHeight, ""),
      character(character),
      rollName(std::move(rollName)),
      code(codeFor(character, this->rollName)),
      pointLimit(std::max(0, std::min(pointLimit, character.characterPoints))) {
  build();
}

Roll::Roll(Character& character, Window* parent, std::string rollName, DiceCode code,
           int pointLimit, float x, float y)
    : Dialogue(parent, "Dice Roller", x, y, kWidth, kHeight, ""),
      character(character),
      rollName(std::move(rollName)),
      code(code),
      pointLimit(std::max(0, std::min(pointLimit, character.characterPoints))) {
  build();
}

void Roll::build() {
  random.seedAutomatic();
  textSize = kRollTextSize;
  const float h = textSize + 0.5f;

  // A long name or skill breaks onto a second line rather than running past the right frame, so
  // the code to roll stays readable; the caption keeps the whole heading.
  auto* fitted =
      new FittedLabel(this, character.name + " rolls " + this->rollName + " (" + toText(code) + ")",
                      1, 3.5f, 10, textSize);
  fitted->wrapWords = true;
  heading = fitted;

  totalLabel = new Label(this, "Total:", 2, 13, 5, h);
  resultField = new NumEdit(this, 0, 7.5f, 13, 4, h);
  resultField->onChange = Callback(this, &Roll::resultEdited);
  resultField->onCommit = Callback(this, &Roll::resultCommitted);
  resetButton = new Button(this, "Reset", 12, 13, 6.75f, h);
  resetButton->onClick = Callback(this, &Roll::resetPressed);

  pointsLabel = new Label(this, "Use CP:", 2.2f, 16.75f, 4, textSize);
  for (int i = 0; i < kPointSwitches; ++i) {
    // The switch at index i stands for i + 1 points. They start at x = 9, 12, 15 and so on, each 2
    // wide, which leaves a gap of 1 between them.
    pointSwitches[i] =
        new Switch(this, std::to_string(i + 1), kPointSwitchX + kPointSwitchPitch * i, 16.5f, h, h);
    pointSwitches[i]->onClick = Callback(this, &Roll::pointChosen);
  }

  typedMessage = new FittedLabel(this, "", 1, kTypedMessageY, kWidth - 2, textSize);
  typedMessage->visible = false;
  typedField = new FacesField(this, 1, 21, 6, h);
  typedField->onCommit = Callback(this, &Roll::typedCommitted);
  typedField->onChange = Callback(this, &Roll::typedEdited);
  mainButton = new Button(this, "Roll", 9, 21, 6, h);
  mainButton->onClick = Callback(this, &Roll::mainPressed);
  wildSwitch = new Switch(this, "WD", 17, 21, 4.5f, h);
  wildSwitch->state = true;

  resetButton->visible = false;
  // Has to come after every window is made: showStage goes through their pointers, which have no
  // value until build sets them.
  showStage();
}

int Roll::mainPressed(Window*) {
  // A total typed into the result field counts even when Enter was not pressed: the game master
  // sees it there and believes it is the total.
  if (editingResult) resultCommitted(resultField);
  switch (stage) {
    case Stage::Ready:
    case Stage::PointsChosen:
      useTypedEntry();
      break;
    case Stage::Rolled: {
      // The watcher is outside code that runs while the dialogue is open. The tracker is asked
      // afterwards so that `close` is not called on a dialogue that is already gone.
      WindowTracker self(this);
      rollWatcher(this);
      if (!self) return 0;
      // Destroys the dialogue; nothing of it may be touched afterwards.
      close(this);
      return 0;
    }
      return 0;
  }
  return 0;
}

int Roll::typedCommitted(Window* sender) {
  return mainPressed(sender);
}

int Roll::typedEdited(Window*) {
  if (typedRefused) showTypedMessage("", false);
  return 0;
}

int Roll::resultEdited(Window*) {
  editingResult = true;
  resetButton->visible = true;
  return 0;
}

int Roll::resultCommitted(Window*) {
  // `diceTotal` is left as it was, so the gap between the two totals records the change by hand
  // for the next pointRoll.
  total = resultField->ownValue;
  editingResult = false;
  resetButton->visible = false;
  return 0;
}

int Roll::resetPressed(Window*) {
  // Goes back to the last committed `total`, not to `diceTotal`: after 20 was committed over a
  // rolled 14, Reset brings back 20.
  showTotal();
  return 0;
}

int Roll::pointChosen(Window* sender) {
  int chosen = 0;
  // Puts out every switch but the sender, so that at most one choice is lit. The sender's own
  // state is left alone because it is read below to tell choosing from taking back.
  for (int i = 0; i < kPointSwitches; ++i) {
    if (pointSwitches[i] == sender) {
      chosen = i + 1;
    } else {
      pointSwitches[i]->state = false;
    }
  }
  if (chosen == 0 || stage == Stage::Ready) return 0;
  const bool on = pointSwitches[chosen - 1]->state;
  pointsToSpend = on ? chosen : 0;
  // Taking the choice back returns to Rolled, where the main button reads "Done" again. No points
  // have been charged yet, so there is nothing to give back.
  stage = on ? Stage::PointsChosen : Stage::Rolled;
  showStage();
  return 0;
}

// The stage decides how the text is read: against the whole code before the first roll, against
// the chosen points later. On false the stage and the dice are untouched, so pressing the button
// again reads the corrected field.
bool Roll::useTypedEntry() {
  const TypedDice typed = stage == Stage::Ready
                              ? readTypedRoll(typedField->ownText, code, wildSwitch->state)
                              : readTypedPointDice(typedField->ownText, pointsToSpend);
  if (typed.kind == TypedDice::Kind::Refused) {
    showTypedMessage(typed.message, true);
    // Left in the field to be put right.
    inputState.keyboardFocus = typedField;
    return false;
  }
  if (typed.kind == TypedDice::Kind::NextFace) {
    // The next face goes on in the same field, after the faces already there.
    if (!typedField->ownText.empty() && typedField->ownText.back() != ' ') {
      // Without the space the next digit would join the last one: "3 6" followed by 4 would become
      // "3 64" instead of "3 6 4".
      typedField->ownText += ' ';
    }
    // Passed as a request, not a refusal, so typedEdited leaves it standing while the next face is
    // typed.
    showTypedMessage(typed.message, false);
    inputState.keyboardFocus = typedField;
    return false;
  }
  // The entry is used once: a field left holding it would add it again to a later point roll.
  typedField->ownText.clear();
  showTypedMessage("", false);
  if (stage == Stage::Ready) {
    firstRoll(typed);
  } else {
    pointRoll(typed);
  }
  return true;
}

void Roll::showTypedMessage(const std::string& message, bool refusal) {
  typedMessage->caption = message;
  const Colour colour = refusal ? kRefusalColour : kRequestColour;
  typedMessage->foreground.r = colour.r;
  typedMessage->foreground.g = colour.g;
  typedMessage->foreground.b = colour.b;
  typedMessage->visible = !message.empty();
  typedRefused = refusal && !message.empty();
}

void Roll::firstRoll(const TypedDice& typed) {
  typedFirst = typed.kind == TypedDice::Kind::Total;
  rolledWild = wildSwitch->state;
  if (typed.kind == TypedDice::Kind::Total) {
    total = typed.total;
    // The typed total is listed as if it were a single die, so it gets a label like rolled dice
    // do. `wildDice` stays empty.
    normalDice = {typed.total};
  } else if (typed.kind == TypedDice::Kind::Faces) {
    total = typed.total;
    normalDice = typed.normal;
    wildDice = typed.wild;
  } else {
    DiceCode rolled = code;
    // Only the local copy is cut; `code` and the heading keep the full number of dice.
    rolled.dice = std::min(rolled.dice, kMostDiceRolled);
    total = rollWithWildDie(random, rolled, wildSwitch->state, normalDice, wildDice);
  }
  // Both totals start equal, which means no change by hand so far.
  diceTotal = total;
  addDiceLabels(normalDice, 1, kDiceRowY, kNormalDieColour);
  // Only the first wild face counts here. A 6 followed by a 1 keeps the usual wild colour.
  const bool wildOne = !wildDice.empty() && wildDice.front() == 1;
  // The wild dice continue the row: after three normal dice they start at position 4, which is x =
  // 10.
  addDiceLabels(wildDice, static_cast<int>(normalDice.size()) + 1, kDiceRowY,
                wildOne ? kWildOneColour : kWildDieColour);
  stage = Stage::Rolled;
  showTotal();
  showStage();
}

void Roll::pointRoll(const TypedDice& typed) {
  const std::size_t before = pointDice.size();
  // Point dice add to the total as it stands, a total set by hand included.
  const int handChange = subtractWrapping(total, diceTotal);
  const bool wasTyped = typed.kind != TypedDice::Kind::Nothing;
  if (typed.kind == TypedDice::Kind::Total) {
    total = addWrapping(total, typed.total);
    pointDice.push_back(typed.total);
  } else if (typed.kind == TypedDice::Kind::Faces) {
    total = addWrapping(total, typed.total);
    pointDice.insert(pointDice.end(), typed.normal.begin(), typed.normal.end());
  } else {
    for (int i = 0; i < pointsToSpend; ++i) {
      total = addWrapping(total, rollExploding(random, pointDice));
    }
  }
  diceTotal = subtractWrapping(total, handChange);
  // Recorded before `pointsToSpend` is set to 0 below. The step's dice are those from index
  // `before` on, so earlier steps are not listed twice.
  pointSteps.push_back(
      {pointsToSpend, wasTyped,
       std::vector<int>(pointDice.begin() + static_cast<std::ptrdiff_t>(before), pointDice.end())});
  // Points are charged here, once the roll has been made, and not when a switch is pressed. The
  // limit falls with them: with 5 allowed and 2 spent, 3 remain and showStage hides switches 4 and
  // 5.
  character.characterPoints = subtractWrapping(character.characterPoints, pointsToSpend);
  pointLimit -= pointsToSpend;
  pointsToSpend = 0;
  for (Switch* pointSwitch : pointSwitches) pointSwitch->state = false;
  const std::vector<int> added(pointDice.begin() + static_cast<std::ptrdiff_t>(before),
                               pointDice.end());
  addDiceLabels(added, static_cast<int>(before) + 1, kPointDiceRowY, kPointDieColour);
  stage = Stage::Rolled;
  showTotal();
  showStage();
}

void Roll::showStage() {
  const bool rolled = stage != Stage::Ready;
  totalLabel->visible = rolled;
  resultField->visible = rolled;
  // Reset is only ever hidden here, never shown. After the first roll its visibility belongs to
  // resultEdited, resultCommitted and showTotal.
  if (!rolled) resetButton->visible = false;
  pointsLabel->visible = rolled && pointLimit > 0;
  for (int i = 0; i < kPointSwitches; ++i) {
    pointSwitches[i]->visible = rolled && i + 1 <= pointLimit;
  }
  // The typed field is offered only when pressing the button would roll. In the Rolled stage the
  // same button closes the dialogue, so an entry there would go unread.
  typedField->visible = stage != Stage::Rolled;
  if (!typedField->visible) typedMessage->visible = false;
  wildSwitch->visible = !rolled;
  mainButton->caption = stage == Stage::Rolled ? "Done" : "Roll";
}

void Roll::addDiceLabels(const std::vector<int>& values, int first, float y, Colour colour) {
  const float h = textSize + 0.5f;
  int k = first;
  for (int value : values) {
    // Position 1 lies at x = 2.5. In a dialogue 30 wide, position 12 at x = 30 still gets a label
    // and position 13 at 32.5 ends the loop; the dice left out still count in the total.
    const float x = kDiePitch * static_cast<float>(k);
    // A label starting beyond the dialogue's right edge would never be drawn (windows wholly
    // outside their parent are skipped), so none is made for it.
    if (x > width) break;
    auto* label = new Label(this, std::to_string(value), x, y, kDieWidth, h);
    label->foreground.r = colour.r;
    label->foreground.g = colour.g;
    label->foreground.b = colour.b;
    diceLabels.push_back(label);
    ++k;
  }
}

void Roll::showTotal() {
  resultField->ownValue = total;
  editingResult = false;
  resetButton->visible = false;
}
