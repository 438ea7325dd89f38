#pragma once
// Test support shared by every combat test: the widget fixture (scripted window library, a
// 100 x 100 root, frames of dispatch), fighters made in the rosters and removed after the test,
// the combat tool's windows of a kind, and the gestures of a fight: clicks aimed at a window and
// results typed into the open dice roller.
//
// Every die roll of a flow is typed, so whole fights are exact.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat.h"
#include "records/campaign.h"
#include "roll_fixture.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "scratch_campaign.h"
#include "scripted_random.h"
#include "ui/button.h"
#include "ui/label.h"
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

class CombatTest : public roll_test::RollTest {
 public:
  using RollTest::character;
  using RollTest::pressEnter;
  using RollTest::typeNumber;

  // The campaign of the test's combat tool, empty until the test writes into it: the tool appends
  // its fight log there. Made before anything of the test and removed after everything (members
  // go after the body of the destructor, which destroys the combat tool and so closes its log).
  test_support::ScratchCampaign scratch;
  Campaign campaign() const { return Campaign(scratch.dir()); }

  // The combat tool goes while its campaign is still there (it closes its log); the roller
  // fixture then deletes the characters and resets the input.
  ~CombatTest() override { root.destroyChildren(); }

  // The children of type W of `parent` (the combat tool when none is given), in child order.
  template <class W>
  std::vector<W*> windowsOf(const Window* parent = nullptr) const {
    if (parent == nullptr) parent = combat;
    return parent != nullptr ? childrenOf<W>(*parent) : std::vector<W*>();
  }

  // The dice roller opened last in the combat tool, or none.
  Roll* openRoller() const {
    const auto rolls = windowsOf<Roll>();
    return rolls.empty() ? nullptr : rolls.back();
  }

  // Clicks the centre of `w`, having moved the pointer off it first, so that the click does not
  // depend on what lay under the pointer before. A missing window fails the test instead of
  // crashing it.
  void clickOn(const Window* w) {
    if (w == nullptr) {
      ADD_FAILURE() << "no window to click";
      return;
    }
    moveTo(0.5f, 0.5f);
    ui_test::WidgetTest::clickOn(w);
  }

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
