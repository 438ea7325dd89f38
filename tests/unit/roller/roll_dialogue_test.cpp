// The dice roller's stages: the first roll (dice with and without the wild die, or a typed
// result), the total overridden by hand, character points spent in one or several steps, and
// "Done" handing the total to the caller.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "roll_fixture.h"
#include "text_font_fixture.h"
#include "ui/label.h"
#include "ui/text_font.h"

namespace {

using Strings = std::vector<std::string>;
using Flags = std::vector<bool>;
using ui_test::Handler;

// Drives the roller through clicks and keys and reads its state after each step. The faces handed
// to roller() are used up in order: first the normal dice, then the wild die, then any point dice.
// Ann's 3D+2 means two normal dice and a wild die plus two pips, so the faces 3, 5, 4 used in many
// tests total 14. Her Perception of 0D+2 leaves the wild die alone.
class RollDialogueTest : public roll_test::RollTest {
 protected:
  Character* ann = character("Ann", {{"Dexterity", {3, 2}}, {"Perception", {0, 2}}});
};

TEST_F(RollDialogueTest, ReadyShowsTheCodeTheTypedResultFieldRollAndWildDie) {
  Roll* roll = roller(ann, "Dexterity", 2);
  EXPECT_EQ(roll->title, "Dice Roller");
  EXPECT_FLOAT_EQ(roll->width, 30);
  EXPECT_FLOAT_EQ(roll->height, 24);
  // Centred in the 100 x 100 root.
  EXPECT_FLOAT_EQ(roll->x, 35);
  EXPECT_FLOAT_EQ(roll->y, 38);
  EXPECT_FLOAT_EQ(roll->textSize, 1.5f);

  struct Place {
    const char* what;
    const Window* window;
    float x, y, width, height;
    bool visible;
  };
  // Places are relative to the roller, not to the root. The hidden windows already have their
  // final places, so a later stage has to change visibility alone. The point switches stand 3
  // apart, which puts the fifth at 9 + 4 * 3 = 21.
  const Place places[] = {
      {"heading", roll->heading, 1, 3.5f, 10, 1.5f, true},
      {"total label", roll->totalLabel, 2, 13, 5, 2, false},
      {"result field", roll->resultField, 7.5f, 13, 4, 2, false},
      {"reset", roll->resetButton, 12, 13, 6.75f, 2, false},
      {"use CP", roll->pointsLabel, 2.2f, 16.75f, 4, 1.5f, false},
      {"switch 1", roll->pointSwitches[0], 9, 16.5f, 2, 2, false},
      {"switch 5", roll->pointSwitches[4], 21, 16.5f, 2, 2, false},
      {"typed result", roll->typedField, 1, 21, 6, 2, true},
      {"main button", roll->mainButton, 9, 21, 6, 2, true},
      {"wild die", roll->wildSwitch, 17, 21, 4.5f, 2, true},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    EXPECT_FLOAT_EQ(p.window->x, p.x);
    EXPECT_FLOAT_EQ(p.window->y, p.y);
    EXPECT_FLOAT_EQ(p.window->width, p.width);
    EXPECT_FLOAT_EQ(p.window->height, p.height);
    EXPECT_EQ(p.window->visible, p.visible);
  }
  EXPECT_EQ(roll->mainButton->caption, "Roll");
  EXPECT_EQ(roll->resetButton->caption, "Reset");
  EXPECT_EQ(roll->wildSwitch->caption, "WD");
  EXPECT_TRUE(roll->wildSwitch->state);
  EXPECT_EQ(roll->typedField->text(), "");
  EXPECT_EQ(roll->pointSwitches[2]->caption, "3");
  EXPECT_EQ(roll->total, 0);
  EXPECT_EQ(roll->stage, Roll::Stage::Ready);
}

// The heading may name a long character and skill: it breaks between words onto a second line
// instead of running past the right frame, so the code to roll is still shown; the label keeps
// the whole heading. A short heading is drawn whole on one line.
TEST_F(RollDialogueTest, ALongHeadingBreaksBeforeTheRightFrame) {
  ui_test::TestFont font;
  Character* brask = character("Sergeant Brask", {{"Brawling Parry", {3, 0}}});
  struct Case {
    Character* who;
    const char* skill;
    const char* caption;
    bool whole;
  };
  const Case cases[] = {
      {ann, "Dexterity", "Ann rolls Dexterity (3D+2)", true},
      {brask, "Brawling Parry", "Sergeant Brask rolls Brawling Parry (3D)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Roll* roll = roller(c.who, c.skill, 2);
    auto* heading = dynamic_cast<FittedLabel*>(roll->heading);
    // The lines below dereference the cast, so a heading of another type has to end the test here.
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->caption, c.caption);
    const std::string shown = heading->shownCaption();
    // A line break in the shown text makes it differ from the caption, so equality means that the
    // heading was drawn whole.
    EXPECT_EQ(shown == c.caption, c.whole) << shown;
    EXPECT_EQ(TextFont::lineCount(shown), c.whole ? 1 : 2) << shown;
    // Nothing of the heading is lost: only spaces became line breaks.
    std::string joined = shown;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, c.caption);
    // Drawn from the label's text start (0.25 in at this height) to at most the frame.
    EXPECT_LE(heading->x + 0.2f + textFont.textWidth(shown, heading->textSize), roll->width);
  }
}

TEST_F(RollDialogueTest, FirstRollsAsATable) {
  struct Case {
    const char* what;
    DiceCode code;
    bool wild;
    std::vector<int> faces;
    int total;
    Strings labels;
    Colour wildColour;
  };
  const Colour green = {0, 0.85f, 0, 1}, red = {1, 0, 0, 1};
  // Totals are all faces plus the pips, less what a wild one takes. For 3, 5, 1 with two pips that
  // is 11 - 1 - 5 = 5. For 3, 5, 6, 1 it is 17 - 1 - 5 = 11: the one that ends the chain still
  // costs the best normal die, but the colour follows the first wild face. With no normal dice, a
  // wild one removes itself and leaves the two pips.
  const Case cases[] = {
      {"two normal dice and a wild die", {3, 2}, true, {3, 5, 4}, 14, {"3", "5", "4"}, green},
      {"a wild six rolls again", {3, 2}, true, {3, 5, 6, 4}, 20, {"3", "5", "6", "4"}, green},
      {"a first wild one takes itself and the best die",
       {3, 2},
       true,
       {3, 5, 1},
       5,
       {"3", "5", "1"},
       red},
      {"six then one: still taken, but green",
       {3, 2},
       true,
       {3, 5, 6, 1},
       11,
       {"3", "5", "6", "1"},
       green},
      {"without the wild die: three normal dice",
       {3, 2},
       false,
       {2, 4, 6},
       14,
       {"2", "4", "6"},
       green},
      {"no dice still rolls the wild die", {0, 2}, true, {4}, 6, {"4"}, green},
      {"a wild one alone loses only itself", {0, 2}, true, {1}, 2, {"1"}, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first skill is Dexterity, the one rolled below. Its code is replaced before the roller
    // is built, because the roller holds the code in a field of its own.
    ann->skills.front()->code = c.code;
    Roll* roll = roller(ann, "Dexterity", 0, c.faces);
    // The switch starts on, so one click turns the wild die off.
    if (!c.wild) clickOn(roll->wildSwitch);
    ASSERT_EQ(roll->wildSwitch->state, c.wild);
    clickOn(roll->mainButton);
    EXPECT_EQ(roll->total, c.total);
    EXPECT_EQ(roll->resultField->ownValue, c.total);
    EXPECT_EQ(diceOnRow(roll, 7), c.labels);
    for (std::size_t k = 0; k < roll->diceLabels.size(); ++k) {
      const Label* label = roll->diceLabels[k];
      EXPECT_FLOAT_EQ(label->x, 2.5f * (k + 1));
      EXPECT_FLOAT_EQ(label->width, 2);
      EXPECT_FLOAT_EQ(label->height, 2);
      // Labels follow the order of the dice, normal ones first, so each index past the normal dice
      // belongs to the wild die or its rerolls. Without the wild die no index gets there, and the
      // wildColour of that case is not used.
      const bool isWild = k >= roll->normalDice.size();
      const Colour expected = isWild ? c.wildColour : Colour{0, 0, 0, 1};
      EXPECT_EQ(label->foreground, expected) << "die " << k;
    }
    EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
    EXPECT_EQ(roll->mainButton->caption, "Done");
    EXPECT_TRUE(roll->totalLabel->visible);
    EXPECT_TRUE(roll->resultField->visible);
    EXPECT_FALSE(roll->typedField->visible);
    EXPECT_FALSE(roll->wildSwitch->visible);
    EXPECT_FALSE(roll->pointsLabel->visible);
    // The next case opens its roller in the same place, so this one has to go first.
    roll->close(roll);
  }
}

TEST_F(RollDialogueTest, ATypedResultIsTheTotalAsOneDieWithoutThePips) {
  Roll* roll = roller(ann, "Dexterity", 0);
  // A copy taken before the roll: an equal count left afterwards shows that no random number was
  // drawn.
  const RandomSource untouched = roll->random;
  clickOn(roll->typedField);
  typeNumber(14);
  clickOn(roll->mainButton);
  // A single typed number is the finished total. Ann's two pips are not added, or this would be
  // 16.
  EXPECT_EQ(roll->total, 14);
  EXPECT_EQ(diceOnRow(roll, 7), Strings{"14"});
  EXPECT_EQ(roll->normalDice, std::vector<int>{14});
  EXPECT_TRUE(roll->wildDice.empty());
  EXPECT_EQ(roll->random.left, untouched.left);
  // The field is emptied after use because the same field later takes the result of point dice.
  EXPECT_EQ(roll->typedField->ownText, "");
}

TEST_F(RollDialogueTest, EnterInTheTypedResultFieldRollsWithIt) {
  Roll* roll = roller(ann, "Dexterity", 0);
  clickOn(roll->typedField);
  typeNumber(9);
  pressEnter();
  EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
  EXPECT_EQ(roll->total, 9);
  EXPECT_EQ(roll->typedField->text(), "");
}

// A typed result taken back to nothing rolls the dice; a field that cannot be emptied would
// leave a 0 that "Roll" then uses.
TEST_F(RollDialogueTest, AnEmptiedTypedResultFieldRollsTheDice) {
  Roll* roll = roller(ann, "Dexterity", 0, {2, 2, 2});
  clickOn(roll->typedField);
  typeNumber(14);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  EXPECT_EQ(roll->typedField->text(), "");
  clickOn(roll->mainButton);
  // Three scripted twos plus two pips. A leftover typed number would have shown up as the total
  // and as a single normal die.
  EXPECT_EQ(roll->total, 8);
  EXPECT_EQ(roll->normalDice.size(), 2u);
}

TEST_F(RollDialogueTest, DoneClosesAndTheCallerReadsTheTotalInOnClose) {
  struct Caller {
    // Stays -1 if the callback is not called or its sender is not a Roll.
    int seen = -1;
    int closed(Window* sender) {
      if (auto* roll = dynamic_cast<Roll*>(sender)) seen = roll->total;
      return 0;
    }
  } caller;
  Roll* roll = roller(ann, "Dexterity", 0, {3, 5, 4});
  roll->onClose = Callback(&caller, &Caller::closed);
  // The second click ends the roller's life, so the test asks the tracker and the caller from then
  // on and no longer touches the roll pointer.
  WindowTracker alive(roll);
  clickOn(roll->mainButton);
  EXPECT_TRUE(alive);
  clickOn(roll->mainButton);
  EXPECT_FALSE(alive);
  EXPECT_EQ(caller.seen, 14);
}

TEST_F(RollDialogueTest, TheTotalCanBeOverriddenAndReset) {
  Roll* roll = roller(ann, "Dexterity", 0, {3, 5, 4});
  clickOn(roll->mainButton);
  ASSERT_EQ(roll->total, 14);

  clickOn(roll->resultField);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  EXPECT_TRUE(roll->resetButton->visible);
  typeNumber(20);
  // Typing changes the field alone; the total waits for Enter.
  EXPECT_EQ(roll->total, 14);  // not yet committed
  pressEnter();
  EXPECT_EQ(roll->total, 20);
  EXPECT_FALSE(roll->resetButton->visible);

  clickOn(roll->resultField);
  // Leaves "2" in the field, an edit that has not been committed.
  typeKeys({glfw2::kKeyBackspace});
  ASSERT_TRUE(roll->resetButton->visible);
  clickOn(roll->resetButton);
  // Reset goes back to the last committed total, 20, and not to the 14 that the dice gave.
  EXPECT_EQ(roll->resultField->ownValue, 20);
  EXPECT_EQ(roll->total, 20);
  EXPECT_FALSE(roll->resetButton->visible);
}

TEST_F(RollDialogueTest, ThePointLimitIsCutToTheCharactersPoints) {
  struct Case {
    int limit, points;
    Flags shown;
  };
  // The number of switches is the smaller of limit and points, and no less than zero: limit 2 with
  // 1 point shows one, and -4 points show none. The label follows the first switch, so it
  // disappears when there is nothing to offer.
  const Case cases[] = {
      {2, 1, {true, false, false, false, false}},   {2, 6, {true, true, false, false, false}},
      {5, 9, {true, true, true, true, true}},       {0, 9, {false, false, false, false, false}},
      {2, -4, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", points " + std::to_string(c.points));
    ann->characterPoints = c.points;
    // The wild die shows 2, neither a one nor a six, so these three faces are enough for the roll.
    Roll* roll = roller(ann, "Dexterity", c.limit, {1, 1, 2});
    EXPECT_EQ(shownPointSwitches(roll), (Flags{false, false, false, false, false}));
    clickOn(roll->mainButton);
    EXPECT_EQ(shownPointSwitches(roll), c.shown);
    EXPECT_EQ(roll->pointsLabel->visible, c.shown[0]);
    roll->close(roll);
  }
}

TEST_F(RollDialogueTest, SpendingTheOnlyPointLeavesNoneAndRemovesTheOffer) {
  ann->characterPoints = 1;
  // Normal dice 3 and 5, wild die 4; then a point die that explodes: 6, 3.
  Roll* roll = roller(ann, "Dexterity", 2, {3, 5, 4, 6, 3});
  clickOn(roll->mainButton);
  ASSERT_TRUE(roll->pointSwitches[0]->visible);

  // Choosing points changes the stage and the button but rolls nothing yet; the points are paid
  // when "Roll" is clicked.
  clickOn(roll->pointSwitches[0]);
  EXPECT_EQ(roll->stage, Roll::Stage::PointsChosen);
  EXPECT_EQ(roll->pointsToSpend, 1);
  EXPECT_EQ(roll->mainButton->caption, "Roll");
  EXPECT_TRUE(roll->typedField->visible);

  clickOn(roll->mainButton);
  // The one point buys one die, and its six rolls again: 6 + 3 = 9. Pips were counted in the first
  // roll and are not added a second time.
  EXPECT_EQ(roll->total, 14 + 9);
  EXPECT_EQ(roll->resultField->ownValue, 23);
  EXPECT_EQ(ann->characterPoints, 0);
  // The limit of 2 was cut to the single point Ann had, and spending it brings the limit to zero.
  EXPECT_EQ(roll->pointLimit, 0);
  EXPECT_EQ(diceOnRow(roll, 10), (Strings{"6", "3"}));
  for (const Label* label : roll->diceLabels) {
    // The point dice have a row of their own at y 10, below the first roll at y 7.
    if (label->y == 10) {
      EXPECT_EQ(label->foreground, (Colour{0, 0, 0.85f, 1}));
    }
  }
  EXPECT_FALSE(roll->pointsLabel->visible);
  EXPECT_EQ(shownPointSwitches(roll), (Flags{false, false, false, false, false}));
  EXPECT_EQ(roll->mainButton->caption, "Done");
  EXPECT_FALSE(roll->typedField->visible);
}

TEST_F(RollDialogueTest, PointsAreSpentInSeveralStepsUpToTheLimit) {
  ann->characterPoints = 5;
  // First roll 3, 5, wild 4; one point: 4; two points: 2 and 6, 5.
  Roll* roll = roller(ann, "Dexterity", 3, {3, 5, 4, 4, 2, 6, 5});
  clickOn(roll->mainButton);
  clickOn(roll->pointSwitches[0]);
  clickOn(roll->mainButton);
  EXPECT_EQ(roll->total, 18);
  EXPECT_EQ(ann->characterPoints, 4);
  // One of the three allowed points is gone, so two switches remain, although Ann still has four
  // points.
  EXPECT_EQ(shownPointSwitches(roll), (Flags{true, true, false, false, false}));
  EXPECT_TRUE(roll->pointsLabel->visible);
  // The used switch is turned off again, so the next step starts with no choice made.
  EXPECT_FALSE(roll->pointSwitches[0]->state);

  clickOn(roll->pointSwitches[1]);
  EXPECT_EQ(roll->pointsToSpend, 2);
  clickOn(roll->mainButton);
  // The first die shows 2 and the second 6 then 5, which makes 2 + 11. A die finishes its rerolls
  // before the next one starts.
  EXPECT_EQ(roll->total, 18 + 2 + 11);
  EXPECT_EQ(ann->characterPoints, 2);
  EXPECT_EQ(roll->pointLimit, 0);
  EXPECT_EQ(diceOnRow(roll, 10), (Strings{"4", "2", "6", "5"}));
  std::vector<float> xs;
  for (const Label* label : roll->diceLabels) {
    if (label->y == 10) xs.push_back(label->x);
  }
  // The dice of the second step continue the row after the 4 from the first step instead of
  // starting again at 2.5.
  EXPECT_EQ(xs, (std::vector<float>{2.5f, 5, 7.5f, 10}));
  EXPECT_FALSE(roll->pointsLabel->visible);
}

TEST_F(RollDialogueTest, SwitchingPointsOnAndOffAndChangingTheChoice) {
  ann->characterPoints = 5;
  Roll* roll = roller(ann, "Dexterity", 5, {3, 5, 4});
  clickOn(roll->mainButton);

  clickOn(roll->pointSwitches[1]);
  // The switches exclude one another: choosing four points turns off the choice of two, and
  // pointsToSpend is replaced, not added to.
  clickOn(roll->pointSwitches[3]);
  EXPECT_FALSE(roll->pointSwitches[1]->state);
  EXPECT_TRUE(roll->pointSwitches[3]->state);
  EXPECT_EQ(roll->pointsToSpend, 4);

  // Clicking the active switch withdraws the choice. The roller returns to Rolled with "Done" on
  // the button, and no points have been paid.
  clickOn(roll->pointSwitches[3]);
  EXPECT_EQ(roll->pointsToSpend, 0);
  EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
  EXPECT_EQ(roll->mainButton->caption, "Done");
  EXPECT_FALSE(roll->typedField->visible);
  EXPECT_EQ(ann->characterPoints, 5);
}

TEST_F(RollDialogueTest, ATypedPointResultIsOnePointDieAndStillCostsThePoints) {
  ann->characterPoints = 3;
  Roll* roll = roller(ann, "Dexterity", 3, {3, 5, 4});
  clickOn(roll->typedField);  // typed first roll: the field is used once and emptied
  typeNumber(10);
  clickOn(roll->mainButton);
  ASSERT_EQ(roll->total, 10);

  // Index 1 stands for two points, which is why the typed 7 below costs two although it counts as
  // one die.
  clickOn(roll->pointSwitches[1]);
  ASSERT_TRUE(roll->typedField->visible);
  EXPECT_EQ(roll->typedField->text(), "");
  clickOn(roll->typedField);
  typeNumber(7);
  pressEnter();
  EXPECT_EQ(roll->total, 17);
  EXPECT_EQ(diceOnRow(roll, 10), Strings{"7"});
  EXPECT_EQ(ann->characterPoints, 1);
  // The limit of 3 less the two points spent leaves one.
  EXPECT_EQ(shownPointSwitches(roll), (Flags{true, false, false, false, false}));
}

TEST_F(RollDialogueTest, InitiativeRollsNeverOfferPoints) {
  ann->characterPoints = 10;
  // The limit of 0 is what keeps the offer away, since Ann has ten points. The total is the wild 4
  // plus two pips.
  Roll* roll = roller(ann, "Perception", 0, {4});
  clickOn(roll->mainButton);
  EXPECT_EQ(roll->total, 6);
  EXPECT_FALSE(roll->pointsLabel->visible);
  EXPECT_EQ(shownPointSwitches(roll), (Flags{false, false, false, false, false}));
}

TEST_F(RollDialogueTest, AHugeCodeRollsABoundedNumberOfDiceAndShowsOnlyTheLabelsThatFit) {
  // A code this large would otherwise mean two billion dice, so the roller has to stop at
  // kMostDiceRolled.
  ann->skills.front()->code = DiceCode(2000000000, 0);
  auto* roll = new Roll(*ann, &root, "Dexterity", 0, -1, -1);
  // Real random dice are wanted here, and the fixed seed makes them the same on each run.
  roll->random.seedFromValue(5489);
  roll->wildSwitch->state = false;
  clickOn(roll->mainButton);
  EXPECT_EQ(roll->normalDice.size(), static_cast<std::size_t>(Roll::kMostDiceRolled));
  EXPECT_EQ(roll->diceLabels.size(), 12u);
  // Each die adds 1 to 6 and there are no pips, so the total lies between the number of dice and
  // six times that number.
  EXPECT_GT(roll->total, Roll::kMostDiceRolled);
  EXPECT_LE(roll->total, 6 * Roll::kMostDiceRolled);
}

TEST_F(RollDialogueTest, TypedResultsNearTheIntegerLimitWrapInsteadOfOverflowing) {
  ann->characterPoints = 1;
  Roll* roll = roller(ann, "Dexterity", 1);
  // Written straight into the field instead of typed key by key.
  roll->typedField->ownText = "2147483647";
  clickOn(roll->mainButton);
  clickOn(roll->pointSwitches[0]);
  roll->typedField->ownText = "2";
  clickOn(roll->mainButton);
  // 2147483647 + 2 wraps past the largest int to -2147483647. Signed overflow is undefined in C++,
  // so the sum must not be made with a plain int addition.
  EXPECT_EQ(roll->total, -2147483647);
}

TEST_F(RollDialogueTest, EachRollerHasItsOwnAutomaticallySeededSource) {
  Roll* a = new Roll(*ann, &root, "Dexterity", 0, 0, 0);
  Roll* b = new Roll(*ann, &root, "Dexterity", 0, 0, 0);
  // Two sources started from the same seed would give the same first word.
  EXPECT_NE(a->random.nextWord(), b->random.nextWord());
}

}  // namespace
