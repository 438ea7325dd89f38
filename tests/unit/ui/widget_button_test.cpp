// Buttons, switches, labels, menu entries and text boxes, driven through the dispatcher.

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/menu_entry.h"
#include "ui/switch.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, ClickRaisesOnClickWithTheButtonAndLeavesItRaised) {
  Handler handler;
  auto* button = new Button(&root, "Roll", 10, 10, 6, 2, "roll");
  button->onClick = handler.callback();
  EXPECT_EQ(button->textAlign, kAlignCentre);
  EXPECT_EQ(button->caption, "Roll");
  EXPECT_EQ(button->name, "roll");

  clickOn(button);
  clickOn(button);

  EXPECT_EQ(handler.calls, 2);
  EXPECT_EQ(handler.lastSender(), button);
  EXPECT_FALSE(button->state);
}

TEST_F(ButtonTest, PressOnButtonAndReleaseElsewhereIsNoClick) {
  Handler handler;
  auto* button = new Button(&root, "OK", 10, 10, 6, 2);
  button->onClick = handler.callback();
  moveTo(13, 11);
  press();
  moveTo(50, 50);
  release();
  EXPECT_EQ(handler.calls, 0);
}

// The handler reads the switch's state: it must already be toggled when onClick runs.
struct StateReader {
  std::vector<bool> seen;
  int read(Window* sender) {
    seen.push_back(static_cast<Switch*>(sender)->state);
    return 0;
  }
};

TEST_F(ButtonTest, SwitchTogglesBeforeRaisingOnClick) {
  StateReader reader;
  auto* sw = new Switch(&root, "WD", 10, 10, 4.5f, 2);
  sw->onClick = Callback(&reader, &StateReader::read);
  EXPECT_FALSE(sw->state);

  clickOn(sw);
  EXPECT_TRUE(sw->state);
  clickOn(sw);
  EXPECT_FALSE(sw->state);

  EXPECT_EQ(reader.seen, (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, DirectSwitchFlipsItsVariable) {
  struct Case {
    bool initial;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.initial);
    bool variable = c.initial;
    StateReader reader;
    auto* sw = new DirectSwitch(&variable, &root, "Walls", 10, 10, 6, 2);
    sw->onClick = Callback(&reader, &StateReader::read);
    EXPECT_EQ(sw->state, c.initial);

    clickOn(sw);
    EXPECT_EQ(variable, !c.initial);
    EXPECT_EQ(sw->state, !c.initial);
    EXPECT_EQ(reader.seen, std::vector<bool>{!c.initial});
    delete sw;
    moveTo(50, 50);
  }
}

TEST_F(ButtonTest, DirectSwitchReadsAChangeMadeElsewhereOnlyAtTheNextClick) {
  bool variable = false;
  auto* sw = new DirectSwitch(&variable, &root, "Grid", 10, 10, 6, 2);
  variable = true;
  EXPECT_FALSE(sw->state);
  clickOn(sw);
  EXPECT_FALSE(variable);
  EXPECT_FALSE(sw->state);
}

TEST_F(ButtonTest, DirectSwitchWithoutVariableActsAsSwitch) {
  Handler handler;
  auto* sw = new DirectSwitch(nullptr, &root, "X", 10, 10, 6, 2);
  sw->onClick = handler.callback();
  clickOn(sw);
  EXPECT_TRUE(sw->state);
  EXPECT_EQ(handler.calls, 1);
}

// A button that closes its own dialogue: after the click nothing may name the dead windows, and
// the next motion finds what is under the pointer now. The sanitizer build catches any touch of
// the freed button or dialogue.
TEST_F(ButtonTest, ButtonClosingItsOwnDialogueLeavesNothingDangling) {
  Handler closed;
  auto* dialogue = new Dialogue(&root, "Nope", 20, 20, 30, 20);
  dialogue->onClose = closed.callback();
  auto* ok = new Button(dialogue, "OK", 10, 10, 7, 3);
  ok->onClick = Callback(dialogue, &Dialogue::close);
  WindowTracker dialogueAlive(dialogue);
  WindowTracker okAlive(ok);
  const UnitPoint at = centreOf(ok);

  clickOn(ok);

  EXPECT_FALSE(dialogueAlive);
  EXPECT_FALSE(okAlive);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(root.children.empty());
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
  EXPECT_EQ(inputState.pressed, nullptr);
  EXPECT_EQ(inputState.hovered, nullptr);

  moveTo(at.x + 1, at.y);
  EXPECT_EQ(inputState.hovered, &root);
}

TEST_F(ButtonTest, MenuEntryHighlightsWhileHoveredAndRaisesItsCallbacks) {
  Handler entered;
  Handler left;
  auto* entry = new MenuEntry(&root, "Items", 15.75f, 0, 6.25f, 3);
  entry->onEnter = entered.callback();
  entry->onLeave = left.callback();
  EXPECT_EQ(entry->border.a, 0);
  EXPECT_EQ(entry->textAlign, kAlignLeft);

  moveTo(18, 1.5f);
  EXPECT_EQ(entered.calls, 1);
  EXPECT_EQ(entered.lastSender(), entry);
  EXPECT_FLOAT_EQ(entry->background.r, 0.85f);
  EXPECT_FLOAT_EQ(entry->background.g, 0.85f);
  EXPECT_FLOAT_EQ(entry->background.b, 0.85f);
  EXPECT_EQ(entry->background.a, 1);

  moveTo(50, 50);
  EXPECT_EQ(left.calls, 1);
  EXPECT_EQ(entry->background, (Colour{0.7f, 0.7f, 0.7f, 1}));
}

// In float, adding and then subtracting 0.15 does not give back 0.7, 0.5 or 0.2; the entry must
// still return exactly to its colour, hover after hover.
TEST_F(ButtonTest, MenuEntryReturnsExactlyToItsColour) {
  for (const Colour colour : {Colour{0.7f, 0.7f, 0.7f, 1}, Colour{0.5f, 0.2f, 0.1f, 0.5f},
                              Colour{0.8f, 0.0f, 0.95f, 1}}) {
    auto* entry = new MenuEntry(&root, "Row", 10, 10, 10, 2);
    entry->background = colour;
    for (int i = 0; i < 3; ++i) {
      moveTo(15, 11);
      moveTo(50, 50);
    }
    EXPECT_EQ(entry->background, colour);
    delete entry;
  }
}

// When the owner recolours a lit entry (a list marking its current row), leaving takes the
// highlight off the new colour instead of restoring the old one.
TEST_F(ButtonTest, MenuEntryLeftAfterRecolouringDarkensTheNewColour) {
  auto* entry = new MenuEntry(&root, "Row", 10, 10, 10, 2);
  moveTo(15, 11);
  entry->background = {0.4f, 0.6f, 0.8f, 1};
  moveTo(50, 50);
  EXPECT_FLOAT_EQ(entry->background.r, 0.25f);
  EXPECT_FLOAT_EQ(entry->background.g, 0.45f);
  EXPECT_FLOAT_EQ(entry->background.b, 0.65f);
}

struct SelfDestroyer {
  int destroy(Window* sender) {
    delete sender;
    return 0;
  }
};

TEST_F(ButtonTest, MenuEntryDestroyedByItsOwnHoverHandlerIsNotTouched) {
  SelfDestroyer destroyer;
  auto* entering = new MenuEntry(&root, "A", 10, 10, 10, 2);
  entering->onEnter = Callback(&destroyer, &SelfDestroyer::destroy);
  moveTo(15, 11);
  EXPECT_TRUE(root.children.empty());

  auto* leaving = new MenuEntry(&root, "B", 10, 10, 10, 2);
  leaving->onLeave = Callback(&destroyer, &SelfDestroyer::destroy);
  moveTo(16, 11);
  moveTo(50, 50);
  EXPECT_TRUE(root.children.empty());
}

}  // namespace
}  // namespace ui_test
