#pragma once
// Test support for fight snapshots, undo and the saved fight: the combat fixture with the small
// 6 x 4 map of the rounds tests in its campaign, and three fighters who carry one item of every
// kind and state in every field a snapshot keeps (penalties, wounds, points, a part-spent rifle,
// worn armour, a grenade), a faction for two of them, and a bystander who is loaded but not in the
// fight.
//
// `startFight` places the three, rolls initiative with typed totals (Ann 12, Bob 8, Cid 4) and
// has Ann declare two actions, so that a test begins on Ann's turn.

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "combat/fight_file.h"
#include "combat/fight_state.h"
#include "combat_fixture.h"
#include "rounds_fixture.h"
#include "small_map.h"

namespace fight_test {

using combat_test::childrenOf;
namespace fs = std::filesystem;

class FightTest : public combat_test::CombatTest, public combat_test::SmallMap {
 public:
  FightTest() : SmallMap(campaign()) { fresh(); }

  // A new combat tool and new characters, as the fixture begins (for each case of a table).
  void fresh() {
    root.destroyChildren();  // the combat tool, and the grenades its fight had in flight
    combat = nullptr;
    inputState.reset();
    ids.clear();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    factionList.deleteAll();
    fs::remove(campaign().file(kFightFileName));
    build();
    ann = armed("Ann", {3, 0});
    bob = armed("Bob", {2, 0});
    cid = armed("Cid", {1, 0});
    dan = fighter("Dan");
    team = new Faction("Blue", 0, 0, 1);
    addMember(*team, bob);
    addMember(*team, cid);
    ann->woundLevel = WoundLevel::Wounded;
    ann->addPenalty(new Penalty("Wound", {1, 0}, -1, "All"));
    ann->addPenalty(new Penalty("Slip", {0, 2}, 3, "Running"));
    ann->characterPoints = 4;
    ann->fatePoints = 1;
    ann->shadowPoints = 2;
    bob->stunCount = 1;
    bob->addPenalty(new Penalty("Stun Effect", {0, 0}, 300, "All"));
    cid->move = 12;
  }

  // A fighter with "Throwing", "Rifles", "Dodge" and "Running", a rifle with 3 of 10 shots
  // (wielded), armour with a Dexterity penalty (worn), a knife, a grenade and a plain item.
  Character* armed(const std::string& name, DiceCode perception) {
    Character* c = fighter(name, perception);
    for (const char* skill : {"Throwing", "Rifles", "Dodge", "Running", "Melee Combat"}) {
      c->addSkill(new Skill(skill, {3, 0}));
    }
    auto* rifle =
        new RangedWeapon("Rifle", "Rifles", {4, 0}, DamageType::Physical, 3, 10, 20, 40, 10);
    rifle->ammo = 3;
    rifle->price = 250;
    c->addItem(rifle);
    c->addItem(
        new MeleeWeapon("Knife", "Melee Combat", {1, 0}, DamageType::Physical, 1, true, {3, 0}));
    c->addItem(new Armor("Vest", {1, 0}, {0, 2}, {0, 1}));
    c->addItem(new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                           {3, 5, 7, 9}));
    c->addItem(new Item("Rope"));
    c->equip(rifle);
    c->equip(*std::next(c->inventory.begin(), 2));
    return c;
  }

  void startFight() {
    join(ann, 0, 0);
    join(bob, 5, 3);
    join(cid, 2, 3);
    pressBegin();
    rollTyped(12);  // Ann
    rollTyped(8);   // Bob, for the faction; Cid shares it
    declare(2);
  }

  FightSnapshot snap(const FightSnapshot* previous = nullptr) {
    return captureFight(combat->fight, *combat, ids, previous);
  }

  template <class T>
  T* itemOf(Character* c, const std::string& name) {
    for (Item* item : c->inventory) {
      if (item->name == name) return dynamic_cast<T*>(item);
    }
    return nullptr;
  }

  FightIdentities ids;
  // The program stops and starts again: a new combat tool over the same campaign, with the
  // characters as a start loads them (outside any fight, off the map), `others` too.
  void restart(std::initializer_list<Character*> others = {}) {
    root.destroyChildren();
    combat = nullptr;
    std::vector<Character*> all{ann, bob, cid, dan};
    all.insert(all.end(), others.begin(), others.end());
    for (Character* c : all) {
      c->resetForCombat();
      c->cell = nullptr;
    }
    build();
  }

  Character* ann = nullptr;
  Character* bob = nullptr;
  Character* cid = nullptr;
  Character* dan = nullptr;  // loaded, never in the fight
  Faction* team = nullptr;
};

}  // namespace fight_test
