// The dice roller with physical dice: faces typed into the typed-result field, what it refuses,
// the wild die's next face asked for in the same field, point dice typed as faces, and totals
// typed into the result field that count even without Enter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roll_fixture.h"
#include "ui/text_font.h"

namespace {

using Strings = std::vector<std::string>;

// Covers dice rolled by hand. Several numbers separated by spaces are read as faces, to which the
// pips are added, while a single number would be the finished total. For Ann's 3D+2 the first two
// faces are the normal dice and the rest belong to the wild die. Input that is refused or
// incomplete stays in the field, so the tests go on typing at its end.
class RollTypedTest : public roll_test::RollTest {
 protected:
  Character* ann = character("Ann", {{"Dexterity", {3, 2}}});

  // Types `text` as keys: digits, spaces and letters.
  void typeText(const std::string& text) {
    std::vector<int> keys;
    for (char c : text) {
      if (c == ' ') {
        keys.push_back(glfw2::kKeySpace);
      } else if (c >= 'a' && c <= 'z') {
        // GLFW numbers its letter keys by the upper-case ASCII code, so 'a' becomes 65. Digit keys
        // equal their characters and pass through unchanged below.
        keys.push_back(c - 'a' + 'A');
      } else {
        keys.push_back(c);
      }
    }
    typeKeys(keys);
  }
  void typeInto(Roll* roll, const std::string& text) {
    // The click gives the field the keyboard but keeps its text, so the new keys are added to what
    // is already there.
    clickOn(roll->typedField);
    typeText(text);
  }
};

TEST_F(RollTypedTest, TypedFacesAreShownAndAddedAsTheDiceTheyAre) {
  const Colour green = {0, 0.85f, 0, 1}, red = {1, 0, 0, 1};
  struct Case {
    const char* typed;
    int total;
    Strings labels;
    std::vector<int> normal, wild;
    Colour wildColour;
  };
  // The sums match those of rolled dice. For "3 5 6 1" the faces and pips make 17, and the closing
  // wild one takes itself and the 5, leaving 11.
  const Case cases[] = {
      {"3 5 4", 14, {"3", "5", "4"}, {3, 5}, {4}, green},
      {"3 5 1", 5, {"3", "5", "1"}, {3, 5}, {1}, red},
      {"3 5 6 1", 11, {"3", "5", "6", "1"}, {3, 5}, {6, 1}, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Roll* roll = roller(ann, "Dexterity", 0);
    // Typed faces must not use up random numbers; the count left is compared with this copy.
    const RandomSource untouched = roll->random;
    typeInto(roll, c.typed);
    pressEnter();
    EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
    EXPECT_EQ(roll->total, c.total);
    EXPECT_EQ(roll->diceTotal, c.total);
    EXPECT_EQ(roll->normalDice, c.normal);
    EXPECT_EQ(roll->wildDice, c.wild);
    // Faces are dice, not a typed total: the fight log lists them as the dice.
    EXPECT_FALSE(roll->typedFirst);
    EXPECT_EQ(diceOnRow(roll, 7), c.labels);
    EXPECT_EQ(roll->diceLabels.back()->foreground, c.wildColour);
    EXPECT_EQ(roll->random.left, untouched.left);
    EXPECT_EQ(roll->typedField->ownText, "");
    roll->close(roll);
  }
}

TEST_F(RollTypedTest, AWildSixAsksForTheNextFaceInTheSameField) {
  Roll* roll = roller(ann, "Dexterity", 0);
  typeInto(roll, "3 5 6");
  pressEnter();
  // A six on the wild die needs another face, so nothing is rolled yet and the stage stays as it
  // was.
  EXPECT_EQ(roll->stage, Roll::Stage::Ready);
  EXPECT_TRUE(roll->typedMessage->visible);
  EXPECT_EQ(roll->typedMessage->caption, "The wild die shows 6: type its next face");
  // The space added at the end lets the next face be typed straight away without joining the 6.
  EXPECT_EQ(roll->typedField->ownText, "3 5 6 ");
  EXPECT_EQ(inputState.keyboardFocus, roll->typedField);

  typeText("6");
  clickOn(roll->mainButton);
  EXPECT_EQ(roll->stage, Roll::Stage::Ready);
  EXPECT_EQ(roll->typedField->ownText, "3 5 6 6 ");

  typeInto(roll, "2");
  pressEnter();
  EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
  // The leading 2 is the pips; the other five numbers are the typed faces.
  EXPECT_EQ(roll->total, 2 + 3 + 5 + 6 + 6 + 2);
  EXPECT_EQ(roll->wildDice, (std::vector<int>{6, 6, 2}));
  EXPECT_FALSE(roll->typedMessage->visible);
}

TEST_F(RollTypedTest, WhatCannotBeUsedIsRefusedInTheFieldAndNothingIsRolled) {
  // In turn: a face below 1, a face above 6, a face too few for three dice, a face too many after
  // a wild 4 that does not roll again, and two entries with letters.
  const char* const refused[] = {"3 0 4", "3 7 4", "3 5", "3 5 4 2", "3 a 4", "x"};
  for (const char* typed : refused) {
    SCOPED_TRACE(typed);
    Roll* roll = roller(ann, "Dexterity", 0);
    const RandomSource untouched = roll->random;
    typeInto(roll, typed);
    clickOn(roll->mainButton);
    EXPECT_EQ(roll->stage, Roll::Stage::Ready);
    EXPECT_EQ(roll->total, 0);
    EXPECT_TRUE(roll->normalDice.empty());
    EXPECT_TRUE(roll->diceLabels.empty());
    EXPECT_EQ(roll->random.left, untouched.left);
    EXPECT_EQ(roll->typedField->ownText, typed) << "kept to be put right";
    EXPECT_TRUE(roll->typedMessage->visible);
    EXPECT_FALSE(roll->typedMessage->caption.empty());
    EXPECT_EQ(TextFont::lineCount(roll->typedMessage->caption), 1);
    // The click on the button must not keep the keyboard, or the correction typed next would miss
    // the field.
    EXPECT_EQ(inputState.keyboardFocus, roll->typedField);
    // Putting it right takes the reason away.
    typeKeys({glfw2::kKeyBackspace});
    EXPECT_FALSE(roll->typedMessage->visible);
    roll->close(roll);
  }
}

TEST_F(RollTypedTest, PointDiceTypedAsFacesExplodeOnSixesAndCostThePoints) {
  ann->characterPoints = 3;
  Roll* roll = roller(ann, "Dexterity", 3, {3, 5, 4});
  clickOn(roll->mainButton);
  ASSERT_EQ(roll->total, 14);
  clickOn(roll->pointSwitches[1]);

  typeInto(roll, "6 3 9");
  pressEnter();
  EXPECT_EQ(roll->stage, Roll::Stage::PointsChosen);
  EXPECT_EQ(roll->typedMessage->caption, "A die shows 1 to 6, not 9");
  EXPECT_EQ(ann->characterPoints, 3);

  // Removes the 9 and leaves "6 3 ", so the 6 typed next is the second point die. The first die is
  // complete with 6 and 3.
  typeKeys({glfw2::kKeyBackspace});
  typeText("6");
  pressEnter();
  EXPECT_EQ(roll->typedMessage->caption, "A point die shows 6: type its next face");
  typeText("2");
  pressEnter();
  EXPECT_EQ(roll->stage, Roll::Stage::Rolled);
  // The first roll of 14 plus 6 + 3 for one point die and 6 + 2 for the other.
  EXPECT_EQ(roll->total, 14 + 6 + 3 + 6 + 2);
  EXPECT_EQ(diceOnRow(roll, 10), (Strings{"6", "3", "6", "2"}));
  // The refused and the unfinished entries add no steps of their own: one step holds the four
  // faces, and the two points are paid once.
  ASSERT_EQ(roll->pointSteps.size(), 1u);
  EXPECT_TRUE(roll->pointSteps[0].typed);
  EXPECT_EQ(roll->pointSteps[0].dice, (std::vector<int>{6, 3, 6, 2}));
  EXPECT_EQ(ann->characterPoints, 1);
}

// A total typed into the result field and not committed with Enter is the one handed on, whether
// "Done" closes the roller or points are rolled on top of it; the dice's own total stays known.
TEST_F(RollTypedTest, AnEditOfTheResultFieldCountsWithoutEnter) {
  // Records what the close callback and the roll watcher each read from the roller, as the roller
  // is not read after "Done".
  struct Seen {
    int total = -1, diceTotal = -1, watched = -1;
    int closed(Window* sender) {
      if (auto* roll = dynamic_cast<Roll*>(sender)) total = roll->total;
      return 0;
    }
    int watch(Window* sender) {
      if (auto* roll = dynamic_cast<Roll*>(sender)) {
        watched = roll->total;
        diceTotal = roll->diceTotal;
      }
      return 0;
    }
  } seen;
  rollWatcher = Callback(&seen, &Seen::watch);
  Roll* roll = roller(ann, "Dexterity", 0, {3, 5, 3});
  roll->onClose = Callback(&seen, &Seen::closed);
  clickOn(roll->mainButton);
  // 3 + 5 + 3 plus two pips. The edit to 14 below changes the total but must leave diceTotal at
  // this 13.
  ASSERT_EQ(roll->total, 13);
  clickOn(roll->resultField);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  typeText("14");
  clickOn(roll->mainButton);
  // The watcher points at the local seen, so it is detached before the second roller is used.
  rollWatcher = Callback();
  EXPECT_EQ(seen.total, 14);
  EXPECT_EQ(seen.watched, 14);
  EXPECT_EQ(seen.diceTotal, 13);

  ann->characterPoints = 2;
  roll = roller(ann, "Dexterity", 2, {3, 5, 3, 4});
  clickOn(roll->mainButton);
  clickOn(roll->resultField);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  typeText("20");
  // The edit to 20 has not been committed when the point is chosen, and it must still be the base
  // for the point die.
  clickOn(roll->pointSwitches[0]);
  clickOn(roll->mainButton);
  // The edited 20 plus the point die's 4, while diceTotal below adds the same 4 to the 13 the dice
  // gave.
  EXPECT_EQ(roll->total, 24);
  EXPECT_EQ(roll->resultField->ownValue, 24);
  EXPECT_EQ(roll->diceTotal, 17);
}

}  // namespace
