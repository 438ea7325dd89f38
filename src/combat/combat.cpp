#include "combat/combat.h"

#include <algorithm>

#include "combat/display_switches.h"
#include "map/map.h"
#include "map/map_file.h"
#include "rules/character.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/switch.h"

namespace {

// The state of a toolbar switch that raised its onClick; false for any other sender.
bool switchState(Window* sender) {
  const auto* s = dynamic_cast<const Switch*>(sender);
  return s != nullptr && s->state;
}

}  // namespace

Combat::Combat(Window* parent) : Window(parent, 0, 3, 100, 97, "") {
  textSize = 1.5f;

  auto* title = new Label(this, "Combat Tool", 2, 1, 19, 3);
  title->textSize = 2.5f;

  // The map toolbar: two columns of switches, then "Save Map".
  lightSwitch = new Switch(this, "Light", 1, 80, 9, 3);
  lightSwitch->onClick = Callback(this, &Combat::lightSwitched);
  smokeSwitch = new Switch(this, "Smoke", 11, 80, 9, 3);
  smokeSwitch->onClick = Callback(this, &Combat::smokeSwitched);
  protectionSwitch = new Switch(this, "Protection", 1, 84, 9, 3);
  protectionSwitch->onClick = Callback(this, &Combat::protectionSwitched);
  difficultySwitch = new Switch(this, "Difficulty", 11, 84, 9, 3);
  difficultySwitch->onClick = Callback(this, &Combat::difficultySwitched);
  heightSwitch = new Switch(this, "Height", 1, 88, 9, 3);
  wallsSwitch = new Switch(this, "Walls", 11, 88, 9, 3);
  wallsSwitch->onClick = Callback(this, &Combat::wallsSwitched);
  auto* save = new Button(this, "Save Map", 1, 93, 19, 3);
  save->onClick = Callback(this, &Combat::saveMap);

  setUpMap();
}

void Combat::setUpMap() {
  delete map;  // its destructor unlinks it from this window
  map = loadMap(this);
  if (map == nullptr) return;
  map->setGeometry(kMapX, kMapY, kMapWidth, kMapHeight);
  map->droppedOnCell = Callback(this, &Combat::addCombatant);
  map->occupiedCellClicked = Callback(this, &Combat::occupiedCellClicked);
  map->emptyCellClicked = Callback(this, &Combat::emptyCellClicked);
  map->occupiedCellEntered = Callback(this, &Combat::hidePath);
  map->emptyCellEntered = Callback(this, &Combat::showPath);
  map->pathRightClicked = Callback(this, &Combat::refreshPath);
}

int Combat::lightSwitched(Window* sender) {
  displaySwitches.light = switchState(sender);
  return 0;
}

int Combat::smokeSwitched(Window* sender) {
  displaySwitches.smoke = switchState(sender);
  return 0;
}

int Combat::protectionSwitched(Window* sender) {
  displaySwitches.protection = switchState(sender);
  return 0;
}

int Combat::difficultySwitched(Window* sender) {
  displaySwitches.difficulty = switchState(sender);
  return 0;
}

int Combat::wallsSwitched(Window* sender) {
  displaySwitches.walls = switchState(sender);
  return 0;
}

int Combat::saveMap(Window*) {
  if (map != nullptr) map->save();
  return 0;
}

int Combat::addCombatant(Window*) {
  if (map == nullptr || map->hoveredCell == nullptr) return 0;
  Character* character = map->hoveredCell->occupant;
  if (character == nullptr) return 0;
  if (std::find(combatants.begin(), combatants.end(), character) != combatants.end()) return 0;
  combatants.push_back(character);
  character->resetForCombat();
  return 0;
}

int Combat::occupiedCellClicked(Window*) {
  if (current == nullptr || busy || map == nullptr || map->hoveredCell == nullptr) return 0;
  const Character* occupant = map->hoveredCell->occupant;
  if (occupant == nullptr) return 0;
  if (occupant == current) {
    new MessageBox(this, "Selfreferential", "Yes, that's you. What now?", -1, -1, 0, 0);
    return 0;
  }
  // FIXME: the attack on the occupant starts here once the combat actions exist.
  return 0;
}

int Combat::emptyCellClicked(Window*) {
  if (current == nullptr || busy) return 0;
  // FIXME: the move or the grenade throw starts here once the combat actions exist.
  return 0;
}

int Combat::hidePath(Window*) {
  if (map != nullptr) map->showPath = false;
  return 0;
}

int Combat::showPath(Window*) {
  if (map == nullptr || current == nullptr || busy) return 0;
  if (current->hasMoved || current->actionsTaken < 0) return 0;
  map->computePreview(*current);
  map->showPath = true;
  return 0;
}

int Combat::refreshPath(Window*) {
  if (map == nullptr || current == nullptr || busy) return 0;
  map->clearPath();
  map->computePreview(*current);
  return 0;
}
