// The target's reaction: the "Reaction Request" dialogue with the choices it offers and what each
// one does, the reaction roll's skill, and reactions rolled earlier in the round reused by later
// attacks (in full, or added to the range after a full reaction).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "text_font_fixture.h"
#include "ui/label.h"
#include "ui/text_font.h"

namespace {

using Flags = std::vector<bool>;

// Checks how the target answers an attack and how the answer becomes a difficulty. The constructor
// gives Ann a carbine and puts Bea at 20 m, so a test starts from there unless it changes weapon
// or distance. attack() either opens a request, whose buttons change Bea's counters and can open
// her reaction roll, or skips it when a recorded roll or a count of -1 settles the matter.
// Recorded rolls live on the target and not on the attack, which is how a later attack finds them.
class AttackReactionTest : public attack_test::AttackTest {
 protected:
  AttackReactionTest() {
    carbine(ann);
    targetAtDistance(20);  // range difficulty 8
  }

  // A choice that is not offered has a null button. The order here must match the Flags rows in
  // the table of choices.
  Flags offered() const {
    return {action->dontReactButton != nullptr, action->useActionButton != nullptr,
            action->extraActionButton != nullptr, action->fullyReactButton != nullptr};
  }
};

TEST_F(AttackReactionTest, TheRequestAsksTheTargetInTheMiddleOfTheCombatTool) {
  attack();
  Dialogue* asked = request();
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(action->request, asked);
  EXPECT_FLOAT_EQ(asked->width, 29);
  EXPECT_FLOAT_EQ(asked->height, 14);
  EXPECT_FLOAT_EQ(asked->x, 35.5f);
  // Centring 29 x 14 in the tool's 100 x 97 gives (100 - 29) / 2 = 35.5 and (97 - 14) / 2 = 41.5.
  EXPECT_FLOAT_EQ(asked->y, 41.5f);

  std::vector<Label*> labels;
  for (Window* child : asked->children) {
    if (auto* label = dynamic_cast<Label*>(child)) labels.push_back(label);
  }
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->caption, "Bea, any reaction to Ann\ntaking a shot at you?");
  EXPECT_FLOAT_EQ(labels[0]->x, 1.5f);
  EXPECT_FLOAT_EQ(labels[0]->y, 4.5f);
  EXPECT_FLOAT_EQ(labels[0]->width, 20);
  EXPECT_FLOAT_EQ(labels[0]->height, 1.5f);

  struct Place {
    Button* button;
    const char* caption;
    float x;
  };
  // The buttons are 6 wide and start 7 apart. A fourth place at 22 stays empty because Bea still
  // has actions left; a button there would end at 28, one short of the frame's 29.
  const Place places[] = {{action->dontReactButton, "Don't\nreact", 1},
                          {action->useActionButton, "Use\naction", 8},
                          {action->extraActionButton, "Extra\naction", 15}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.caption);
    ASSERT_NE(p.button, nullptr);
    EXPECT_EQ(p.button->parent, asked);
    EXPECT_EQ(p.button->caption, p.caption);
    EXPECT_FLOAT_EQ(p.button->x, p.x);
    EXPECT_FLOAT_EQ(p.button->y, 8);
    EXPECT_FLOAT_EQ(p.button->width, 6);
    EXPECT_FLOAT_EQ(p.button->height, 5);
  }
  // Nothing is rolled until the target has answered.
  EXPECT_EQ(roller(), nullptr);
}

// Long names are cut before the request's right frame, line by line; the label keeps the whole
// question.
TEST_F(AttackReactionTest, LongNamesInTheRequestStayInsideItsFrame) {
  // The font has to be in place before any text is measured, both for cutting the shown caption
  // and for the width check at the end.
  ui_test::TestFont font;
  ann->name = "Sergeant Brask";
  bea->name = "Corporal Venn-Hollister";
  attack();
  Dialogue* asked = request();
  ASSERT_NE(asked, nullptr);
  FittedLabel* label = nullptr;
  for (Window* child : asked->children) {
    if (auto* fitted = dynamic_cast<FittedLabel*>(child)) label = fitted;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->caption,
            "Corporal Venn-Hollister, any reaction to Sergeant Brask\ntaking a "
            "shot at you?");
  const std::string shown = label->shownCaption();
  // Only the first line is cut; from the line break on, the shown text equals the caption. If the
  // cut lost the break, find would return npos and substr would throw.
  EXPECT_EQ(shown.substr(shown.find('\n')), "\ntaking a shot at you?") << "a line that fits";
  // Two lines in a label one line high start half a line above and left of its corner.
  const float left = ((label->height - 2 * label->textSize) - 0.1f) * 0.5f + 0.25f;
  // With a text size equal to the label's height of 1.5, left is (1.5 - 3 - 0.1) * 0.5 + 0.25 =
  // -0.55, so the text begins at 1.5 - 0.55 = 0.95 inside the request.
  EXPECT_LE(label->x + left + textFont.textWidth(shown, label->textSize), asked->width);
}

TEST_F(AttackReactionTest, AMeleeRequestSpeaksOfASwing) {
  sword(ann);
  // A sword reaches one metre. From the constructor's 20 m the attack would be refused and no
  // request would open.
  targetAtDistance(1);
  attack();
  ASSERT_NE(request(), nullptr);
  // This relies on the label being the request's first child, ahead of the buttons.
  const auto* label = dynamic_cast<Label*>(request()->children.front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->caption, "Bea, any reaction to Ann\ntaking a swing at you?");
}

TEST_F(AttackReactionTest, TheChoicesOfferedDependOnTheTargetsActions) {
  struct Case {
    const char* what;
    int left, taken;
    Flags offered;  // don't react, use action, extra action, fully react
  };
  // An action can be used only while the count left is above zero, so kNoValue, the most negative
  // int, rules it out just as 0 does. A full reaction needs both: nothing left or nothing
  // declared, and nothing taken yet. Not reacting and an extra action are offered in every row.
  const Case cases[] = {
      {"actions left, none taken", 2, 0, {true, true, true, false}},
      {"one left, one taken", 1, 1, {true, true, true, false}},
      {"none left, none taken", 0, 0, {true, false, true, true}},
      {"undeclared", kNoValue, 0, {true, false, true, true}},
      {"none left, two taken", 0, 2, {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshMap();
    targetAtDistance(20);
    bea->actionsLeft = c.left;
    bea->actionsTaken = c.taken;
    attack();
    ASSERT_NE(request(), nullptr);
    EXPECT_EQ(offered(), c.offered);
    if (action->fullyReactButton != nullptr) {
      EXPECT_EQ(action->fullyReactButton->caption, "Fully\nreact");
      EXPECT_FLOAT_EQ(action->fullyReactButton->x, 22);
      EXPECT_FLOAT_EQ(action->fullyReactButton->y, 8);
    }
  }
}

TEST_F(AttackReactionTest, EachChoiceChangesTheTargetAndOpensItsRoll) {
  // The values index the buttons array in the loop, so both must keep the same order.
  enum Choice { DontReact, UseAction, ExtraAction, FullyReact };
  struct Case {
    const char* what;
    Choice choice;
    int left, taken;
    int leftAfter, takenAfter;
    bool penalty;
    const char* line;
    bool reactionRoll;
  };
  // Using an action moves one from left to taken. An extra action raises only the taken count, and
  // brings the penalty if Bea had actions left or had already taken some: 2 and 0 or 0 and 2 are
  // charged, 0 and 0 is not. A full reaction sets left to 0, even from undeclared, and taken to
  // -1, which bars further actions this round.
  const Case cases[] = {
      {"don't react", DontReact, 2, 0, 2, 0, false, "Bea is doing nothing\nTotal difficulty is 8\n",
       false},
      {"use an action", UseAction, 2, 0, 1, 1, false, "Bea is using an action to react\n", true},
      {"extra action with actions declared", ExtraAction, 2, 0, 2, 1, true,
       "Bea is taking an extra action to react\n", true},
      {"extra action after acting", ExtraAction, 0, 2, 0, 3, true,
       "Bea is taking an extra action to react\n", true},
      // Charged later, when the count is declared.
      {"extra action before declaring", ExtraAction, kNoValue, 0, kNoValue, 1, false,
       "Bea is taking an extra action to react\n", true},
      {"extra action with nothing left or taken", ExtraAction, 0, 0, 0, 1, false,
       "Bea is taking an extra action to react\n", true},
      {"full reaction with none left", FullyReact, 0, 0, 0, -1, false,
       "Bea is doing a full reaction\n", true},
      {"full reaction before declaring", FullyReact, kNoValue, 0, 0, -1, false,
       "Bea is doing a full reaction\n", true},
  };
  const std::string opening = "Ann shoots Bea at 20.0m\nPosition adds cover of 0D (0)\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshMap();
    targetAtDistance(20);
    // Bea is the same character in every case, so a penalty from an earlier row would spoil the
    // count checked below.
    bea->penalties.deleteAll();
    bea->actionsLeft = c.left;
    bea->actionsTaken = c.taken;
    bea->characterPoints = 3;
    attack();
    // The pointers are collected before the click, because answering closes the request that holds
    // the buttons.
    Button* buttons[] = {action->dontReactButton, action->useActionButton,
                         action->extraActionButton, action->fullyReactButton};
    ASSERT_NE(buttons[c.choice], nullptr);
    clickOn(buttons[c.choice]);

    EXPECT_EQ(request(), nullptr);
    EXPECT_EQ(action->request, nullptr);
    EXPECT_EQ(bea->actionsLeft, c.leftAfter);
    EXPECT_EQ(bea->actionsTaken, c.takenAfter);
    EXPECT_EQ(action->text->text, opening + c.line);
    if (c.penalty) {
      ASSERT_EQ(bea->penalties.size(), 1u);
      const Penalty* p = bea->penalties.front();
      EXPECT_EQ(p->reason, "Reaction");
      EXPECT_EQ(p->dice, DiceCode(1, 0));
      EXPECT_EQ(p->applyTo, "All");
      EXPECT_EQ(p->duration, 1);
    } else {
      EXPECT_TRUE(bea->penalties.empty());
    }
    ASSERT_NE(roller(), nullptr);
    if (c.reactionRoll) {
      EXPECT_EQ(&roller()->character, bea);
      EXPECT_EQ(roller()->rollName, "Dodge");
      EXPECT_EQ(roller()->pointLimit, 3);
    } else {
      EXPECT_EQ(&roller()->character, ann);
      EXPECT_EQ(roller()->rollName, "Carbine");
    }
    // Whichever choice is made, exactly one roller follows: Bea's reaction or, if she does
    // nothing, Ann's attack.
    EXPECT_EQ(windowsOf<Roll>().size(), 1u);
  }
}

// The penalty has to be on Bea before the roller works out its dice; added afterwards, it would
// leave this very dodge at 3D.
TEST_F(AttackReactionTest, TheReactionPenaltyLowersTheDodgeItPaysFor) {
  attack();
  clickOn(action->extraActionButton);
  // "Dodge" 3D less the "Reaction" penalty of 1D.
  EXPECT_EQ(roller()->code, DiceCode(2, 0));
}

TEST_F(AttackReactionTest, TheParrySkillFollowsTheTargetsWeapon) {
  struct Case {
    const char* what;
    bool melee;
    int targetWeapon;  // 0 unarmed, 1 sword, 2 carbine
    const char* skill;
  };
  const Case cases[] = {
      {"shot at a swordswoman", false, 1, "Dodge"},
      {"blow at a swordswoman", true, 1, "Melee Parry"},
      // "Unarmed" is a melee weapon too.
      {"blow at an unarmed target", true, 0, "Melee Parry"},
      {"blow at a gunwoman", true, 2, "Brawling Parry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This also puts the fighters a metre apart again, undoing the constructor's 20 m, so the
    // blows are within reach.
    freshMap();
    // Bare hands are equipped before the inventory is emptied, so that neither fighter is left
    // wielding a deleted weapon.
    ann->equip(&unarmedWeapon);
    ann->inventory.deleteAll();
    bea->equip(&unarmedWeapon);
    bea->inventory.deleteAll();
    bea->actionsLeft = 2;
    bea->actionsTaken = 0;
    if (c.melee) {
      sword(ann);
    } else {
      carbine(ann);
    }
    if (c.targetWeapon == 1) sword(bea);
    if (c.targetWeapon == 2) carbine(bea);
    attack();
    clickOn(action->useActionButton);
    ASSERT_NE(roller(), nullptr);
    EXPECT_EQ(roller()->rollName, c.skill);
    EXPECT_EQ(&roller()->character, bea);
  }
}

TEST_F(AttackReactionTest, ADodgeRolledThisRoundStandsForEveryLaterShot) {
  sharedRandom = scriptedSource(dieWords({4}));
  // The cover stays on the cell for both shots but is rolled anew for each, hence a second script
  // further down: 4 the first time, 2 the second.
  cell(0, 20).cover = {1, 0};
  attack();
  clickOn(action->useActionButton);
  rollTyped(9);
  EXPECT_EQ(bea->dodgeRoll, 9);
  EXPECT_EQ(action->difficulty, 4 + 9);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 1D (4)\n"
            "Bea is using an action to react\n"
            "Bea rolled dodge of 9\n"
            "Target number is 13\n");
  // A total of 0 misses, which brings up OK and ends the first attack without wounding Bea.
  rollTyped(0);
  clickOn(action->okButton);

  // The next shot: no request, the recorded dodge in place of the range.
  sharedRandom = scriptedSource(dieWords({2}));
  attack();
  EXPECT_EQ(request(), nullptr);
  // The recorded 9 replaces the range difficulty of 8 and is not added to it; the new cover roll
  // then gives 2 + 9 = 11.
  EXPECT_EQ(action->reaction, 9);
  EXPECT_EQ(action->difficulty, 2 + 9);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 1D (2)\n"
            "Bea's previous dodge roll was 9\n"
            "Total difficulty is 11\n");
  EXPECT_EQ(&roller()->character, ann);
  // The target spent no more actions on it.
  EXPECT_EQ(bea->actionsLeft, 1);
  EXPECT_EQ(bea->actionsTaken, 1);
  rollTyped(0);
  clickOn(action->okButton);
}

TEST_F(AttackReactionTest, ADodgeOfZeroIsStillADodge) {
  // Only kNoValue means that no dodge was rolled. A test for zero or for a positive value would
  // take this dodge as missing and open the request.
  bea->dodgeRoll = 0;
  attack();
  EXPECT_EQ(request(), nullptr);
  EXPECT_EQ(action->difficulty, 0);
  EXPECT_NE(action->text->text.find("Bea's previous dodge roll was 0\nTotal difficulty is 0\n"),
            std::string::npos);
}

TEST_F(AttackReactionTest, AParryDoesNotCountAgainstAShotNorADodgeAgainstABlow) {
  bea->parryRoll = 12;
  attack();
  EXPECT_NE(request(), nullptr);
  freshMap();

  bea->dodgeRoll = 12;
  // The parry from the first half is cleared; it would count against the blow and keep the request
  // from opening.
  bea->parryRoll = kNoValue;
  sword(ann);
  attack();
  EXPECT_NE(request(), nullptr);
}

TEST_F(AttackReactionTest, AFullDodgeAddsItsRollToTheRangeNowAndLater) {
  bea->actionsLeft = 0;
  attack();
  clickOn(action->fullyReactButton);
  rollTyped(6);
  // The bare roll is recorded while the text shows the sum of 14. Storing the sum would count the
  // first range again in the next attack.
  EXPECT_EQ(bea->dodgeRoll, 6);
  EXPECT_EQ(action->reaction, 6 + 8);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea is doing a full reaction\n"
            "Bea rolled dodge of 14\n"
            "Target number is 14\n");
  rollTyped(0);
  clickOn(action->okButton);

  // Later in the round, closer in: the recorded roll plus the new range.
  freshMap();
  targetAtDistance(30);  // range difficulty 10
  attack();
  EXPECT_EQ(request(), nullptr);
  // The recorded 6 plus the new range difficulty of 10 makes 16. Bea's count is -1 by now, yet her
  // recorded full dodge takes precedence over "can't react".
  EXPECT_EQ(action->reaction, 16);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 30.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea was fully dodging.\n"
            "Total difficulty is 16\n");
}

TEST_F(AttackReactionTest, AFullParryAddsItsRollToTheReach) {
  sword(ann);
  sword(bea);
  targetAtDistance(1);
  bea->actionsLeft = 0;
  attack();
  clickOn(action->fullyReactButton);
  rollTyped(5);
  EXPECT_EQ(bea->parryRoll, 5);
  // The roll of 5 is added to the sword's difficulty of 15, whereas an ordinary parry would
  // replace it.
  EXPECT_EQ(action->difficulty, 5 + 15);
  rollTyped(0);
  clickOn(action->okButton);

  // The distance and the weapon are unchanged, so the recorded 5 gives the same 20 again with no
  // new roll.
  attack();
  EXPECT_NE(action->text->text.find("Bea was fully parrying.\nTotal difficulty is 20\n"),
            std::string::npos)
      << action->text->text;
}

TEST_F(AttackReactionTest, ATargetThatMayNotActIsNotAsked) {
  bea->actionsTaken = -1;  // a full-out move, a fall, a wound
  attack();
  EXPECT_EQ(request(), nullptr);
  // With no roll on record, a count of -1 leaves the range difficulty alone to stand as the
  // reaction, and Ann's attack roll opens at once.
  EXPECT_EQ(action->reaction, 8);
  EXPECT_EQ(action->text->text,
            "Ann shoots Bea at 20.0m\n"
            "Position adds cover of 0D (0)\n"
            "Bea can't react.\n"
            "Total difficulty is 8\n");
  EXPECT_EQ(&roller()->character, ann);
  EXPECT_EQ(roller()->rollName, "Carbine");
}

}  // namespace
