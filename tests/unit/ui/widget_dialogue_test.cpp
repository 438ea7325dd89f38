// Dialogues, message boxes and balloons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/balloon.h"
#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/text_font.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class DialogueTest : public WidgetTest {};

struct Rect {
  float x, y, width, height;
};

// Uses EXPECT, so one call reports every side that differs. The window must not be null, and a
// failure is reported at these lines, not at the caller's.
void expectRect(const Window* w, Rect r) {
  EXPECT_FLOAT_EQ(w->x, r.x);
  EXPECT_FLOAT_EQ(w->y, r.y);
  EXPECT_FLOAT_EQ(w->width, r.width);
  EXPECT_FLOAT_EQ(w->height, r.height);
}

TEST_F(DialogueTest, MinusOneCentresInTheParentBySize) {
  struct Case {
    Rect given;
    Rect expected;
  };
  // Each axis is centred on its own, and only when given as -1; 0 is an ordinary position. In the
  // first case x is (100 - 30) / 2 = 35 and y is (97 - 24) / 2 = 36.5.
  const Case cases[] = {
      {{-1, -1, 30, 24}, {35, 36.5f, 30, 24}},
      {{-1, 5, 20, 10}, {40, 5, 20, 10}},
      {{7, -1, 29, 14}, {7, 41.5f, 29, 14}},
      {{0, 0, 1, 1}, {0, 0, 1, 1}},
  };
  // The parent stands at y 3 to show that its own position does not enter the result: a child's
  // place is relative to its parent.
  Window parent(nullptr, 0, 3, 100, 97);
  for (const Case& c : cases) {
    auto* d =
        new Dialogue(&parent, "Dice Roller", c.given.x, c.given.y, c.given.width, c.given.height);
    expectRect(d, c.expected);
    EXPECT_TRUE(d->movable);
    EXPECT_FALSE(d->keepOrder);
    EXPECT_EQ(d->title, "Dice Roller");
    delete d;
  }
  // Without a parent the screen is the frame.
  Dialogue free(nullptr, "Free", -1, -1, 30, 30);
  // The screen measures 100 by 100 units, so both axes give (100 - 30) / 2 = 35.
  expectRect(&free, {35, 35, 30, 30});
}

TEST_F(DialogueTest, SetSizeResizesWithoutMoving) {
  auto* d = new Dialogue(&root, "Character Sheet", -1, -1, 1, 1);
  const float x = d->x;
  const float y = d->y;
  // The -1 was resolved at construction for a 1 by 1 window. Growing it keeps that corner and does
  // not centre the dialogue again.
  d->setSize(43.5f, 60);
  expectRect(d, {x, y, 43.5f, 60});
}

TEST_F(DialogueTest, DraggedByItsTitleBarItMovesAndComesToTheTop) {
  auto* d = new Dialogue(&root, "Item List", 20, 20, 30, 20);
  auto* other = new Dialogue(&root, "NPC List", 25, 25, 30, 20);
  ASSERT_EQ(root.children.back(), other);

  moveTo(22, 21);  // on d's title bar, outside the later sibling
  press();
  moveTo(23, 21);  // the drag starts here: the offset is taken after this step
  // The offset taken at (23, 21) is (3, 1) from the corner at (20, 20), so the pointer at (33, 31)
  // puts the corner at (30, 30).
  moveTo(33, 31);
  release();

  EXPECT_NEAR(d->x, 30, 0.15);
  EXPECT_NEAR(d->y, 30, 0.15);
  EXPECT_EQ(d->parent, &root);
  // The last child is the topmost one. The size check below shows that d was moved to the end of
  // the list, not added a second time.
  EXPECT_EQ(root.children.back(), d);
  EXPECT_EQ(root.children.size(), 2u);
}

TEST_F(DialogueTest, DraggingFromAChildButtonDoesNotMoveTheDialogue) {
  Handler clicked;
  auto* d = new Dialogue(&root, "Resolving Attack", 20, 20, 30, 30);
  auto* button = new Button(d, "OK", 10, 10, 7, 3);
  button->onClick = clicked.callback();
  const UnitPoint at = centreOf(button);
  moveTo(at.x, at.y);
  press();
  // The button covers 30 to 37 by 30 to 33 on the screen and its centre is (33.5, 31.5). The
  // release at (43.5, 41.5) is therefore off the button, which makes it no click, but still inside
  // the dialogue.
  moveTo(at.x + 10, at.y + 10);
  release();
  expectRect(d, {20, 20, 30, 30});
  EXPECT_EQ(clicked.calls, 0);
}

TEST_F(DialogueTest, MessageBoxGeometry) {
  struct Case {
    Rect given;
    Rect expected;
  };
  // A width and height of 0 stand for the standard 35 by 15. Its place comes from the 30 by 24
  // size, (35, 36.5), where centring the real size would give (32.5, 41).
  const Case cases[] = {
      // The standard box is placed as a 30 x 24 dialogue would be centred.
      {{-1, -1, 0, 0}, {35, 36.5f, 35, 15}},
      {{-1, 10, 0, 0}, {35, 10, 35, 15}},
      {{5, 6, 40, 20}, {5, 6, 40, 20}},
  };
  Window parent(nullptr, 0, 3, 100, 97);
  for (const Case& c : cases) {
    auto* box = new MessageBox(&parent, "Nope", "No more actions this round", c.given.x, c.given.y,
                               c.given.width, c.given.height);
    expectRect(box, c.expected);
    EXPECT_EQ(box->title, "Nope");
    EXPECT_EQ(box->name, "");
    // The children keep their places whatever the size.
    ASSERT_EQ(box->children.size(), 2u);
    EXPECT_EQ(box->children.front(), box->messageText);
    expectRect(box->messageText, {1, 4, 33, 5});
    EXPECT_EQ(box->messageText->text, "No more actions this round");
    // The button has to be the last child; MessageBoxClosesByItsButton finds it by that position.
    auto* ok = dynamic_cast<Button*>(box->children.back());
    ASSERT_NE(ok, nullptr);
    expectRect(ok, {13, 11, 7, 3});
    EXPECT_EQ(ok->caption, "OK");
    delete box;
  }
  MessageBox free(nullptr, "Kaboom", "A grenade went off", -1, -1, 0, 0);
  // Against the 100 unit screen the 24 unit height gives y = (100 - 24) / 2 = 38.
  expectRect(&free, {35, 38, 35, 15});
}

TEST_F(DialogueTest, MessageBoxClosesByItsButton) {
  Handler closed;
  auto* box = new MessageBox(&root, "Too fast", "Sorry, gotta move further.", -1, -1, 0, 0);
  box->onClose = closed.callback();
  // The click destroys the box, so its end is observed through the tracker and not through the
  // pointer.
  WindowTracker alive(box);

  clickOn(box->children.back());

  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_EQ(closed.lastSender(), box);  // only compared, never followed
  EXPECT_TRUE(root.children.empty());
  // Nothing is hovered, not even the root, because the pointer has not moved since the box went
  // away.
  EXPECT_EQ(inputState.hovered, nullptr);
  EXPECT_EQ(inputState.pressed, nullptr);
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
}

class BalloonTest : public WidgetTest {
 protected:
  // textFont outlives the test, so a font loaded here would otherwise change the widths that later
  // tests measure.
  ~BalloonTest() override { textFont.unload(); }
  // The generated font, read without a texture, so that widths are real.
  bool loadFont() {
    const std::string path = std::string(TAVREL_DATA_DIR) + "/verdana.glf";
    // A missing font file is no failure: the caller gets false and goes on with text that is zero
    // wide.
    return std::filesystem::exists(path) && textFont.loadFile(path, false);
  }
};

TEST_F(BalloonTest, SizedToItsTextAndShownAsTheOneBalloon) {
  const bool haveFont = loadFont();
  const std::string text = "Carbine Pistol\n4D\nRanged";
  auto* balloon = new Balloon(text, 1.5f);
  // Measured with the same font state as the balloon, so the width checks hold with or without the
  // font; without it w is 0 and the balloon is 1 wide.
  const float w = textFont.textWidth(text, 1.5f);
  if (haveFont) {
    EXPECT_GT(w, 5);
  }
  EXPECT_EQ(inputState.balloon, balloon);
  EXPECT_EQ(balloon->parent, nullptr);
  EXPECT_FLOAT_EQ(balloon->textSize, 1.5f);
  // Three lines of 1.5 make 4.5, plus half a unit above and below the label.
  EXPECT_FLOAT_EQ(balloon->height, 5.5f);
  EXPECT_FLOAT_EQ(balloon->width, w + 1);
  ASSERT_EQ(balloon->children.size(), 1u);
  auto* label = dynamic_cast<Label*>(balloon->children.front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->caption, text);
  expectRect(label, {0.25f, 0.5f, w, 4.5f});
  EXPECT_EQ(label->foreground, (Colour{0, 0, 0, 1}));
}

TEST_F(BalloonTest, ASecondBalloonReplacesTheFirst) {
  auto* first = new Balloon("first", 1.5f);
  WindowTracker firstAlive(first);
  // The constructor itself destroys the balloon shown before, so the first must not be deleted
  // here as well.
  auto* second = new Balloon("second", 1);
  EXPECT_FALSE(firstAlive);
  EXPECT_EQ(inputState.balloon, second);
  EXPECT_FLOAT_EQ(second->height, 2);
}

// A row that shows a balloon when the pointer enters it, as the list rows do.
struct BalloonMaker {
  int show(Window*) {
    // The result can be dropped because a new balloon enters itself in inputState.balloon.
    new Balloon("Healthy\nMove 10", 1.5f);
    return 0;
  }
};

TEST_F(BalloonTest, ShownFromAHoverHandlerItIsPlacedAtOnceAndGoesAtTheNextPress) {
  BalloonMaker maker;
  auto* row = new Window(&root, 10, 10, 10, 2);
  row->onEnter = Callback(&maker, &BalloonMaker::show);

  moveTo(15, 11);
  // An ASSERT, as the lines below read through the pointer.
  ASSERT_NE(inputState.balloon, nullptr);
  Window* b = inputState.balloon;
  const UnitPoint expected =
      balloonPosition(inputState.pointerUnitsX, inputState.pointerUnitsY, b->width, b->height);
  EXPECT_FLOAT_EQ(b->x, expected.x);
  EXPECT_FLOAT_EQ(b->y, expected.y);

  press();
  // Checked before the release: the press alone dismisses the balloon, though the pointer is still
  // on the row.
  EXPECT_EQ(inputState.balloon, nullptr);
  release();

  // Entering again shows a new one; leaving the row dismisses it.
  moveTo(50, 50);
  // The pointer had to leave first, since onEnter is raised by coming onto the row and not by
  // moving within it.
  moveTo(15, 11);
  EXPECT_NE(inputState.balloon, nullptr);
  moveTo(50, 50);
  EXPECT_EQ(inputState.balloon, nullptr);
}

}  // namespace
}  // namespace ui_test
