#pragma once
// Test support for the attack dialogue: a combat tool under the scripted window library with a
// long hexagonal map of its own (three columns, so that neighbours in one column stand exactly
// 1.0 apart and a cell `n` rows down lies at distance n), two fighters on it who have declared
// their actions, and the steps of the dialogue chain driven through the dispatcher: clicking the
// request's buttons and typing results into the dice rollers' typed-result fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/combat.h"
#include "combat_fixture.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/dice.h"
#include "rules/item.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace attack_test {

// Public throughout, so that table-driven tests can set up cases from outside the fixture.
class AttackTest : public combat_test::CombatTest {
 public:
  static constexpr int kColumns = 3;
  static constexpr int kRows = 201;

  AttackTest() {
    combat = new Combat(&root, campaign());
    ann = character("Ann", {{"Strength", {2, 0}}, {"Carbine", {4, 0}}, {"Melee Combat", {3, 0}}});
    bea = character("Bea", {{"Strength", {3, 0}}, {"Dodge", {3, 0}}, {"Melee Parry", {3, 0}}});
    for (Character* c : {ann, bea}) {
      c->actionsLeft = 2;
      c->actionsTaken = 0;
    }
    freshMap();
    // Cover rolls draw from the shared source; cells without cover roll nothing.
    sharedRandom = scriptedSource({});
  }
  ~AttackTest() override { sharedRandom = savedRandom; }

  // Closes every dialogue of the combat tool (without their onClose) and lays out a new map with
  // the attacker in the top cell and the target right below it. The tool's own map, if the
  // working directory held one, plays no part: the attack is given the map it works on.
  void freshMap() {
    while (Window* d = firstDialogue()) delete d;
    delete map;
    ann->cell = nullptr;
    bea->cell = nullptr;
    map = new HexMap(combat);
    EXPECT_TRUE(map->layOutHexagons(kColumns, kRows));
    // Kept out of the hit tests, so that clicks land on the dialogues only.
    map->visible = false;
    placeCharacter(*ann, cell(0, 0));
    placeCharacter(*bea, cell(0, 1));
  }
  Window* firstDialogue() const {
    for (Window* child : combat->children) {
      if (dynamic_cast<Dialogue*>(child) != nullptr) return child;
    }
    return nullptr;
  }

  Cell& cell(int column, int row) { return *map->cellAtIndex(column, row); }
  // Puts the target `rows` rows below the attacker, at distance `rows`.
  void targetAtDistance(int rows) { placeCharacter(*bea, cell(0, rows)); }

  // Gives `who` a clone of the weapon to wield; answers the clone.
  template <class W>
  W* wield(Character* who, const W& weapon) {
    auto* own = static_cast<W*>(weapon.clone());
    who->addItem(own);
    who->equip(own);
    return own;
  }
  RangedWeapon* carbine(Character* who, int ammo = 3) {
    RangedWeapon* gun = wield(
        who, RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 10, 30, 100, 200, 3));
    gun->ammo = ammo;
    return gun;
  }
  MeleeWeapon* sword(Character* who) {
    return wield(
        who, MeleeWeapon("Sword", "Melee Combat", {1, 2}, DamageType::Physical, 2, true, {0, 0}));
  }

  AttackAction* attack() {
    action = new AttackAction(*ann, *combat, *bea, *map);
    action->onClose = closed.callback();
    return action;
  }

  // The dice roller open last, or none.
  Roll* roller() const { return openRoller(); }
  Dialogue* request() const {
    for (Window* child : combat->children) {
      auto* d = dynamic_cast<Dialogue*>(child);
      if (d != nullptr && d->title == "Reaction Request") return d;
    }
    return nullptr;
  }

  RandomSource savedRandom = sharedRandom;
  HexMap* map = nullptr;     // owned by the combat tool
  Character* ann = nullptr;  // the attacker
  Character* bea = nullptr;  // the target
  AttackAction* action = nullptr;
  ui_test::Handler closed;
};

}  // namespace attack_test
