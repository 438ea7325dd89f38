// Whole attacks through the dialogue chain: a ranged hit taken to the wound, misses and hits on
// each range band, a melee blow against a parry, the cover of the target's cell, and the "OK"
// that closes the dialogue.

#include <gtest/gtest.h>

#include <string>

#include "attack_fixture.h"

namespace {

// Drives the dialogue chain through its buttons and typed results, from the cover line through
// reaction, attack roll and damage to resistance. Each stage opens the next window, so the steps
// must come in that order; a test that stops early leaves a dialogue open, which a later
// `freshMap` in the same test closes.
class AttackFlowTest : public attack_test::AttackTest {
 protected:
  // Checks the roller now open. The limit passed in is the smaller of the stage's cap and the
  // character's own points, so it changes with `characterPoints`. A failed ASSERT here only leaves
  // this helper; the calling test goes on.
  void expectRoller(const Character* who, const std::string& rollName, int pointLimit) {
    Roll* roll = roller();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(&roll->character, who);
    EXPECT_EQ(roll->rollName, rollName);
    EXPECT_EQ(roll->pointLimit, pointLimit);
    EXPECT_EQ(roll->parent, combat);
    // Centred in the combat tool (100 x 97).
    EXPECT_FLOAT_EQ(roll->x, 35);
    // The y of 36.5 fits a roller 24 high: (97 - 24) / 2.
    EXPECT_FLOAT_EQ(roll->y, 36.5f);
  }
};

TEST_F(AttackFlowTest, TheDialogueIsCentredInTheCombatTool) {
  attack();
  EXPECT_EQ(action->title, "Resolving Attack");
  EXPECT_EQ(action->parent, combat);
  EXPECT_FLOAT_EQ(action->width, 30);
  EXPECT_FLOAT_EQ(action->height, 30);
  EXPECT_FLOAT_EQ(action->x, 35);
  // The dialogue is centred in the tool's 100 x 97 area: (100 - 30) / 2 = 35 and (97 - 30) / 2 =
  // 33.5.
  EXPECT_FLOAT_EQ(action->y, 33.5f);
  EXPECT_FLOAT_EQ(action->textSize, 1.5f);
  ASSERT_NE(action->text, nullptr);
  EXPECT_EQ(action->text->parent, action);
  EXPECT_FLOAT_EQ(action->text->x, 1);
  EXPECT_FLOAT_EQ(action->text->y, 4);
  EXPECT_FLOAT_EQ(action->text->width, 28);
  EXPECT_FLOAT_EQ(action->text->height, 21);
  // The button appears only once the attack is decided, so a null `okButton` also means that the
  // chain is still running.
  EXPECT_EQ(action->okButton, nullptr);
}

TEST_F(AttackFlowTest, ARangedHitWoundsTheTarget) {
  RangedWeapon* gun = carbine(ann);
  // One point for Ann and nine for Bea put the two limits to the test: Ann's own supply holds her
  // below the cap of two, while Bea's is cut down to it.
  ann->characterPoints = 1;
  bea->characterPoints = 9;
  targetAtDistance(20);
  attack();
  ASSERT_NE(action->dontReactButton, nullptr);
  clickOn(action->dontReactButton);
  EXPECT_EQ(request(), nullptr);
  // 20 m lies halfway through the 10 to 30 band, so the difficulty is halfway from 5 to 10: 7.5,
  // taken up to 8.
  EXPECT_EQ(action->reaction, 8);

  // Attack roll: the weapon's skill, two points at most (but Ann has only one).
  expectRoller(ann, "Carbine", 1);
  // Opening the roller costs nothing. Shot and action are spent when the result comes in, which
  // the same checks after the roll confirm.
  EXPECT_EQ(gun->ammo, 3);
  EXPECT_EQ(ann->actionsLeft, 2);
  rollTyped(8);  // equal to the difficulty: a hit
  EXPECT_EQ(action->attackRoll, 8);
  EXPECT_EQ(gun->ammo, 2);
  EXPECT_EQ(ann->actionsLeft, 1);
  EXPECT_EQ(ann->actionsTaken, 1);

  expectRoller(ann, "Damage", 1);
  rollTyped(12);
  EXPECT_EQ(action->damage, 12);
  // An energy weapon: the target resists with "EResist", two points at most.
  expectRoller(bea, "EResist", 2);
  rollTyped(8);
  EXPECT_EQ(action->resist, 8);
  // `damage` changes its meaning here: it held the 12 rolled and now holds 12 - 8 = 4, which is a
  // wound.
  EXPECT_EQ(action->damage, 4);  // now the margin
  EXPECT_EQ(bea->woundLevel, WoundLevel::Wounded);
  EXPECT_EQ(roller(), nullptr);

  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea is doing nothing\n"
            "Total difficulty is 8\n"
            "Ann rolled 8 and hit\n"
            "Ann hits for 12 damage\n"
            "Bea rolls resist of 8, is Wounded and is now Wounded\n");

  ASSERT_NE(action->okButton, nullptr);
  EXPECT_EQ(action->okButton->caption, "OK");
  EXPECT_FLOAT_EQ(action->okButton->x, 12.5f);
  EXPECT_FLOAT_EQ(action->okButton->y, 26);
  EXPECT_FLOAT_EQ(action->okButton->width, 5);
  EXPECT_FLOAT_EQ(action->okButton->height, 3);
  EXPECT_EQ(closed.calls, 0);
  // The click closes the dialogue, so from then on this pointer is only compared by address and
  // must not be dereferenced.
  AttackAction* closing = action;
  clickOn(action->okButton);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_EQ(closed.lastSender(), closing);
  EXPECT_TRUE(windowsOf<AttackAction>().empty());
}

TEST_F(AttackFlowTest, RangeBandsSetTheDifficultyAndARollEqualToItHits) {
  // Ranges 10 / 30 / 100 / 200: within each band the difficulty climbs towards 5, 10, 15, 20.
  struct Case {
    int distance;
    int difficulty;
  };
  // The values climb linearly inside a band, with fractions going up: 65 m is 35/70 of the way
  // from 10 to 15, so 12.5 becomes 13. 199 m is the last whole metre in range, since an attack at
  // the full 200 is refused.
  const Case cases[] = {{1, 1},   {3, 2},   {9, 5},   {10, 5},   {20, 8},
                        {29, 10}, {30, 10}, {65, 13}, {150, 18}, {199, 20}};
  RangedWeapon* gun = carbine(ann);
  for (const Case& c : cases) {
    for (int margin : {-1, 0}) {
      SCOPED_TRACE(std::to_string(c.distance) + "m, roll " + std::to_string(margin));
      // A hit in the previous pass leaves its damage roller open. This closes it, so that
      // `roller()` finds only windows of the present attack. Ann's ammunition and actions need
      // their own reset below.
      freshMap();
      targetAtDistance(c.distance);
      gun->ammo = 3;
      ann->actionsLeft = 2;
      ann->actionsTaken = 0;
      attack();
      ASSERT_TRUE(action->visible);
      // Bea's counts are not reset in the loop, so each pass relies on her refusal to react having
      // cost her nothing.
      clickOn(action->dontReactButton);
      EXPECT_EQ(action->difficulty, c.difficulty);
      rollTyped(c.difficulty + margin);
      const std::string account = action->text->text;
      if (margin < 0) {
        EXPECT_NE(account.find("Ann rolled " + std::to_string(c.difficulty - 1) + " and missed\n"),
                  std::string::npos)
            << account;
        EXPECT_NE(action->okButton, nullptr);
        EXPECT_EQ(roller(), nullptr);
      } else {
        EXPECT_NE(account.find(" and hit\n"), std::string::npos) << account;
        EXPECT_EQ(action->okButton, nullptr);
        // The pass stops before the damage is typed, so Bea stays unwounded for the passes that
        // follow.
        expectRoller(ann, "Damage", 0);
      }
      // Hit or miss, the shot is fired and the action spent.
      EXPECT_EQ(gun->ammo, 2);
      EXPECT_EQ(ann->actionsLeft, 1);
    }
  }
}

TEST_F(AttackFlowTest, AMissShowsOkAndClosingPassesTheTurn) {
  carbine(ann);
  targetAtDistance(20);
  attack();
  clickOn(action->dontReactButton);
  // One below the difficulty of 8, the highest roll that still misses.
  rollTyped(7);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea is doing nothing\n"
            "Total difficulty is 8\n"
            "Ann rolled 7 and missed\n");
  EXPECT_EQ(bea->woundLevel, WoundLevel::Healthy);
  ASSERT_NE(action->okButton, nullptr);
  EXPECT_FLOAT_EQ(action->okButton->x, 12.5f);
  EXPECT_FLOAT_EQ(action->okButton->y, 26);
  clickOn(action->okButton);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(windowsOf<AttackAction>().empty());
}

TEST_F(AttackFlowTest, AMeleeBlowAgainstAParry) {
  MeleeWeapon* blade = sword(ann);
  sword(bea);
  // Seven points exceed both caps, so the limits seen below are the caps themselves: five for the
  // parry, two for the attack.
  ann->characterPoints = 7;
  bea->characterPoints = 7;
  attack();
  ASSERT_NE(request(), nullptr);
  ASSERT_NE(action->useActionButton, nullptr);
  clickOn(action->useActionButton);
  EXPECT_EQ(request(), nullptr);
  EXPECT_EQ(bea->actionsLeft, 1);
  EXPECT_EQ(bea->actionsTaken, 1);

  // The target wields a melee weapon: it parries with "Melee Parry", five points at most.
  expectRoller(bea, "Melee Parry", 5);
  rollTyped(11);
  EXPECT_EQ(bea->parryRoll, 11);
  EXPECT_EQ(bea->dodgeRoll, kNoValue);
  // The parry replaces the weapon's own difficulty (15 for level 2).
  EXPECT_EQ(action->reaction, 11);
  // 11 is below the weapon's 15, which shows that the parry is neither added to that number nor
  // used only when it is higher.
  EXPECT_EQ(action->difficulty, 11);

  expectRoller(ann, "Melee Combat", 2);
  rollTyped(10);
  EXPECT_EQ(action->text->text,
            "Ann strikes Bea at 1.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea is using an action to react\n"
            "Bea rolled parry of 11\n"
            "Target number is 11\n"
            "Ann rolled 10 and missed\n");
  EXPECT_EQ(ann->actionsLeft, 1);
  EXPECT_EQ(ann->actionsTaken, 1);
  // The parry goes into the dialogue's `difficulty`; the weapon keeps its own level for later
  // attacks.
  EXPECT_EQ(blade->difficulty, 2);
  ASSERT_NE(action->okButton, nullptr);
}

TEST_F(AttackFlowTest, AMeleeBlowThatBeatsTheParryRollsStrengthDamageAgainstPhysicalResistance) {
  sword(ann);  // 1D+2, "+STR"; Ann has "Strength" 2D
  // A target in an exclusive action cannot react, so no request opens and the attack roller comes
  // first.
  bea->actionsTaken = -1;
  attack();
  EXPECT_NE(action->text->text.find("Bea can't react.\nTotal difficulty is 15\n"),
            std::string::npos)
      << action->text->text;
  rollTyped(15);
  expectRoller(ann, "Damage", 0);
  // The sword's 1D+2 plus Ann's "Strength" of 2D gives 3D+2.
  EXPECT_EQ(roller()->code, DiceCode(3, 2));
  rollTyped(9);
  expectRoller(bea, "PResist", 0);
  EXPECT_EQ(roller()->code, DiceCode(3, 0));
  // 9 against 9 leaves a margin of 0, which stuns rather than doing nothing.
  rollTyped(9);
  EXPECT_NE(action->text->text.find("Bea rolls resist of 9, is Stunned and is now Stunned\n"),
            std::string::npos)
      << action->text->text;
}

TEST_F(AttackFlowTest, TheTargetCellsCoverIsRolledIntoTheDifficulty) {
  struct Case {
    const char* what;
    DiceCode light, cover, protection;
    std::vector<int> faces;
    int dice, roll;
  };
  // The darker of `light` and `cover` counts, not their sum, and `protection` is added to it. In
  // the second row 1D+2 beats 1D+1, and with 1D more makes 2D+2: faces 1 and 6 give 7, plus 2 is
  // 9. The printed line shows the dice and the total but not the pips.
  const Case cases[] = {
      {"light darker than smoke", {2, 0}, {1, 0}, {0, 0}, {3, 4}, 2, 7},
      {"more pips win on equal dice", {1, 2}, {1, 1}, {1, 0}, {1, 6}, 2, 9},
      {"smoke darker than light, with protection", {1, 0}, {2, 0}, {1, 1}, {2, 2, 2}, 3, 7},
      {"no cover at all", {0, 0}, {0, 0}, {0, 0}, {}, 0, 0},
  };
  carbine(ann);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshMap();
    targetAtDistance(20);
    // Fetch the cell after `freshMap`, which deletes the old map along with the cells of the
    // previous case.
    Cell& where = cell(0, 20);
    where.light = c.light;
    where.cover = c.cover;
    where.protection = c.protection;
    // The cover is rolled while the attack is being constructed, so the script has to be in place
    // before `attack()`, with one face for each die of the row.
    sharedRandom = scriptedSource(dieWords(c.faces));
    attack();
    char line[128];
    std::snprintf(line, sizeof line, "Position adds cover of %dD (%d)\n", c.dice, c.roll);
    EXPECT_EQ(action->text->text, std::string("Ann shoots Bea at 20.0m\n") + line);
    clickOn(action->dontReactButton);
    // The 8 is the range part at 20 m, so the first row gives 7 + 8 = 15. No attack roll is typed,
    // so a single gun and Ann's two actions last through all the cases.
    EXPECT_EQ(action->difficulty, c.roll + 8);
  }
}

TEST_F(AttackFlowTest, CloseHandlersIgnoreWindowsThatAreNotDiceRollers) {
  RangedWeapon* gun = carbine(ann);
  bea->actionsTaken = -1;
  attack();
  const std::string before = action->text->text;
  auto* stranger = new Window(combat, 0, 0, 1, 1);
  // The cast gives both entries the type `Window*`, without which the list's type could not be
  // deduced.
  for (Window* sender : {stranger, static_cast<Window*>(nullptr)}) {
    action->reactionRollClosed(sender);
    action->attackRollClosed(sender);
    action->damageRollClosed(sender);
    action->resistClosed(sender);
  }
  EXPECT_EQ(action->text->text, before);
  EXPECT_EQ(gun->ammo, 3);
  EXPECT_EQ(ann->actionsLeft, 2);
  EXPECT_EQ(bea->dodgeRoll, kNoValue);
  EXPECT_EQ(action->okButton, nullptr);
  // The chain goes on from the roller that is really open.
  rollTyped(0);
  EXPECT_EQ(gun->ammo, 2);
}

TEST_F(AttackFlowTest, AnAttackDestroyedOutOfTurnLeavesNoCallbackBehind) {
  carbine(ann);
  attack();
  ASSERT_NE(request(), nullptr);
  // Deleted while the request is open, the attack has spent nothing, so the same two fighters can
  // start another one below.
  delete action;
  // The request went with it.
  EXPECT_EQ(request(), nullptr);

  attack();
  clickOn(action->dontReactButton);
  ASSERT_NE(roller(), nullptr);
  // The roller's parent is the combat tool, not the dialogue, so it outlives the attack. If its
  // callback still pointed there, the typed result would call into a deleted object.
  delete action;
  // The roller stays, but closing it calls nobody.
  rollTyped(5);
  EXPECT_EQ(roller(), nullptr);
  EXPECT_EQ(closed.calls, 0);
}

}  // namespace

namespace {

TEST_F(AttackFlowTest, TheCombatToolStartsTheAttackAndItsOkPassesTheTurn) {
  carbine(ann);
  targetAtDistance(20);
  combat->map = map;
  // Makes it Ann's turn, with Bea as the other fighter.
  combat->fight.restore(FightPhase::Turns, 1, {ann, bea}, ann, 0);
  // The fixture's map is invisible and gets no hits from the mouse, so the hovered cell is set by
  // hand and the click handler called directly.
  map->hoveredCell = bea->cell;
  combat->occupiedCellClicked(map);

  const auto attacks = windowsOf<AttackAction>();
  ASSERT_EQ(attacks.size(), 1u);
  // The tool built this attack itself, so `action` is filled in here for the steps below, and
  // `onClose` leads to the tool instead of the fixture's `closed`.
  action = attacks[0];
  EXPECT_TRUE(action->visible);
  EXPECT_TRUE(combat->busy());
  EXPECT_EQ(&action->attacker, ann);
  EXPECT_EQ(&action->target, bea);
  EXPECT_EQ(action->onClose.target(), combat);

  clickOn(action->dontReactButton);
  // 2 is below the difficulty of 8, so the miss brings up "OK" without any damage rolls.
  rollTyped(2);
  clickOn(action->okButton);
  EXPECT_TRUE(windowsOf<AttackAction>().empty());
  // Both have declared their actions, so the next turn starts without a question.
  EXPECT_FALSE(combat->busy());
  EXPECT_NE(combat->fight.current(), nullptr);
}

TEST_F(AttackFlowTest, ARefusedAttackLeavesTheCombatToolFree) {
  combat->map = map;
  combat->fight.restore(FightPhase::Turns, 1, {ann, bea}, ann, 0);
  // Bea still stands 1 m away, well in range, so the empty gun is the check that fails.
  carbine(ann, 0);
  map->hoveredCell = bea->cell;
  combat->occupiedCellClicked(map);
  EXPECT_TRUE(windowsOf<AttackAction>().empty());
  // The refusal comes during construction and shows no dialogue to close, so the tool must free
  // itself without waiting for an "OK". The turn stays with Ann, who may try something else.
  EXPECT_FALSE(combat->busy());
  EXPECT_EQ(combat->fight.current(), ann);
  ASSERT_EQ(windowsOf<MessageBox>().size(), 1u);
  EXPECT_EQ(windowsOf<MessageBox>()[0]->title, "Out of Ammo");
}

}  // namespace
