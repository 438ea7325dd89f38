#pragma once
// Test support for the combat tool's rounds: a combat tool over a small flat hexagonal map of its
// own (loaded from the test's scratch campaign), fighters made in the rosters, and the
// gestures of a round: initiative results typed into the dice roller, the number of actions typed
// into its dialogue, and clicks on the action window's controls.
//
// Every die roll of the flow is typed, so whole rounds are exact.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "combat/action_window.h"
#include "combat/combat.h"
#include "combat/list_window.h"
#include "combat/num_action_request.h"
#include "combat_fixture.h"
#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/texture_cache.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "rules/updatable.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"
#include "widget_fixture.h"

namespace rounds_test {

namespace fs = std::filesystem;

using combat_test::childrenOf;

// The names of the combatants, in turn order, joined by spaces.
inline std::string namesOf(const std::list<Character*>& characters) {
  std::string names;
  for (const Character* c : characters) names += (names.empty() ? "" : " ") + c->name;
  return names;
}

class RoundsTest : public combat_test::CombatTest {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kRows = 4;

  // The map is written into the test's campaign (CombatTest::scratch), where build() finds it.
  // The campaign is also the working directory while the test runs, for the tests that still
  // name its files plainly.
  RoundsTest() : previousDir(fs::current_path()) {
    fs::current_path(scratch.dir());
    // No image library here: the background's texture is already known to the cache.
    textureCache().textureFor(kBackgroundFileName, [](const std::string&) { return 7u; });
    std::ofstream out(campaign().file(kHexMapFileName), std::ios::binary);
    out << "6|" << kColumns << "|" << kRows << "|0|0|back.dds\n";
    for (int i = 0; i < kColumns * kRows; ++i) out << "0|0|0|0|0|1|1|1|1|1|1|0\n";
  }
  ~RoundsTest() override {
    root.destroyChildren();  // the windows go before the characters they show
    inputState.reset();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    factionList.deleteAll();
    skillGroups.clear();
    std::error_code ignored;
    fs::current_path(previousDir, ignored);
  }

  Combat* build() {
    combat = new Combat(&root, campaign());
    followSteps();
    return combat;
  }

  // A player character with a Perception code (and Strength, so that it is not knocked out by
  // the first stun should a test hit it).
  Character* fighter(const std::string& name, DiceCode perception = {2, 0}) {
    auto* c = new Character(false);
    c->name = name;
    c->addSkill(new Skill("Perception", perception));
    c->addSkill(new Skill("Strength", {3, 0}));
    return c;
  }

  Cell& cell(int column, int row) { return *combat->map->cellAtIndex(column, row); }
  // The pointer enters the cell as the map reports it: empty cells search the current
  // combatant's way there, occupied ones hide it.
  void hover(int column, int row) {
    combat->map->hoveredCell = &cell(column, row);
    if (cell(column, row).occupant == nullptr) {
      combat->map->emptyCellEntered(combat->map);
    } else {
      combat->map->occupiedCellEntered(combat->map);
    }
  }
  // A left click on the hovered cell, as the map reports it.
  void clickHovered() {
    if (combat->map->hoveredCell->occupant == nullptr) {
      combat->map->emptyCellClicked(combat->map);
    } else {
      combat->map->occupiedCellClicked(combat->map);
    }
  }
  // The one window of kind W among the combat tool's children.
  template <class W>
  W* only() const {
    const auto found = childrenOf<W>(*combat);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
  }

  // Drags `c` onto a cell of the map, as the map reports a drop: the character stands there and
  // the map raises its drop event.
  void join(Character* c, int column, int row) {
    placeCharacter(*c, cell(column, row));
    combat->map->hoveredCell = &cell(column, row);
    combat->map->droppedOnCell(combat->map);
  }

  void pressBegin() { clickOn(combat->beginButton); }

  // The dice rollers and action-count dialogues open in the combat tool.
  std::vector<Roll*> rollers() const { return windowsOf<Roll>(); }
  std::vector<NumActionRequest*> requests() const { return windowsOf<NumActionRequest>(); }
  std::vector<MessageBox*> messageBoxes() const { return windowsOf<MessageBox>(); }

  // The one open dice roller; fails the test when there is none or more than one.
  Roll* roller() const {
    const auto open = rollers();
    EXPECT_EQ(open.size(), 1u);
    return open.empty() ? nullptr : open.back();
  }

  // Types the number of actions into the open request (its field has the keyboard focus) and
  // commits it.
  void declare(int actions) {
    ASSERT_EQ(requests().size(), 1u);
    typeNumber(actions);
    typeKeys({glfw2::kKeyEnter});
  }

  // The name the action window shows, or "" for an empty panel.
  std::string shownName() const {
    const Label* label = combat->actionWindow->nameLabel;
    return label != nullptr ? label->caption : std::string();
  }

  // "End Turn", "Other" and "Reload" of the action window.
  void endTurn() { clickOn(combat->actionWindow->endTurnButton); }
  void other() { clickOn(combat->actionWindow->otherButton); }

  fs::path previousDir;
};

}  // namespace rounds_test
