// The checks before an attack: each refusal shows its own message box in the combat tool, leaves
// the dialogue not visible and changes nothing; the checks run in their order; a weapon's reach
// and range decide "Out of Range" to the hundredth of a metre.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "attack_fixture.h"

namespace {

class AttackRefusalTest : public attack_test::AttackTest {
 protected:
  struct State {
    int actionsLeft, actionsTaken, targetLeft, targetTaken, dodge, parry;
    std::size_t penalties;
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const {
    return {ann->actionsLeft,
            ann->actionsTaken,
            bea->actionsLeft,
            bea->actionsTaken,
            bea->dodgeRoll,
            bea->parryRoll,
            ann->penalties.size() + bea->penalties.size()};
  }

  // Builds the attack and expects it refused with exactly one message box of that title and text,
  // nothing else opened and nothing changed.
  void expectRefused(const std::string& title, const std::string& message) {
    const State before = state();
    const int closedBefore = closed.calls;
    AttackAction* a = attack();
    EXPECT_FALSE(a->visible);
    const auto boxes = windowsOf<MessageBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, title);
    EXPECT_EQ(boxes[0]->messageText->text, message);
    EXPECT_EQ(boxes[0]->parent, combat);
    EXPECT_EQ(roller(), nullptr);
    EXPECT_EQ(request(), nullptr);
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(closed.calls, closedBefore);
  }
  void expectOpen() {
    AttackAction* a = attack();
    EXPECT_TRUE(a->visible);
    EXPECT_TRUE(windowsOf<MessageBox>().empty());
  }
};

TEST_F(AttackRefusalTest, EachCheckRefusesWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(AttackRefusalTest&)> set;
    const char* title;
    const char* message;
  };
  const Case cases[] = {
      {"no actions left", [](AttackRefusalTest& t) { t.ann->actionsLeft = 0; }, "Nope",
       "No more actions this round"},
      {"exclusive action going on", [](AttackRefusalTest& t) { t.ann->actionsTaken = -1; },
       "Too exclusive", "You're already doing something exclusive"},
      {"melee beyond reach",
       [](AttackRefusalTest& t) {
         t.sword(t.ann);
         t.targetAtDistance(2);
       },
       "Out of Range", "Think of something else"},
      {"ranged at the end of the long band",
       [](AttackRefusalTest& t) {
         t.wield(t.ann, RangedWeapon("Pistol", "Carbine", {3, 0}, 1, 5, 25, 50, 100, 6));
         t.targetAtDistance(100);
       },
       "Out of Range", "Think of something else"},
      {"skill wiped out by penalties",
       [](AttackRefusalTest& t) {
         t.carbine(t.ann);
         t.ann->addPenalty(new Penalty("Wound", {4, 0}, -1, "All"));
       },
       "No Dice", "Due to your penalties your skill is 0D.\nBottom line: not gonna happen."},
      {"a skill that adds up to zero",
       [](AttackRefusalTest& t) {
         t.carbine(t.ann);
         t.ann->addPenalty(new Penalty("Stun", {3, 1}, 2, "Carbine"));
       },
       "No Dice", "Due to your penalties your skill is 1D-1.\nBottom line: not gonna happen."},
      {"no skill at all with the weapon",
       [](AttackRefusalTest& t) {
         t.wield(t.ann, RangedWeapon("Bow", "Archery", {2, 0}, 0, 10, 30, 100, 200, 6));
       },
       "No Dice", "Due to your penalties your skill is 0D.\nBottom line: not gonna happen."},
      {"out of ammunition", [](AttackRefusalTest& t) { t.carbine(t.ann, 0); }, "Out of Ammo",
       "Permaybehaps try reloading"},
      {"negative ammunition", [](AttackRefusalTest& t) { t.carbine(t.ann, -2); }, "Out of Ammo",
       "Permaybehaps try reloading"},
      // The checks run in order: the first failing one speaks.
      {"no actions and no ammunition",
       [](AttackRefusalTest& t) {
         t.carbine(t.ann, 0);
         t.ann->actionsLeft = 0;
       },
       "Nope", "No more actions this round"},
      {"exclusive and out of reach",
       [](AttackRefusalTest& t) {
         t.ann->actionsTaken = -1;
         t.targetAtDistance(5);
       },
       "Too exclusive", "You're already doing something exclusive"},
      {"out of range and out of ammunition",
       [](AttackRefusalTest& t) {
         t.carbine(t.ann, 0);
         t.targetAtDistance(200);
       },
       "Out of Range", "Think of something else"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttackRefusalTest& t = *this;
    c.set(t);
    expectRefused(c.title, c.message);
    // A fresh start for the next case.
    freshMap();
    ann->penalties.deleteAll();
    ann->equip(&unarmedWeapon);
    ann->inventory.deleteAll();
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
  }
}

TEST_F(AttackRefusalTest, UndeclaredActionsDoNotRefuse) {
  // Only an exhausted count refuses; the most negative int means "not declared yet".
  carbine(ann);
  ann->actionsLeft = kNoValue;
  expectOpen();
}

TEST_F(AttackRefusalTest, AFighterOffTheMapIsOutOfRange) {
  // Without a cell there is neither a distance nor a cover to read.
  bea->cell->occupant = nullptr;
  bea->cell = nullptr;
  expectRefused("Out of Range", "Think of something else");
}

TEST_F(AttackRefusalTest, MeleeReachEndsAtOneMetre) {
  sword(ann);
  // Side 0: straight down the column, exactly 1.0 apart.
  placeCharacter(*bea, cell(0, 1));
  expectOpen();

  // Side 2 of an even column: about 0.901 apart on level ground.
  freshMap();
  placeCharacter(*bea, cell(1, 0));
  EXPECT_NEAR(distance(ann->cell, bea->cell), 0.901f, 0.001f);
  expectOpen();

  // The same neighbour one metre higher is out of reach.
  freshMap();
  cell(0, 1).height = 1;
  expectRefused("Out of Range", "Think of something else");
}

TEST_F(AttackRefusalTest, TheLastShotIsFiredThenTheNextAttackIsRefused) {
  RangedWeapon* gun = carbine(ann, 1);
  bea->actionsTaken = -1;  // cannot react: straight to the attack roll
  attack();
  rollTyped(0);
  EXPECT_EQ(gun->ammo, 0);
  EXPECT_NE(action->text->text.find("Ann rolled 0 and missed\n"), std::string::npos);
  clickOn(action->okButton);
  EXPECT_EQ(closed.calls, 1);
  ASSERT_TRUE(windowsOf<AttackAction>().empty());

  expectRefused("Out of Ammo", "Permaybehaps try reloading");
}

}  // namespace
