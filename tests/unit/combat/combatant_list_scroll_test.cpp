// The combatant list stops above the map toolbar: with more fighters than fit, 15 rows show and
// the wheel over a row scrolls through the others; the "X" of a hidden row is hidden with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds_fixture.h"
#include "ui/switch.h"

namespace {

using rounds_test::childrenOf;
using rounds_test::RoundsTest;

std::vector<std::string> shownNames(const ListWindow& list) {
  std::vector<std::string> names;
  for (const auto* row : childrenOf<ListEntry<Character>>(list)) {
    if (row->visible) names.push_back(row->caption);
  }
  return names;
}

std::vector<std::string> fighters(int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) names.push_back("F" + std::to_string(i));
  return names;
}

TEST_F(RoundsTest, ALongCombatantListStopsAboveTheToolbarAndScrolls) {
  build();
  for (int i = 0; i < 20; ++i) join(fighter("F" + std::to_string(i)), i % kColumns, i / kColumns);
  ListWindow* list = combat->listWindow;
  ASSERT_EQ(combat->fight.combatants().size(), 20u);
  EXPECT_FLOAT_EQ(list->height, 31);
  EXPECT_LE(list->y + list->height, combat->lightSwitch->y);
  EXPECT_EQ(shownNames(*list), fighters(0, 14));

  const Window* firstRow = childrenOf<ListEntry<Character>>(*list).front();
  const UnitPoint at = centreOf(firstRow);
  moveTo(at.x, at.y);
  library.scrollWheel(-2);
  frame();
  EXPECT_EQ(shownNames(*list), fighters(2, 16));
  for (const auto* x : childrenOf<DeleteButton<Combat, Character>>(*list)) {
    EXPECT_EQ(x->visible, x->name != "F0" && x->name != "F1" && x->name != "F17" &&
                              x->name != "F18" && x->name != "F19")
        << x->name;
  }
  library.scrollWheel(-10);
  frame();
  EXPECT_EQ(shownNames(*list), fighters(5, 19));

  // Up to 15 the list keeps its own height rule.
  while (combat->fight.combatants().size() > 15)
    combat->removeCombatant(combat->fight.combatants().back());
  EXPECT_FLOAT_EQ(list->height, 30.5f);
  EXPECT_EQ(shownNames(*list), fighters(0, 14));
}

}  // namespace
