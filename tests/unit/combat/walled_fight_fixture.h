#pragma once
// A fight on the small map behind a wall with a gap, for the tests of what the players have seen.
//
// On the 6 x 4 map a wall runs down the right of column 2, rows 0 to 2; row 3 is its gap. Ann, the
// one player character, waits at (1, 3) before the gap, with the turn and two actions; the NPC
// Nix stands in the far corner.

#include <gtest/gtest.h>

#include "fight_fixture.h"
#include "map/party_sight.h"
#include "rules/skill.h"

namespace fight_test {

class WalledFightTest : public FightTest {
 public:
  void SetUp() override {
    putWall();
    nix = new Character(true);
    nix->name = "Nix";
    nix->addSkill(new Skill("Perception", {1, 0}));
    join(ann, 1, 3);
    join(nix, 5, 0);
    pressBegin();
    rollTyped(12);  // Ann
    rollTyped(4);   // Nix
    declare(2);
    ASSERT_EQ(shownName(), "Ann");
  }
  // The map file keeps no walls: a new tool gets them again from here.
  void putWall() {
    for (int row = 0; row < 3; ++row) {
      cell(2, row).walls[1] = true;
      cell(2, row).walls[2] = true;
      combat->map->cellChanged(cell(2, row));
    }
  }
  PartySight& sight() { return *combat->sight; }

  Character* nix = nullptr;
};

}  // namespace fight_test
