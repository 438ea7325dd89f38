#pragma once
// Test support for the movement dialogue: a combat tool without a map file of its own, a
// hexagonal map inside it (21 x 50 cells, where every step straight down a column is 1.0 long),
// a runner standing on (10, 2) with "Running" and "Strength", ways searched and previewed as the
// combat tool does before it starts a move, and the dice rollers worked with typed results.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/move_action.h"
#include "combat_fixture.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/random_source.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace move_test {

class MoveTest : public combat_test::CombatTest {
 protected:
  MoveTest() {
    // The test's campaign is empty: the tool has no map of its own and this test's map is the
    // only one.
    combat = new Combat(&root, campaign());

    map = new HexMap(combat);
    EXPECT_TRUE(map->layOutHexagons(21, 50));
    // Out of the way of the pointer: these tests click dialogues, not cells.
    map->visible = false;
    placeCharacter(*runner, *at(10, 2));
    runner->actionsLeft = 2;
    savedRandom = sharedRandom;
  }
  ~MoveTest() override {
    sharedRandom = savedRandom;
    // The map is destroyed before the characters, which lose their cell with it.
  }

  Cell* at(int column, int row) { return map->cellAtIndex(column, row); }

  // Previews the way from the runner to the cell `rows` below its start, over ground of the given
  // difficulty on the way (on the cell one row down), as the pointer entering that cell does.
  void previewDown(int rows, int difficulty = 0) {
    at(10, 3)->difficulty = difficulty;
    map->hoveredCell = at(10, 2 + rows);
    map->computePreview(*runner);
    ASSERT_EQ(map->preview.size(), static_cast<std::size_t>(rows + 1));
  }

  // The move the combat tool starts on a click on the previewed cell.
  MoveAction* startMove() { return new MoveAction(*runner, *combat, *map); }

  template <class T>
  std::vector<T*> childrenOf() const {
    return windowsOf<T>();
  }

  // Scripts the die faces of the tumble damage, which is rolled from the shared random source.
  static void damageDice(const std::vector<int>& faces) {
    sharedRandom = scriptedSource(dieWords(faces));
  }

  HexMap* map = nullptr;  // owned by combat
  Character* runner =
      character("Runner", {{"Running", {3, 0}}, {"Strength", {3, 0}}, {"Dexterity", {2, 0}}});
  RandomSource savedRandom;
};

}  // namespace move_test
