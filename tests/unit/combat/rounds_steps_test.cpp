// Every completed combat step is reported once, with its kind, when the fight has settled: after
// its last dialogue and dice roller have closed and the turn has moved on. Steps that change
// nothing are not reported, and a step that ends the round is reported after the next round's
// initiative rolls.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "combat/attack_action.h"
#include "combat/move_action.h"
#include "combat/throw_action.h"
#include "rounds_fixture.h"

namespace rounds_test {
namespace {

class Steps : public RoundsTest {
 public:
  Steps() { build(); }

  // A on (0, 0) and B on (5, 3) join, roll 14 and 9, and A declares `actions`.
  void beginFight(int actions = 2) {
    join(a, 0, 0);
    join(b, 5, 3);
    pressBegin();
    rollTyped(14);
    rollTyped(9);
    declare(actions);
  }

  template <class W>
  W* give(Character* who, const W& item) {
    auto* own = static_cast<W*>(item.clone());
    who->addItem(own);
    who->equip(own);
    return own;
  }
  RangedWeapon* gun(Character* who, int ammo) {
    who->addSkill(new Skill("Carbine", {4, 0}));
    auto* g = give(
        who, RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 10, 30, 100, 200, 3));
    g->ammo = ammo;
    return g;
  }
  Grenade* grenade(Character* who) {
    who->addSkill(new Skill("Throwing", {4, 0}));
    return give(who, Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                             {3, 5, 7, 9}));
  }

  Character* a = fighter("A");
  Character* b = fighter("B");
};

struct StepCase {
  const char* what;
  std::function<void(Steps&)> before;
  std::function<void(Steps&)> step;
  CombatStep reported;
};

TEST_F(Steps, EachStepIsReportedOnceWhenItIsOver) {
  const StepCase cases[] = {
      {"End Turn", nullptr, [](Steps& t) { t.endTurn(); }, CombatStep::EndTurn},
      {"Other", nullptr, [](Steps& t) { t.other(); }, CombatStep::Other},
      {"Reload", [](Steps& t) { t.gun(t.a, 1); },
       [](Steps& t) { t.clickOn(t.combat->actionWindow->reloadButton); }, CombatStep::Reload},
      {"weapon change",
       [](Steps& t) {
         t.a->addItem(new MeleeWeapon("Knife", "Melee Combat", {1, 0}, DamageType::Physical, 0,
                                      true, {0, 0}));
       },
       [](Steps& t) {
         SelectButton* choice = t.combat->actionWindow->weaponChoice;
         t.clickOn(choice->currentButton);
         ASSERT_EQ(choice->optionList->children.size(), 1u);
         t.clickOn(choice->optionList->children.front());
       },
       CombatStep::WeaponChange},
      {"move without a roll", nullptr,
       [](Steps& t) {
         t.hover(0, 1);
         t.clickHovered();
         EXPECT_EQ(t.cell(0, 1).occupant, t.a);
       },
       CombatStep::Move},
      {"move with a roll",
       [](Steps& t) {
         t.a->addSkill(new Skill("Running", {3, 0}));
         for (Cell* c : t.combat->map->cells) c->difficulty = 20;
       },
       [](Steps& t) {
         t.hover(0, 1);
         t.clickHovered();
         EXPECT_TRUE(t.combat->stepOpen());
         t.rollTyped(40);
         EXPECT_TRUE(t.combat->stepOpen()) << "until its OK";
         t.clickOn(t.only<MoveAction>()->okButton);
       },
       CombatStep::Move},
      {"attack", [](Steps& t) { t.gun(t.a, 3); },
       [](Steps& t) {
         t.hover(5, 3);
         t.clickHovered();
         EXPECT_TRUE(t.combat->stepOpen());
         t.clickOn(t.only<AttackAction>()->dontReactButton);
         t.rollTyped(0);
         t.clickOn(t.only<AttackAction>()->okButton);
       },
       CombatStep::Attack},
      {"throw on a timer", [](Steps& t) { t.grenade(t.a); },
       [](Steps& t) {
         t.hover(2, 0);
         t.clickHovered();
         EXPECT_TRUE(t.combat->stepOpen());
         ThrowAction* action = t.only<ThrowAction>();
         t.clickOn(action->timerWindow->field);
         t.typeNumber(2);
         t.pressEnter();
         t.rollTyped(20);
         t.clickOn(action->okButton);
       },
       CombatStep::Throw},
      {"combatant added", nullptr, [](Steps& t) { t.join(t.fighter("C"), 3, 3); },
       CombatStep::CombatantAdded},
      {"combatant taken out", nullptr,
       [](Steps& t) { ASSERT_TRUE(t.combat->removeCombatant(t.b)); }, CombatStep::CombatantRemoved},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tool and fighters for each case.
    root.destroyChildren();
    combat = nullptr;
    inputState.reset();
    playerCharacters.deleteAll();
    a = fighter("A");
    b = fighter("B");
    build();
    if (c.before) c.before(*this);
    beginFight();
    ASSERT_EQ(combat->fight.current(), a);
    ASSERT_FALSE(combat->stepOpen());
    const int before = completedSteps();
    c.step(*this);
    EXPECT_EQ(completedSteps(), before + 1);
    EXPECT_EQ(lastStep(), c.reported);
    EXPECT_FALSE(combat->stepOpen());
  }
}

// "Begin Combat" is over once initiative is rolled and the order set; with nobody able to act it
// is over at once, and so is "Next Round". Without combatants it changes nothing.
TEST_F(Steps, RoundsAreReportedAfterTheirInitiativeRolls) {
  pressBegin();
  EXPECT_EQ(completedSteps(), 0);

  join(a, 0, 0);
  join(b, 5, 3);
  EXPECT_EQ(completedSteps(), 2);
  pressBegin();
  EXPECT_TRUE(combat->stepOpen());
  rollTyped(14);
  EXPECT_EQ(completedSteps(), 2);
  rollTyped(9);
  EXPECT_EQ(completedSteps(), 3);
  EXPECT_EQ(lastStep(), CombatStep::BeginCombat);
  EXPECT_FALSE(combat->stepOpen());
  EXPECT_EQ(requests().size(), 1u) << "the first turn has begun";

  // Both out cold: the next round begins with nobody to act.
  a->unconsciousRounds = 5;
  b->unconsciousRounds = 5;
  declare(1);
  other();
  ASSERT_TRUE(combat->nextRoundButton->visible);
  EXPECT_EQ(completedSteps(), 4);
  EXPECT_EQ(lastStep(), CombatStep::Other);
  clickOn(combat->nextRoundButton);
  EXPECT_EQ(completedSteps(), 5);
  EXPECT_EQ(lastStep(), CombatStep::NextRound);
}

// The last action of a round takes in the round advance and the next round's initiative rolls.
TEST_F(Steps, AStepThatEndsTheRoundIsReportedAfterTheNextRoundsRolls) {
  beginFight(1);
  other();
  declare(1);
  const int before = completedSteps();
  other();  // B's last action: the round is over
  EXPECT_TRUE(combat->stepOpen());
  EXPECT_EQ(completedSteps(), before);
  rollTyped(3);
  rollTyped(12);
  EXPECT_EQ(completedSteps(), before + 1);
  EXPECT_EQ(lastStep(), CombatStep::Other);
  EXPECT_EQ(combat->fight.current(), b);
}

// A grenade on impact goes off inside its throw: the detonation is reported first, the throw when
// its dialogue closes.
TEST_F(Steps, AnImpactGrenadeIsReportedBeforeItsThrow) {
  grenade(a);
  beginFight();
  const int before = completedSteps();
  hover(2, 0);
  clickHovered();
  ThrowAction* action = only<ThrowAction>();
  clickOn(action->timerWindow->impactButton);
  rollTyped(20);
  EXPECT_EQ(completedSteps(), before + 1);
  EXPECT_EQ(lastStep(), CombatStep::Detonation);
  EXPECT_TRUE(combat->stepOpen());
  clickOn(action->okButton);
  EXPECT_EQ(completedSteps(), before + 2);
  EXPECT_EQ(lastStep(), CombatStep::Throw);
}

// A refused action is no step.
TEST_F(Steps, ARefusedActionIsNotReported) {
  beginFight();
  const int before = completedSteps();
  hover(5, 3);
  clickHovered();  // bare hands, far away: "Out of Range"
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(completedSteps(), before);
  EXPECT_FALSE(combat->stepOpen());
}

}  // namespace
}  // namespace rounds_test

namespace rounds_test {
namespace {

// "Other" for one combatant and again for the next, without the pointer moving in between: the
// rebuilt panel's button is found under the pointer for the second press.
TEST_F(Steps, OtherTwiceOnTheSameSpotActsForBothCombatants) {
  beginFight();
  const Window* other = combat->actionWindow->otherButton;
  WidgetTest::clickOn(other);
  ASSERT_EQ(combat->fight.current(), b);
  declare(2);
  WidgetTest::clickOn(combat->actionWindow->otherButton);
  EXPECT_EQ(a->actionsLeft, 1);
  EXPECT_EQ(b->actionsLeft, 1);
  EXPECT_EQ(combat->fight.current(), a);
}

}  // namespace
}  // namespace rounds_test

namespace rounds_test {
namespace {

// Clicks that cannot do what they ask say why, in a message box of the combat tool, and change
// nothing else.
struct Refusal {
  const char* what;
  std::function<void(Steps&)> before;
  std::function<void(Steps&)> click;
  const char* title;
  const char* text;
};

TEST_F(Steps, ClicksThatCannotActSayWhy) {
  const Refusal cases[] = {
      {"a second move in the round", nullptr,
       [](Steps& t) {
         t.hover(0, 1);
         t.clickHovered();  // cautious, no roll, no cost: A keeps the turn
         ASSERT_EQ(t.combat->fight.current(), t.a);
         t.hover(0, 2);
         EXPECT_TRUE(t.combat->map->preview.empty()) << "no way is shown after a move";
         t.clickHovered();
       },
       "Nope", "You already moved this round"},
      {"a move with no action left", [](Steps& t) { t.a->actionsLeft = 0; },
       [](Steps& t) {
         t.hover(0, 2);
         t.clickHovered();
       },
       "Nope", "No more actions this round"},
      {"an attack with no action left",
       [](Steps& t) {
         t.gun(t.a, 3);
         t.a->actionsLeft = 0;
       },
       [](Steps& t) {
         t.hover(5, 3);
         t.clickHovered();
       },
       "Nope", "No more actions this round"},
      {"a grenade at an occupied cell", [](Steps& t) { t.grenade(t.a); },
       [](Steps& t) {
         t.hover(5, 3);
         t.clickHovered();
       },
       "Occupied", "A grenade is thrown at an empty cell.\nPick one nearby."},
      {"a grenade at an occupied cell with no action left",
       [](Steps& t) {
         t.grenade(t.a);
         t.a->actionsLeft = 0;
       },
       [](Steps& t) {
         t.hover(5, 3);
         t.clickHovered();
       },
       "Nope", "No more actions this round"},
      {"\"Other\" with no action left", [](Steps& t) { t.a->actionsLeft = 0; },
       [](Steps& t) { t.other(); }, "Nope", "No more actions this round"},
      {"\"Reload\" with no action left",
       [](Steps& t) {
         t.gun(t.a, 1);
         t.a->actionsLeft = 0;
       },
       [](Steps& t) { t.clickOn(t.combat->actionWindow->reloadButton); }, "Nope",
       "No more actions this round"},
      {"a weapon change with no action left",
       [](Steps& t) {
         t.a->addItem(new MeleeWeapon("Knife", "Melee Combat", {1, 0}, DamageType::Physical, 0,
                                      true, {0, 0}));
         t.a->actionsLeft = 0;
       },
       [](Steps& t) {
         SelectButton* choice = t.combat->actionWindow->weaponChoice;
         t.clickOn(choice->currentButton);
         ASSERT_EQ(choice->optionList->children.size(), 1u);
         t.clickOn(choice->optionList->children.front());
         EXPECT_EQ(t.a->weapon, &unarmedWeapon);
       },
       "Nope", "No more actions this round"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    root.destroyChildren();
    combat = nullptr;
    inputState.reset();
    playerCharacters.deleteAll();
    a = fighter("A");
    b = fighter("B");
    build();
    join(a, 0, 0);
    join(b, 5, 3);
    pressBegin();
    rollTyped(14);
    rollTyped(9);
    declare(2);
    if (c.before) c.before(*this);
    combat->actionWindow->rebuild();
    c.click(*this);
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, c.title);
    EXPECT_EQ(boxes[0]->messageText->text, c.text);
    EXPECT_TRUE(childrenOf<ActionDialogue>(*combat).empty());
  }
}

}  // namespace
}  // namespace rounds_test
