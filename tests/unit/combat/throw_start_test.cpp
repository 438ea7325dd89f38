// The start of a throw: the refusals and their order, the silent refusals where there is nothing
// to throw at, the dialogue and its timer window, and the combat tool starting the throw.

#include <gtest/gtest.h>

#include <string>

#include "throw_fixture.h"

namespace {

// Checks how a throw opens or is refused, judged by the state the ThrowAction is left in right
// after it is started. A refused throw stays invisible and has no timer window, while an open one
// holds a target, a distance, a difficulty and a child window for the fuse. The first three tests
// start the action themselves, so the two that refuse it also delete it. The last two go through
// the combat tool's click on an empty cell, where the tool owns the outcome: it keeps an open
// throw as its child and destroys a refused one.
class ThrowStartTest : public throw_test::ThrowTest {};

// Rows with two causes at once pin the order: the far cell combined with no actions must still
// report the actions, and the far cell combined with a 4D penalty must still report the range. The
// penalty rows imply a skill of 4D: less 4D it is 0D, and less 3D+1 it is 1D-1, which is refused
// although a whole die remains.
TEST_F(ThrowStartTest, RefusalsShowTheirMessageBoxInOrder) {
  struct Case {
    const char* what;
    int actionsLeft;
    int actionsTaken;
    Cell* target;
    DiceCode penalty;
    const char* title;
    const char* message;
  };
  Cell* near = &cell(4, 5);
  Cell* far = &cell(12, 5);  // 9.5 m: beyond the last range band
  const Case cases[] = {
      {"no actions left", 0, 0, near, {}, "Nope", "No more actions this round"},
      {"no actions before out of range", 0, 0, far, {}, "Nope", "No more actions this round"},
      {"exclusive", 2, -1, near, {}, "Too exclusive", "You're already doing something exclusive"},
      {"exclusive before out of range",
       2,
       -1,
       far,
       {},
       "Too exclusive",
       "You're already doing something exclusive"},
      {"out of range", 2, 0, far, {}, "Out of Range", "Think of something else"},
      {"out of range before penalties",
       2,
       0,
       far,
       {4, 0},
       "Out of Range",
       "Think of something else"},
      {"penalties eat the skill",
       2,
       0,
       near,
       {4, 0},
       "No Dice",
       "Due to your penalties your skill is 0D.\nBottom line: not gonna happen."},
      {"one die less one pip is no skill",
       2,
       0,
       near,
       {3, 1},
       "No Dice",
       "Due to your penalties your skill is 1D-1.\nBottom line: not gonna happen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ann->actionsLeft = c.actionsLeft;
    ann->actionsTaken = c.actionsTaken;
    map->hoveredCell = c.target;
    // Ann is shared by all rows, so a penalty left from the row before would add to this one and
    // change the dice in the message.
    ann->penalties.deleteAll();
    if (!isZero(c.penalty)) ann->addPenalty(new Penalty("Wound", c.penalty, -1, "All"));

    ThrowAction* action = startThrow();
    EXPECT_FALSE(action->visible);
    EXPECT_EQ(action->timerWindow, nullptr);
    EXPECT_EQ(openRoll(), nullptr);
    const auto boxes = messageBoxes();
    // Fatal, because boxes[0] is read below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, c.title);
    EXPECT_EQ(boxes[0]->messageText->text, c.message);
    // Nothing of the thrower changed.
    EXPECT_EQ(ann->weapon, grenade);
    EXPECT_EQ(ann->inventory.size(), 1u);
    EXPECT_EQ(ann->actionsLeft, c.actionsLeft);
    EXPECT_EQ(ann->actionsTaken, c.actionsTaken);
    EXPECT_FALSE(grenade->onExplode.isSet());

    delete action;
    // The box outlives the action, so it is deleted separately; otherwise the next row would count
    // two.
    delete boxes[0];
  }
}

TEST_F(ThrowStartTest, NothingToThrowAtRefusesSilently) {
  struct Case {
    const char* what;
    void (*arrange)(ThrowStartTest&);
  };
  const Case cases[] = {
      {"no grenade in hand", [](ThrowStartTest& t) { t.ann->unequip(t.grenade); }},
      {"no cell under the pointer", [](ThrowStartTest& t) { t.map->hoveredCell = nullptr; }},
      {"thrower not on the map",
       [](ThrowStartTest& t) {
         // The link between cell and character runs both ways, so both ends are cleared.
         t.cell(0, 2).occupant = nullptr;
         t.ann->cell = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    auto* action = new ThrowAction(*ann, *combat, *map);
    EXPECT_FALSE(action->visible);
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(action->timerWindow, nullptr);
    delete action;
    // Back to the fixture's thrower.
    ann->equip(grenade);
    // Everything is put back after each case, whichever part it disturbed, so each case has just
    // one cause.
    map->hoveredCell = &cell(4, 5);
    placeCharacter(*ann, cell(0, 2));
  }
}

TEST_F(ThrowStartTest, AnOpenThrowShowsDistanceDifficultyAndTheTimerWindow) {
  ThrowAction* action = startThrow();
  ASSERT_TRUE(action->visible);
  EXPECT_EQ(action->title, "Resolving Throw");
  EXPECT_EQ(action->parent, combat);
  EXPECT_FLOAT_EQ(action->width, 30);
  EXPECT_FLOAT_EQ(action->height, 30);
  // Centred in the 100 x 97 combat tool.
  EXPECT_FLOAT_EQ(action->x, 35);
  // (97 - 30) / 2 = 33.5, as x is (100 - 30) / 2 = 35.
  EXPECT_FLOAT_EQ(action->y, 33.5f);
  EXPECT_FLOAT_EQ(action->textSize, 1.5f);
  EXPECT_EQ(action->target, &cell(4, 5));
  // The square root of 18; the text below shows it rounded to 4.2m.
  EXPECT_NEAR(action->distance, 4.2426f, 1e-4);
  EXPECT_EQ(action->difficulty, 9);
  EXPECT_EQ(action->okButton, nullptr);

  ASSERT_NE(action->text, nullptr);
  EXPECT_FLOAT_EQ(action->text->x, 1);
  EXPECT_FLOAT_EQ(action->text->y, 4);
  EXPECT_FLOAT_EQ(action->text->width, 28);
  EXPECT_FLOAT_EQ(action->text->height, 21);
  EXPECT_EQ(action->text->text, "Ann throws grenade at 4.2m\nDifficulty is 9\n");

  TimerWindow* timer = action->timerWindow;
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->parent, action);
  EXPECT_EQ(timer->title, "Set Timer");
  struct Place {
    const char* what;
    const Window* window;
    float x, y, width, height;
  };
  // Positions are relative to the parent: the 10 wide timer window is centred in the 30 wide
  // dialogue, and the label starts at 3.5, where the field ends (1 + 2.5).
  const Place places[] = {
      {"timer window", timer, 10, 10, 10, 10},
      {"impact", timer->impactButton, 1, 4, 6, 2.5f},
      {"rounds field", timer->field, 1, 7.25f, 2.5f, 2},
      {"rounds label", timer->roundsLabel, 3.5f, 7.5f, 3, 1.5f},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    EXPECT_FLOAT_EQ(p.window->x, p.x);
    EXPECT_FLOAT_EQ(p.window->y, p.y);
    EXPECT_FLOAT_EQ(p.window->width, p.width);
    EXPECT_FLOAT_EQ(p.window->height, p.height);
  }
  EXPECT_EQ(timer->impactButton->caption, "Impact");
  EXPECT_EQ(timer->roundsLabel->caption, "rnds");
  // No rounds are preset: the field holds the no-value marker and shows it as empty text.
  EXPECT_EQ(timer->field->ownValue, kNoValue);
  EXPECT_EQ(timer->field->text(), "");
  // Nothing is rolled before the fuse is set.
  EXPECT_EQ(openRoll(), nullptr);
  EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ThrowStartTest, TheCombatToolStartsTheThrowForAWieldedGrenade) {
  // Puts the fight straight into Ann's turn, with no initiative rolls.
  combat->fight.restore(FightPhase::Turns, 1, {ann}, ann, 0);
  combat->emptyCellClicked(map);
  const auto throws = childrenOf<ThrowAction>(combat);
  ASSERT_EQ(throws.size(), 1u);
  EXPECT_TRUE(throws[0]->visible);
  EXPECT_TRUE(combat->busy());
  // The tool hears of the throw's end through this callback.
  EXPECT_EQ(throws[0]->onClose, Callback(combat, &Combat::actionClosed));
}

TEST_F(ThrowStartTest, TheCombatToolDestroysARefusedThrow) {
  combat->fight.restore(FightPhase::Turns, 1, {ann}, ann, 0);
  ann->actionsLeft = 0;
  combat->emptyCellClicked(map);
  EXPECT_TRUE(childrenOf<ThrowAction>(combat).empty());
  // The message box survives the destruction of the throw that raised it.
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(messageBoxes()[0]->title, "Nope");
  // A refusal must not leave the tool busy, since no open throw remains to close.
  EXPECT_FALSE(combat->busy());
  EXPECT_FALSE(grenade->onExplode.isSet());
}

}  // namespace
