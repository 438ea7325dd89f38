// Resolving a throw: the fuse, the throw roll, a hit, the scatter of a miss (its dice by range
// band, its six directions seen from the thrower, the edge of the map), the grenade leaving the
// thrower, impact and timed detonations through the round updates, and a thrower who puts the
// grenade away while the throw is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/observed.h"
#include "throw_fixture.h"

namespace {

using ui_test::Handler;

const char* const kKaboom = "A grenade went off and all I got was this lousy message box";

// A character sheet's view of the thrower: how many items it saw at its last refresh.
class Sheet : public Observer {
 public:
  explicit Sheet(Character& c) : character(c) { observe(c); }
  void refresh() override {
    ++refreshes;
    itemsSeen = static_cast<int>(character.inventory.size());
  }
  Character& character;
  int refreshes = 0;
  int itemsSeen = -1;
};

class ThrowResolveTest : public throw_test::ThrowTest {
 public:
  int kabooms() const {
    int n = 0;
    for (const MessageBox* box : messageBoxes()) {
      if (box->title == "Kaboom" && box->messageText->text == kKaboom) ++n;
    }
    return n;
  }
};

TEST_F(ThrowResolveTest, AnImpactThrowThatHitsGoesOffAtOnce) {
  auto* bystander = new Character(false);
  bystander->name = "Bob";
  placeCharacter(*bystander, cell(4, 4));
  Sheet sheet(*ann);
  Handler closed;
  const bool& destroyed = watchDeletion(*grenade);

  ThrowAction* action = startThrow();
  action->onClose = closed.callback();
  WindowTracker alive(action);
  clickOn(action->timerWindow->impactButton);
  EXPECT_EQ(action->timerWindow, nullptr);
  EXPECT_TRUE(childrenOf<TimerWindow>(action).empty());
  EXPECT_EQ(grenade->timer, -1);

  Roll* roll = openRoll();
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->rollName, "Throwing");
  EXPECT_EQ(roll->code, DiceCode(4, 0));
  EXPECT_EQ(roll->pointLimit, 2);
  EXPECT_FLOAT_EQ(roll->x, 35);
  EXPECT_FLOAT_EQ(roll->y, 36.5f);
  EXPECT_EQ(kabooms(), 0);

  rollTyped(9);  // exactly the difficulty
  EXPECT_EQ(openRoll(), nullptr);
  EXPECT_EQ(action->roll, 9);
  EXPECT_EQ(action->text->text,
            "Ann throws grenade at 4.2m\nDifficulty is 9\n"
            "Ann sets grenade to explode on impact\n"
            "Ann rolled 9 and hit\n");
  EXPECT_EQ(ann->actionsLeft, 1);
  EXPECT_EQ(ann->actionsTaken, 1);
  // The grenade has left the thrower, who is unarmed now; it went off and was destroyed.
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  EXPECT_TRUE(ann->inventory.empty());
  EXPECT_EQ(sheet.itemsSeen, 0);
  EXPECT_EQ(kabooms(), 1);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(registered(grenade));
  // The blast itself is the game master's to resolve.
  EXPECT_EQ(bystander->woundLevel, WoundLevel::Healthy);
  EXPECT_TRUE(bystander->penalties.empty());
  // No scatter was rolled.
  EXPECT_EQ(sharedRandom.left, savedRandom.left);

  ASSERT_NE(action->okButton, nullptr);
  EXPECT_EQ(action->okButton->caption, "OK");
  EXPECT_FLOAT_EQ(action->okButton->x, 12.5f);
  EXPECT_FLOAT_EQ(action->okButton->y, 26);
  EXPECT_FLOAT_EQ(action->okButton->width, 5);
  EXPECT_FLOAT_EQ(action->okButton->height, 3);
  clickOn(action->okButton);
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 1);
}

TEST_F(ThrowResolveTest, AMissScattersInOneOfSixDirectionsSeenFromTheThrower) {
  // Thrown from (0.5, 2.5) at (3.5, 5.5): along the diagonal down and to the right on the map.
  struct Case {
    std::vector<int> faces;  // the scatter dice, then the direction die
    const char* account;
  };
  const Case cases[] = {
      {{3, 1}, "missed by 3m\nThrow was too far\nGrenade landed at (5.75,8.00)\n"},
      {{3, 2}, "missed by 3m\nThrow was to the far right\nGrenade landed at (3.50,8.50)\n"},
      {{3, 3}, "missed by 3m\nThrow was to the right\nGrenade landed at (1.25,8.00)\n"},
      {{3, 4}, "missed by 3m\nThrow was too short\nGrenade landed at (1.25,3.00)\n"},
      {{3, 5}, "missed by 3m\nThrow was to the left\nGrenade landed at (5.75,3.00)\n"},
      {{3, 6}, "missed by 3m\nThrow was to the far left\nGrenade landed at (6.50,5.50)\n"},
      // 3.5 m short of the target is behind the thrower, past the map's left edge.
      {{5, 4}, "missed by 5m\nThrow was too short\nGrenade is off the map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    if (ann->inventory.empty()) arm();
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    scriptScatter(c.faces);

    ThrowAction* action = startThrow();
    clickOn(action->timerWindow->impactButton);
    rollTyped(8);
    EXPECT_EQ(action->text->text, std::string("Ann throws grenade at 4.2m\nDifficulty is 9\n"
                                              "Ann sets grenade to explode on impact\n"
                                              "Ann rolled 8 and ") +
                                      c.account);
    // Exactly one scatter die and the direction die were drawn.
    EXPECT_EQ(sharedRandom.left, 0);
    // A miss spends the action and the grenade all the same.
    EXPECT_EQ(ann->actionsLeft, 1);
    EXPECT_EQ(ann->actionsTaken, 1);
    EXPECT_EQ(ann->weapon, &unarmedWeapon);
    EXPECT_TRUE(ann->inventory.empty());
    EXPECT_EQ(kabooms(), 1);
    clickOn(action->okButton);
    for (MessageBox* box : messageBoxes()) delete box;
  }
}

TEST_F(ThrowResolveTest, ALongAccountIsNotCutOff) {
  // Three lines carry the thrower's name; together they pass the 512 characters of the buffer
  // each line is formatted in.
  ann->name = std::string(150, 'A');
  scriptScatter({3, 3});
  ThrowAction* action = startThrow();
  setTimer(action, 2);
  rollTyped(8);
  EXPECT_EQ(action->text->text, ann->name + " throws grenade at 4.2m\nDifficulty is 9\n" +
                                    ann->name + " sets grenade to explode after 2 rounds\n" +
                                    ann->name +
                                    " rolled 8 and missed by 3m\nThrow was to the right\n"
                                    "Grenade landed at (1.25,8.00)\n");
}

TEST_F(ThrowResolveTest, TheScatterGrowsWithTheRangeBand) {
  struct Case {
    int column, row;
    const char* start;
    std::vector<int> faces;
    const char* account;
  };
  const Case cases[] = {
      {6,
       6,
       "Ann throws grenade at 6.0m\nDifficulty is 13\n",
       {2, 2, 1},
       "Ann rolled 8 and missed by 4m\nThrow was too far\nGrenade landed at (8.00,9.50)\n"},
      {10,
       5,
       "Ann throws grenade at 8.1m\nDifficulty is 18\n",
       {1, 1, 2, 3},
       "Ann rolled 8 and missed by 4m\nThrow was to the right\nGrenade landed at (6.50,9.50)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    if (ann->inventory.empty()) arm();
    map->hoveredCell = &cell(c.column, c.row);
    scriptScatter(c.faces);

    ThrowAction* action = startThrow();
    clickOn(action->timerWindow->impactButton);
    rollTyped(8);
    EXPECT_EQ(action->text->text,
              std::string(c.start) + "Ann sets grenade to explode on impact\n" + c.account);
    EXPECT_EQ(sharedRandom.left, 0);
    clickOn(action->okButton);
  }
}

TEST_F(ThrowResolveTest, ATimedGrenadeCountsDownThroughTheRoundUpdates) {
  struct Case {
    int fuse;
    const char* line;
    int advancesToGoOff;
  };
  const Case cases[] = {
      {0, "Ann sets grenade to explode after 0 rounds\n", 1},
      {2, "Ann sets grenade to explode after 2 rounds\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (ann->inventory.empty()) arm();

    const bool& destroyed = watchDeletion(*grenade);
    ThrowAction* action = startThrow();
    setTimer(action, c.fuse);
    EXPECT_EQ(action->timerWindow, nullptr);
    EXPECT_EQ(grenade->timer, c.fuse);
    rollTyped(12);
    EXPECT_EQ(action->text->text, std::string("Ann throws grenade at 4.2m\nDifficulty is 9\n") +
                                      c.line + "Ann rolled 12 and hit\n");
    EXPECT_TRUE(ann->inventory.empty());
    ASSERT_TRUE(registered(grenade));
    EXPECT_EQ(updatableRegistry.back(), grenade);
    clickOn(action->okButton);

    for (int advance = 1; advance < c.advancesToGoOff; ++advance) {
      updateAll();
      EXPECT_EQ(kabooms(), 0) << "advance " << advance;
      EXPECT_EQ(grenade->timer, c.fuse - advance);
    }
    updateAll();
    EXPECT_EQ(kabooms(), 1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(registered(grenade));
    updateAll();
    EXPECT_EQ(kabooms(), 1);
    for (MessageBox* box : messageBoxes()) delete box;
  }
}

TEST_F(ThrowResolveTest, AnEmptyTimerFieldCommittedIsAnImpactFuse) {
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->field);
  pressEnter();
  EXPECT_EQ(action->timerWindow, nullptr);
  EXPECT_LT(grenade->timer, 0);
  rollTyped(10);
  EXPECT_EQ(action->text->text,
            "Ann throws grenade at 4.2m\nDifficulty is 9\n"
            "Ann sets grenade to explode on impact\n"
            "Ann rolled 10 and hit\n");
  EXPECT_EQ(kabooms(), 1);
  EXPECT_FALSE(registered(grenade));
}

TEST_F(ThrowResolveTest, AScatterOffTheMapStillCountsDown) {
  scriptScatter({5, 4});
  ThrowAction* action = startThrow();
  setTimer(action, 1);
  rollTyped(3);
  const std::string account = action->text->text;
  EXPECT_EQ(account.substr(account.rfind("Ann rolled")),
            "Ann rolled 3 and missed by 5m\nThrow was too short\nGrenade is off the map");
  EXPECT_TRUE(registered(grenade));
  updateAll();
  EXPECT_EQ(kabooms(), 0);
  updateAll();
  EXPECT_EQ(kabooms(), 1);
}

TEST_F(ThrowResolveTest, AGrenadePutAwayBeforeTheFuseIsSetStillOpensTheRoll) {
  ThrowAction* action = startThrow();
  ann->unequip(grenade);
  clickOn(action->timerWindow->impactButton);
  EXPECT_EQ(grenade->timer, 0);
  EXPECT_EQ(action->text->text, "Ann throws grenade at 4.2m\nDifficulty is 9\n");
  Roll* roll = openRoll();
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->rollName, "Throwing");

  // Still unarmed when the roll closes: the throw is called off and spends nothing.
  rollTyped(12);
  EXPECT_EQ(action->text->text,
            "Ann throws grenade at 4.2m\nDifficulty is 9\n"
            "Ann no longer holds a grenade: the throw is called off\n");
  EXPECT_EQ(ann->actionsLeft, 2);
  EXPECT_EQ(ann->actionsTaken, 0);
  EXPECT_EQ(ann->inventory.size(), 1u);
  EXPECT_FALSE(registered(grenade));
  EXPECT_EQ(kabooms(), 0);
  Handler closed;
  action->onClose = closed.callback();
  ASSERT_NE(action->okButton, nullptr);
  clickOn(action->okButton);
  EXPECT_EQ(closed.calls, 1);
}

TEST_F(ThrowResolveTest, AnotherGrenadeTakenUpMidThrowIsThrownAndAnnounced) {
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->impactButton);
  auto* second = new Grenade("Flash", "Throwing", {1, 1, 1, 1}, {1, 2, 3, 4}, DamageType::Energy,
                             {3, 5, 7, 9});
  second->timer = -1;
  ann->addItem(second);
  ann->equip(second);
  rollTyped(12);
  // The second grenade went off with the combat tool's announcement; the first stays behind.
  EXPECT_EQ(kabooms(), 1);
  EXPECT_EQ(ann->inventory.size(), 1u);
  EXPECT_EQ(ann->inventory.front(), grenade);
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
}

TEST_F(ThrowResolveTest, ActionsLostWhileTheRollIsOpenStayLost) {
  // A wound or another action may take the thrower's actions while the roll is open; spending
  // from them must not bring the thrower back to "may act" (0 - 1 or -1 + 1).
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->impactButton);
  ann->actionsLeft = 0;
  ann->actionsTaken = -1;
  rollTyped(12);
  EXPECT_EQ(ann->actionsLeft, 0);
  EXPECT_EQ(ann->actionsTaken, -1);
  EXPECT_FALSE(Fight::isEligible(*ann));
  EXPECT_EQ(kabooms(), 1);
}

TEST_F(ThrowResolveTest, AnImpactGrenadeIsTheFightsUntilItGoesOff) {
  // The grenade leaves the inventory with the throw: the fight takes it, sets it off and
  // destroys it, so that nothing is lost and nothing is left in the round updates.
  const bool& destroyed = watchDeletion(*grenade);
  auto* action = new ThrowAction(*ann, *combat, *map);
  ASSERT_TRUE(action->visible);
  clickOn(action->timerWindow->impactButton);
  rollTyped(12);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(ann->inventory.empty());
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  EXPECT_FALSE(registered(grenade));
  EXPECT_TRUE(combat->fight.grenades().empty());
  EXPECT_EQ(kabooms(), 1);
}

TEST_F(ThrowResolveTest, ADialogueDestroyedWhileItsRollIsOpenIsNotCalledBack) {
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->impactButton);
  ASSERT_NE(openRoll(), nullptr);
  delete action;
  rollTyped(12);
  EXPECT_EQ(openRoll(), nullptr);
  EXPECT_EQ(ann->weapon, grenade);
  EXPECT_EQ(ann->actionsLeft, 2);
}

TEST_F(ThrowResolveTest, AThrowerTakenOffTheMapMidThrowScattersFromWhereItStood) {
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->impactButton);
  cell(0, 2).occupant = nullptr;
  ann->cell = nullptr;
  scriptScatter({3, 3});
  rollTyped(8);
  const std::string account = action->text->text;
  EXPECT_EQ(
      account.substr(account.rfind("Ann rolled")),
      "Ann rolled 8 and missed by 3m\nThrow was to the right\nGrenade landed at (1.25,8.00)\n");
}

}  // namespace

namespace {

// The grenade in hand deleted while the fuse is set (put down and "X" on the sheet): the throw is
// called off at once, before any dice roller opens, and spends nothing.
TEST_F(ThrowResolveTest, AGrenadeDeletedWhileTheFuseIsSetCallsTheThrowOffBeforeAnyRoll) {
  ThrowAction* action = startThrow();
  ASSERT_NE(action->timerWindow, nullptr);
  ann->unequip(grenade);
  EXPECT_NE(action->timerWindow, nullptr) << "still in the inventory: the throw goes on";
  ann->inventory.remove(grenade);
  delete grenade;
  grenade = nullptr;
  ann->notify();
  EXPECT_EQ(action->timerWindow, nullptr);
  EXPECT_TRUE(childrenOf<TimerWindow>(action).empty());
  EXPECT_EQ(openRoll(), nullptr);
  EXPECT_EQ(action->text->text,
            "Ann throws grenade at 4.2m\nDifficulty is 9\n"
            "Ann no longer holds a grenade: the throw is called off\n");
  EXPECT_EQ(ann->actionsLeft, 2);
  EXPECT_EQ(ann->actionsTaken, 0);
  ASSERT_NE(action->okButton, nullptr);
  Handler closed;
  action->onClose = closed.callback();
  clickOn(action->okButton);
  EXPECT_EQ(closed.calls, 1);
}

}  // namespace
