#pragma once
// Test support for the combat tool's rounds: the combat fixture (the tool, its campaign and the
// gestures of a round: fighters, drops on the map, typed initiative and action counts, the action
// window's controls) with a small flat map in the campaign, which build() loads.
//
// Every die roll of the flow is typed, so whole rounds are exact.

#include <gtest/gtest.h>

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
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "rules/updatable.h"
#include "small_map.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"
#include "widget_fixture.h"

namespace rounds_test {

using combat_test::childrenOf;
using combat_test::namesOf;

class RoundsTest : public combat_test::CombatTest, public combat_test::SmallMap {
 public:
  RoundsTest() : SmallMap(campaign()) {}
};

}  // namespace rounds_test
