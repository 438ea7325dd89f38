#pragma once
// Test support shared by every combat test: the combat tool under the scripted window library
// (the widget fixture: a 100 x 100 root, frames of dispatch), in a campaign of the test's own, and
// the gestures of a fight on it: clicks aimed at a window, results typed into the open dice roller
// and into the "Number of Actions" question, figures dropped on the tool's map, the pointer on its
// cells and the controls of the action window.
//
// A fixture takes this one and adds only what its tests need beside it: a map file in the
// campaign (SmallMap, small_map.h), the armed cast of the fight tests (fight_fixture.h), or a map
// of its own laid out in the tool (the move, attack and throw fixtures). Every file the tool
// reads or writes is named through the campaign (`campaign().file(...)`); the working directory
// plays no part.
//
// Every die roll of a flow is typed, so whole fights are exact.

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "combat/action_window.h"
#include "combat/combat.h"
#include "combat/num_action_request.h"
#include "map/cell.h"
#include "map/map.h"
#include "records/campaign.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "scratch_campaign.h"
#include "scripted_random.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/switch.h"
#include "widget_fixture.h"

namespace combat_test {

// The windows of type W among `parent`'s children, in child order.
template <class W>
std::vector<W*> childrenOf(const Window& parent) {
  std::vector<W*> found;
  for (Window* child : parent.children) {
    if (auto* w = dynamic_cast<W*>(child)) found.push_back(w);
  }
  return found;
}

// The names of the characters, in list order, joined by spaces.
inline std::string namesOf(const std::list<Character*>& characters) {
  std::string names;
  for (const Character* c : characters) names += (names.empty() ? "" : " ") + c->name;
  return names;
}

class CombatTest : public ui_test::WidgetTest {
 public:
  // The campaign of the test's combat tool, empty until the test writes into it: the tool appends
  // its fight log there. Made before anything of the test and removed after everything (members
  // go after the body of the destructor, which destroys the combat tool and so closes its log).
  test_support::ScratchCampaign scratch;
  Campaign campaign() const { return Campaign(scratch.dir()); }

  // The combat tool goes while its campaign is still there (it closes its log); the dispatcher
  // fixture then resets every record and the input.
  ~CombatTest() override { root.destroyChildren(); }

  // A combat tool on the test's campaign, whose steps the test follows.
  Combat* build() {
    combat = new Combat(&root, campaign());
    followSteps();
    return combat;
  }

  // A player character with the given attribute or skill codes.
  Character* character(const std::string& name,
                       const std::vector<std::pair<std::string, DiceCode>>& skills) {
    auto* c = new Character(false);
    c->name = name;
    for (const auto& [skill, code] : skills) c->addSkill(new Skill(skill, code));
    return c;
  }
  // A player character with a Perception code (and Strength, so that it is not knocked out by
  // the first stun should a test hit it).
  Character* fighter(const std::string& name, DiceCode perception = {2, 0}) {
    return character(name, {{"Perception", perception}, {"Strength", {3, 0}}});
  }

  // The children of type W of `parent` (the combat tool when none is given), in child order.
  template <class W>
  std::vector<W*> windowsOf(const Window* parent = nullptr) const {
    if (parent == nullptr) parent = combat;
    return parent != nullptr ? childrenOf<W>(*parent) : std::vector<W*>();
  }
  // The one window of kind W among the combat tool's children.
  template <class W>
  W* only() const {
    const auto found = windowsOf<W>();
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
  }

  // The dice rollers, action-count dialogues and message boxes open in the combat tool.
  std::vector<Roll*> rollers() const { return windowsOf<Roll>(); }
  std::vector<NumActionRequest*> requests() const { return windowsOf<NumActionRequest>(); }
  std::vector<MessageBox*> messageBoxes() const { return windowsOf<MessageBox>(); }
  // The dice roller opened last in the combat tool, or none.
  Roll* openRoller() const {
    const auto rolls = rollers();
    return rolls.empty() ? nullptr : rolls.back();
  }
  // The one open dice roller; fails the test when there is none or more than one.
  Roll* roller() const {
    const auto open = rollers();
    EXPECT_EQ(open.size(), 1u);
    return open.empty() ? nullptr : open.back();
  }

  // Clicks the centre of `w`, having moved the pointer off it first, so that the click does not
  // depend on what lay under the pointer before (a window made where another was destroyed is
  // found under the pointer only at the next motion). A missing window fails the test instead of
  // crashing it.
  void clickOn(const Window* w) {
    if (w == nullptr) {
      ADD_FAILURE() << "no window to click";
      return;
    }
    moveTo(0.5f, 0.5f);
    ui_test::WidgetTest::clickOn(w);
  }
  void typeNumber(int value) {
    std::vector<int> keys;
    for (char c : std::to_string(value)) keys.push_back(c);
    typeKeys(keys);
  }
  void pressEnter() { typeKeys({glfw2::kKeyEnter}); }

  // Types `total` into the open roller's typed-result field, which rolls it, then presses "Done":
  // the roller closes and reports to whoever opened it.
  void rollTyped(int total) {
    Roll* roll = openRoller();
    ASSERT_NE(roll, nullptr);
    clickOn(roll->typedField);
    typeNumber(total);
    pressEnter();
    ASSERT_EQ(roll->stage, Roll::Stage::Rolled);
    ASSERT_EQ(roll->total, total);
    clickOn(roll->mainButton);  // "Done"
  }
  // The rollers of a whole chain, one typed result each, in order.
  void rollAll(const std::vector<int>& totals) {
    for (int total : totals) {
      SCOPED_TRACE(total);
      rollTyped(total);
    }
  }
  // Types the number of actions into the open request (its field has the keyboard focus) and
  // commits it.
  void declare(int actions) {
    ASSERT_EQ(requests().size(), 1u);
    typeNumber(actions);
    pressEnter();
  }

  // The cell of the tool's own map.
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
  // Drags `c` onto a cell of the map, as the map reports a drop: the character stands there and
  // the map raises its drop event.
  void join(Character* c, int column, int row) {
    placeCharacter(*c, cell(column, row));
    combat->map->hoveredCell = &cell(column, row);
    combat->map->droppedOnCell(combat->map);
  }

  void pressBegin() { clickOn(combat->beginButton); }
  // "End Turn" and "Other" of the action window.
  void endTurn() { clickOn(combat->actionWindow->endTurnButton); }
  void other() { clickOn(combat->actionWindow->otherButton); }
  // The name the action window shows, or "" for an empty panel.
  std::string shownName() const {
    const Label* label = combat->actionWindow->nameLabel;
    return label != nullptr ? label->caption : std::string();
  }

  // The steps the combat tool reported since followSteps(), in order.
  std::vector<CombatStep> steps;
  void followSteps() {
    combat->stepObserver = [this](CombatStep step) { steps.push_back(step); };
  }
  int completedSteps() const { return static_cast<int>(steps.size()); }
  std::optional<CombatStep> lastStep() const {
    return steps.empty() ? std::nullopt : std::optional<CombatStep>(steps.back());
  }

  Combat* combat = nullptr;  // owned by root
};

}  // namespace combat_test
