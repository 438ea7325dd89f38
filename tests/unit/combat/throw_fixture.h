#pragma once
// Test support for the grenade throw: the combat tool on a 100 x 100 root under the scripted
// window library, with a 16 x 12 hexagonal map of its own; a thrower "Ann" with "Throwing" 4D
// who wields the grenade "Frag" (throwing ranges 3/5/7/9) and stands on cell (0, 2); the target
// cell (4, 5) under the pointer, 4.24 m away (difficulty 9, inside the second band, so a miss
// scatters 1D); and the shared random source scripted for the scatter dice.
//
// Every dice roller of the flow is resolved by typing its total, so whole throws are exact.

#include <list>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/throw_action.h"
#include "combat_fixture.h"
#include "map/map.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/observed.h"
#include "rules/random_source.h"
#include "rules/skill.h"
#include "rules/updatable.h"
#include "scripted_random.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/text.h"
#include "widget_fixture.h"

namespace throw_test {

// Learns when its record is destroyed: a record going away makes its observers delete themselves.
class DeletionWatch : public Observer {
 public:
  DeletionWatch(Observed& record, bool& gone) : gone_(gone) { observe(record); }
  ~DeletionWatch() override { gone_ = true; }
  void refresh() override {}

 private:
  bool& gone_;
};

class ThrowTest : public combat_test::CombatTest {
 public:
  ThrowTest() {
    combat = new Combat(&root, campaign());
    // A map file in the working directory would have given the tool a map of its own.
    delete combat->map;
    map = new HexMap(combat);
    EXPECT_TRUE(map->layOutHexagons(16, 12));
    map->setGeometry(Combat::kMapX, Combat::kMapY, Combat::kMapWidth, Combat::kMapHeight);
    combat->map = map;

    ann = new Character(false);
    ann->name = "Ann";
    ann->addSkill(new Skill("Throwing", {4, 0}));
    ann->characterPoints = 5;
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    arm();
    placeCharacter(*ann, cell(0, 2));
    map->hoveredCell = &cell(4, 5);
  }

  ~ThrowTest() override {
    root.destroyChildren();
    inputState.reset();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    sharedRandom = savedRandom;
  }

  Cell& cell(int column, int row) { return *map->cellAtIndex(column, row); }

  // Puts a new "Frag" into Ann's hand (for each throw of a table; the last one has gone off).
  void arm() {
    grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                          {3, 5, 7, 9});
    ann->addItem(grenade);
    ann->equip(grenade);
  }

  // The throw as the combat tool starts it; once resolved, the fight takes the grenade.
  ThrowAction* startThrow() { return new ThrowAction(*ann, *combat, *map); }

  template <class T>
  std::vector<T*> childrenOf(const Window* parent) const {
    return windowsOf<T>(parent);
  }
  Roll* openRoll() const { return openRoller(); }
  std::vector<MessageBox*> messageBoxes() const { return windowsOf<MessageBox>(); }
  bool registered(const Grenade* g) const {
    for (const Updatable* object : updatableRegistry) {
      if (object == g) return true;
    }
    return false;
  }

  // A flag that becomes true when `record` is destroyed.
  const bool& watchDeletion(Observed& record) {
    bool& gone = deletions.emplace_back(false);
    new DeletionWatch(record, gone);
    return gone;
  }

  // Types `fuse` rounds into the timer window and commits it.
  void setTimer(const ThrowAction* action, int fuse) {
    clickOn(action->timerWindow->field);
    typeNumber(fuse);
    pressEnter();
  }
  // The scatter dice and then the direction die, drawn from the shared source.
  void scriptScatter(const std::vector<int>& faces) {
    sharedRandom = scriptedSource(dieWords(faces));
  }

  HexMap* map = nullptr;     // owned by combat
  Character* ann = nullptr;  // owned by the roster
  Grenade* grenade = nullptr;
  RandomSource savedRandom = sharedRandom;
  // The flags of watchDeletion; a list, so that the references stay valid.
  std::list<bool> deletions;
};

}  // namespace throw_test
