/*
 * Finds who a grenade's blast reaches and takes them through a damage roll and a resistance roll
 * each. KaboomBox hands its copy of the blast to a BlastAction, whose constructor gathers the
 * victims and either starts rolling or first asks about walls. After that the dice rollers drive
 * it: damageRollClosed opens the resistance roll, and resistClosed applies the hit, moves `next`
 * on and calls resolveNext. The list may be thinned only before the first roll, because `next` is
 * an index into it.
 */
#include "combat/blast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "combat/combat.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/sight.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/damage.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/scroll_text.h"
#include "ui/text.h"

namespace {

const char* const kKaboomText = "A grenade went off and all I got was this lousy message box";
constexpr float kOkWidth = 5;
constexpr float kOkHeight = 3;

std::string placeText(const Blast& blast) {
  return blast.grenade + (blast.at ? " at " + fight_log::spotText(*blast.at) : " off the map");
}

}  // namespace

std::vector<BlastVictim> blastVictims(const Map& map, const Blast& blast) {
  std::vector<BlastVictim> victims;
  if (!blast.at) return victims;
  const Cell* ground = map.cellAt(blast.at->x, blast.at->y);
  for (const Cell* cell : map.cells) {
    // An occupant whose own cell is a different one is passed over, so a character still named by
    // a cell it has left is not caught there.
    if (cell == nullptr || cell->occupant == nullptr || cell->occupant->cell != cell) continue;
    // Without a ground cell there is no height to compare, so the plane distance is used: offsets
    // of 3 and 4 give 5.
    const float d = ground != nullptr
                        ? distance(ground, cell)
                        : std::hypot(cell->centre.x - blast.at->x, cell->centre.y - blast.at->y);
    const std::optional<int> band = catchingBand(blast.bandDice, blast.radii, d);
    if (!band) continue;
    const auto* hex = dynamic_cast<const HexMap*>(&map);
    // Walls are looked up only on a hex map and from a real cell. In other cases the character
    // counts as not behind a wall, and the dialogue does not ask.
    const bool walled = hex != nullptr && ground != nullptr && wallsBetween(*hex, ground, cell);
    victims.push_back({cell->occupant, d, *band, walled});
  }
  std::stable_sort(victims.begin(), victims.end(), [](const BlastVictim& a, const BlastVictim& b) {
    return a.distance < b.distance;
  });
  return victims;
}

KaboomBox::KaboomBox(Combat& combat, Blast blast)
    : MessageBox(&combat, "Kaboom", kKaboomText, -1, -1, 0, 0),
      combat(combat),
      blast(std::move(blast)) {
  // `this->blast` is the member; the plain name is the constructor's parameter, which has already
  // been moved from.
  whatLabel = new FittedLabel(this, placeText(this->blast), 1, 8.75f, 33, 1.5f);
  resolveButton = new Button(this, "Resolve Blast", 22, 11, 12, 3);
  resolveButton->onClick = Callback(this, &KaboomBox::resolvePressed);
}

int KaboomBox::resolvePressed(Window*) {
  // The fight drops the waiting blast first, so that whatever the new dialogue's constructor
  // reports comes after it has been taken up.
  combat.blastTakenUp(blast);
  new BlastAction(combat, blast);
  // Resolving is not skipping: the owner hears of the box's closing only when it is dismissed.
  onClose = Callback();
  // Closing comes last, because the lines above still read the box's own members.
  close(this);
  return 0;
}

BlastAction::BlastAction(Combat& combat, Blast blast)
    : Dialogue(&combat, "Resolving Blast", kCentred, kCentred, kWidth, kHeight),
      combat(combat),
      blast(std::move(blast)) {
  textSize = 1.5f;
  text = new ScrollText(this, 1, 4, 28, 21);
  if (combat.map != nullptr) victims = blastVictims(*combat.map, this->blast);
  text->text = placeText(this->blast) + "\n";
  // This keeps a step open in the combat tool, which refuses an undo until blastResolved is
  // called. A blast that catches nobody has no step to hold open.
  if (!victims.empty()) combat.blastOpened(this);
  if (victims.empty()) {
    text->text += "Nobody is caught in the blast\n";
    combat.logEvent(fight_log::BlastEmpty{this->blast.grenade, false});
    // No step, since nothing changed; but the saved fight must not bring the box back.
    combat.history.blastDismissed(this->blast);
  }
  bool walled = false;
  for (const BlastVictim& victim : victims) {
    if (!victim.behindWall) continue;
    walled = true;
    char line[512];
    std::snprintf(line, sizeof line, "%s at %.1fm is behind a wall\n", victim.who->name.c_str(),
                  static_cast<double>(victim.distance));
    text->text += line;
  }
  // With nobody behind a wall there is nothing to ask, and the first roller opens from within the
  // constructor.
  if (!walled) {
    resolveNext();
    return;
  }
  // In a dialogue 30 by 30 both buttons run from y 26 to 29, below the text that ends at 25.
  // Across, they take 1 to 16 and 17 to 29.
  wallsStopButton =
      new Button(this, "Walls stop the blast", 1, height - kOkHeight - 1, 15, kOkHeight);
  wallsStopButton->onClick = Callback(this, &BlastAction::wallsStopPressed);
  resolveAllButton = new Button(this, "Resolve all", 17, height - kOkHeight - 1, 12, kOkHeight);
  resolveAllButton->onClick = Callback(this, &BlastAction::resolveAllPressed);
}

int BlastAction::wallsStopPressed(Window*) {
  // startRolls clears both button pointers, so a null here means the choice was already made.
  // Going on would start a second chain of rollers over the same list.
  if (wallsStopButton == nullptr) return 0;
  std::vector<BlastVictim> caught;
  for (const BlastVictim& victim : victims) {
    if (!victim.behindWall) {
      caught.push_back(victim);
      continue;
    }
    text->text += victim.who->name + " is spared: the wall stops the blast\n";
    combat.logEvent(fight_log::BlastWalled{blast.grenade, victim.who->name});
  }
  // Replaced before startRolls, since resolveNext indexes this list. Those kept stay in order,
  // nearest first.
  victims = std::move(caught);
  startRolls();
  return 0;
}

int BlastAction::resolveAllPressed(Window*) {
  if (resolveAllButton == nullptr) return 0;
  startRolls();
  return 0;
}

void BlastAction::startRolls() {
  // One of them is the sender: neither is touched after this.
  delete wallsStopButton;
  delete resolveAllButton;
  wallsStopButton = resolveAllButton = nullptr;
  resolveNext();
}

BlastAction::~BlastAction() {
  // The roller is left open as the combat tool's window and only loses its way back here. The
  // tracker gives null when none is open.
  if (Window* roller = rollerTracker.get()) roller->onClose = Callback();
}

void BlastAction::openRoll(Character& who, const std::string& rollName, DiceCode code,
                           int pointLimit, const std::string& purpose,
                           int (BlastAction::*handler)(Window*)) {
  auto* roll = new Roll(who, &combat, rollName, code, pointLimit, kCentred, kCentred);
  // A purpose set here is what the combat tool's log uses; otherwise it would try to work one out
  // from the roll's name.
  roll->purpose = purpose;
  roll->onClose = Callback(this, handler);
  rollerTracker.reset(roll);
}

// Called once to start and again after each character. `next` does not move between the two rolls
// of one character, so both handlers find the same victim.
void BlastAction::resolveNext() {
  if (next >= victims.size()) {
    // Nothing changed when nobody was caught: no step to report.
    if (!victims.empty()) combat.blastResolved();
    // Centred: with a width of 30 and a button of 5 it starts at 12.5. The step has already been
    // reported above, so it does not wait for this button.
    okButton =
        new Button(this, "OK", (width - kOkWidth) / 2, height - kOkHeight - 1, kOkWidth, kOkHeight);
    okButton->onClick = Callback(this, &BlastAction::close);
    return;
  }
  const BlastVictim& victim = victims[next];
  const DiceCode dice = bandDamage(blast.bandDice, victim.band);
  // The character hit is the roller's character although the dice are the grenade's. The point
  // limit is 0 here, against kResistPoints for the resistance.
  openRoll(*victim.who, blast.grenade + " blast", dice, 0, "blast damage",
           &BlastAction::damageRollClosed);
}

int BlastAction::damageRollClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  // Besides a wrong sender, this turns away a call that comes when no victim is left, which would
  // index past the end of the list.
  if (roll == nullptr || next >= victims.size()) return 0;
  // Cleared before openRoll puts the resistance roller in its place, so the tracker follows only
  // the roller still waited for.
  rollerTracker.reset(nullptr);
  // Kept in a member because the resistance is rolled in a separate roller and comes back in a
  // later callback.
  damage = roll->total;
  Character& who = *victims[next].who;
  // The grenade's damage type picks the resistance, as for a weapon's.
  const std::string resistName = resistanceRollName(blast.damageType);
  openRoll(who, resistName, Roll::codeFor(who, resistName), kResistPoints, "blast resistance",
           &BlastAction::resistClosed);
  return 0;
}

int BlastAction::resistClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr || next >= victims.size()) return 0;
  rollerTracker.reset(nullptr);
  const BlastVictim victim = victims[next];
  Character& who = *victim.who;
  const int resist = roll->total;
  // Copied before applyHit, so the log can show the level on both sides of the hit.
  const std::string before = WoundLevel::name(who.woundLevel);
  const int caused = applyHit(who, damage, resist);
  const std::string after = WoundLevel::name(who.woundLevel);
  char line[512];
  std::snprintf(line, sizeof line, "%s at %.1fm takes %d against resist %d, is %s and is now %s\n",
                who.name.c_str(), static_cast<double>(victim.distance), damage, resist,
                WoundLevel::name(caused), after.c_str());
  text->text += line;
  // Logged before resolveNext, which for the last victim completes the step; the hit's line then
  // stands ahead of anything that follows from it.
  combat.logEvent(fight_log::BlastHit{blast.grenade, who.name, victim.distance, victim.band,
                                      blast.bandDice[victim.band].dice, damage, resist, before,
                                      after});
  // Without this step forward resolveNext would roll for the same character again.
  ++next;
  resolveNext();
  return 0;
}
