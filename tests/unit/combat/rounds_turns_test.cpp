// Turns and passes through a round: the declared number of actions with its "Actions" penalty,
// the action window's controls ("End Turn" spends nothing; "Other", "Reload" and a weapon change
// spend one action and end the turn), combatants who may not act, removing combatants, and the
// round advancing into the next one's initiative rolls.

#include <gtest/gtest.h>

#include <algorithm>

#include "rounds_fixture.h"

namespace rounds_test {
namespace {

// The "Actions" penalties of a character, as "dice:pips:duration:applyTo" each.
std::vector<std::string> actionPenalties(const Character& c) {
  std::vector<std::string> found;
  for (const Penalty* p : c.penalties) {
    if (p->reason != "Actions") continue;
    found.push_back(std::to_string(p->dice.dice) + ":" + std::to_string(p->dice.pips) + ":" +
                    std::to_string(p->duration) + ":" + p->applyTo);
  }
  return found;
}

// A joins first, B second; both roll their initiatives and A, with the higher one, has the turn
// and is asked for its number of actions.
class TwoFighters : public RoundsTest {
 public:
  TwoFighters() {
    build();
    join(a, 0, 0);
    join(b, 3, 2);
    pressBegin();
    rollTyped(14);
    rollTyped(9);
  }

  Character* a = fighter("A");
  Character* b = fighter("B");
};

// Every action after the first costs a die on everything for this round, and an action taken
// before declaring (a reaction) counts as one more; declaring none gives a die more.
TEST_F(RoundsTest, DeclaredActionsAndTheirPenalty) {
  struct Case {
    int declared;
    int takenBefore;
    std::vector<std::string> penalties;
  };
  const Case cases[] = {
      {3, 0, {"2:0:1:All"}}, {2, 1, {"2:0:1:All"}},  {1, 0, {}},
      {1, 1, {"1:0:1:All"}}, {0, 0, {"-1:0:1:All"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.declared) + " declared, " + std::to_string(c.takenBefore) +
                 " taken before");
    root.destroyChildren();
    build();
    Character* ann = fighter("Ann");
    join(ann, 0, 0);
    pressBegin();
    rollTyped(10);
    ASSERT_EQ(combat->fight.current(), ann);
    EXPECT_TRUE(combat->busy());
    EXPECT_EQ(ann->actionsLeft, kNoValue);
    ann->actionsTaken = c.takenBefore;
    declare(c.declared);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(ann->actionsLeft, c.declared);
    EXPECT_EQ(actionPenalties(*ann), c.penalties);
    EXPECT_FALSE(combat->busy());
    EXPECT_EQ(combat->fight.current(), ann) << "declaring does not end the turn";
    playerCharacters.deleteAll();
  }
}

// Two combatants of two actions each act A, B, A, B; then the round advances (the one-round
// "Actions" penalties run out) and the initiative rolls of the next round begin.
TEST_F(TwoFighters, TwoActionsEachGoABABThenTheNextRoundRolls) {
  std::string turns;
  ASSERT_EQ(combat->fight.current(), a);
  EXPECT_EQ(namesOf(combat->fight.combatants()), "A B");
  for (int i = 0; i < 4; ++i) {
    turns += shownName();
    // The map outlines the marker of whoever has the turn.
    EXPECT_EQ(combat->map->turnCharacter(), combat->fight.current());
    if (i < 2) declare(2);
    EXPECT_FALSE(combat->busy());
    other();
  }
  EXPECT_EQ(turns, "ABAB");
  EXPECT_EQ(a->actionsLeft, kNoValue) << "reset for the new round";
  EXPECT_TRUE(actionPenalties(*a).empty());
  EXPECT_TRUE(actionPenalties(*b).empty());
  EXPECT_FALSE(combat->beginButton->visible);
  EXPECT_TRUE(combat->busy());
  ASSERT_EQ(rollers().size(), 1u);
  EXPECT_EQ(&roller()->character, a);
  EXPECT_EQ(combat->map->turnCharacter(), nullptr) << "nobody's turn while initiative is rolled";

  // Initiative is rolled anew: B leads this round.
  rollTyped(3);
  rollTyped(20);
  EXPECT_EQ(combat->map->turnCharacter(), b);
  EXPECT_EQ(namesOf(combat->fight.combatants()), "B A");
  EXPECT_EQ(shownName(), "B");
  EXPECT_EQ(requests().size(), 1u);
}

// "End Turn" spends nothing: A comes back in every pass until it has used its action, and the
// round ends only then.
TEST_F(TwoFighters, EndTurnSpendsNothing) {
  declare(1);
  endTurn();
  EXPECT_EQ(a->actionsLeft, 1);
  EXPECT_EQ(shownName(), "B");
  declare(1);
  other();
  EXPECT_EQ(b->actionsLeft, 0);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(shownName(), "A");
    EXPECT_EQ(combat->fight.current(), a);
    endTurn();
    EXPECT_EQ(a->actionsLeft, 1);
  }
  EXPECT_TRUE(rollers().empty());
  other();
  EXPECT_EQ(rollers().size(), 1u) << "the round is over";
}

// "Reload" (a ranged weapon that is not full), a weapon change and "Other" each spend one action
// and end the turn; a full weapon offers no "Reload".
TEST_F(TwoFighters, ReloadWeaponChangeAndOtherSpendOneActionEach) {
  auto* carbine =
      new RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 3, 10, 30, 100, 10);
  carbine->ammo = 4;
  auto* sword =
      new MeleeWeapon("Sword", "Melee Combat", {2, 0}, DamageType::Physical, 1, true, {0, 0});
  a->addItem(carbine);
  a->addItem(sword);
  a->equip(carbine);
  combat->actionWindow->rebuild();  // the panel was built when the turn began
  declare(3);
  ASSERT_NE(combat->actionWindow->reloadButton, nullptr);
  clickOn(combat->actionWindow->reloadButton);
  EXPECT_EQ(carbine->ammo, 10);
  EXPECT_EQ(a->actionsLeft, 2);
  EXPECT_EQ(shownName(), "B");

  declare(5);
  other();
  EXPECT_EQ(b->actionsLeft, 4);
  EXPECT_EQ(shownName(), "A");
  EXPECT_EQ(combat->actionWindow->reloadButton, nullptr) << "the carbine is full";

  // Open the choice and pick the sword.
  SelectButton* choice = combat->actionWindow->weaponChoice;
  clickOn(choice->currentButton);
  Window* swordOption = nullptr;
  for (Window* option : choice->optionList->children) {
    if (static_cast<Button*>(option)->caption == "Sword") swordOption = option;
  }
  ASSERT_NE(swordOption, nullptr);
  clickOn(swordOption);
  EXPECT_EQ(a->weapon, sword);
  EXPECT_EQ(a->actionsLeft, 1);
  EXPECT_EQ(shownName(), "B");
  EXPECT_EQ(b->actionsLeft, 4);
}

// While a dialogue of the combat flow is open, the action window's controls do nothing: the
// dialogue passes the turn itself when it closes.
TEST_F(TwoFighters, ControlsDoNothingWhileADialogueIsOpen) {
  ASSERT_TRUE(combat->busy());
  ASSERT_EQ(requests().size(), 1u);
  other();
  endTurn();
  EXPECT_EQ(a->actionsLeft, kNoValue);
  EXPECT_EQ(combat->fight.current(), a);
  EXPECT_EQ(requests().size(), 1u);
  // A weapon chosen meanwhile is not taken up, and the choice shows the wielded weapon again.
  auto* knife =
      new MeleeWeapon("Knife", "Melee Combat", {1, 0}, DamageType::Physical, 0, true, {0, 0});
  a->addItem(knife);
  combat->actionWindow->rebuild();
  SelectButton* choice = combat->actionWindow->weaponChoice;
  clickOn(choice->currentButton);
  ASSERT_EQ(choice->optionList->children.size(), 1u);
  clickOn(choice->optionList->children.front());
  EXPECT_EQ(a->weapon, &unarmedWeapon);
  EXPECT_EQ(choice->currentButton->caption, "Unarmed");

  // With the count declared the controls work; with no action left only "End Turn" does. The
  // clicks above took the keyboard focus from the number field.
  clickOn(requests().front()->field);
  declare(0);
  other();
  EXPECT_EQ(a->actionsLeft, 0);
  EXPECT_EQ(combat->fight.current(), a);
  endTurn();
  EXPECT_EQ(combat->fight.current(), b);
}

// The "X" of the combatant whose turn it is does nothing; another combatant's leaves the fight
// and the map, and the turn order goes on without it.
TEST_F(RoundsTest, RemovingCombatants) {
  build();
  Character* a = fighter("A");
  Character* b = fighter("B");
  Character* c = fighter("C");
  join(a, 0, 0);
  join(b, 2, 1);
  join(c, 4, 2);
  pressBegin();
  rollTyped(15);
  rollTyped(10);
  rollTyped(5);
  declare(2);
  ASSERT_EQ(combat->fight.current(), a);

  auto xOf = [&](const Character* who) -> Window* {
    for (auto* x : childrenOf<DeleteButton<Combat, Character>>(*combat->listWindow)) {
      if (x->record == who) return x;
    }
    return nullptr;
  };
  clickOn(xOf(a));
  EXPECT_EQ(namesOf(combat->fight.combatants()), "A B C");
  EXPECT_EQ(cell(0, 0).occupant, a);

  clickOn(xOf(b));
  EXPECT_EQ(namesOf(combat->fight.combatants()), "A C");
  EXPECT_EQ(cell(2, 1).occupant, nullptr);
  EXPECT_EQ(childrenOf<ListEntry<Character>>(*combat->listWindow).size(), 2u);
  EXPECT_EQ(xOf(b), nullptr);

  other();
  EXPECT_EQ(shownName(), "C");
}

// Combatants out of the fight (unconscious) or out of the round (a full reaction, a full-out
// move, a fall) are passed over: in the initiative rolls and in the turns.
TEST_F(RoundsTest, CombatantsWhoMayNotActAreSkipped) {
  build();
  Character* out = fighter("Out");
  Character* b = fighter("B");
  Character* c = fighter("C");
  join(out, 0, 0);
  join(b, 2, 1);
  join(c, 4, 2);
  out->unconsciousRounds = 2;
  ASSERT_EQ(out->unconsciousRounds, 2);

  pressBegin();
  EXPECT_EQ(&roller()->character, b);
  rollTyped(12);
  EXPECT_EQ(&roller()->character, c);
  rollTyped(8);
  std::string turns;
  turns += shownName();
  declare(2);
  other();
  turns += shownName();
  declare(2);
  c->actionsTaken = -1;  // C reacted with everything it had
  endTurn();
  turns += shownName();
  other();
  EXPECT_EQ(turns, "BCB");

  // The round is over; the unconscious one counted down a round and still sits out.
  EXPECT_EQ(out->unconsciousRounds, 1);
  EXPECT_EQ(&roller()->character, b);
  rollTyped(12);
  rollTyped(8);
  for (int i = 0; i < 2; ++i) {
    declare(1);
    other();
  }
  // Awake again: Out, last in the order of the round before, rolls after the others.
  EXPECT_EQ(out->unconsciousRounds, 0);
  EXPECT_EQ(namesOf(combat->fight.combatants()), "B C Out");
  rollTyped(12);
  rollTyped(8);
  EXPECT_EQ(&roller()->character, out);
  rollTyped(20);
  EXPECT_EQ(shownName(), "Out");
}

// A round that begins with nobody able to act shows "Next Round"; it advances the rounds until
// somebody can.
TEST_F(RoundsTest, NextRoundWhenNobodyCanAct) {
  build();
  Character* sleeper = fighter("Sleeper");
  join(sleeper, 1, 1);
  sleeper->unconsciousRounds = 2;
  pressBegin();
  EXPECT_FALSE(combat->beginButton->visible);
  EXPECT_TRUE(combat->nextRoundButton->visible);
  EXPECT_TRUE(rollers().empty());
  EXPECT_EQ(combat->fight.current(), nullptr);

  clickOn(combat->nextRoundButton);
  EXPECT_EQ(sleeper->unconsciousRounds, 1);
  EXPECT_TRUE(combat->nextRoundButton->visible);
  EXPECT_TRUE(rollers().empty());

  clickOn(combat->nextRoundButton);
  EXPECT_EQ(sleeper->unconsciousRounds, 0);
  EXPECT_FALSE(combat->nextRoundButton->visible);
  EXPECT_EQ(&roller()->character, sleeper);
}

}  // namespace
}  // namespace rounds_test
