// Text and number fields: keys, wrapping arithmetic, the "no value" marker, focus and commit.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/dialogue.h"
#include "ui/edit.h"
#include "ui/num_edit.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

using namespace glfw2;

// One key press, optionally with a Shift key held while it is dispatched.
struct Step {
  // Letters are given as upper-case codes, as the window library reports them, so 'A' without
  // Shift must arrive in the text as "a".
  int key;
  int shift = 0;  // 0, kKeyLShift or kKeyRShift
};

// Keys are queued with library.typeKey and handled during frame() by whichever window holds
// inputState.keyboardFocus. Most tests therefore set the focus directly and leave clicking to the
// tests that are about it.
class EditTest : public WidgetTest {
 protected:
  // Each step is a frame of its own, because Shift is asked of the window library while the
  // key is dispatched.
  void play(const std::vector<Step>& steps) {
    // Shift has to go down before the key is queued and stay down until frame() has dispatched it.
    // The second frame lets the release through before the next step, so in {'B', Shift}, {'1'}
    // the digit is typed without Shift.
    for (const Step& s : steps) {
      if (s.shift != 0) library.pressKey(s.shift);
      library.typeKey(s.key);
      frame();
      if (s.shift != 0) {
        library.releaseKey(s.shift);
        frame();
      }
    }
  }
};

// Checks which keys turn into characters and how often onChange is raised. Keys without a
// character leave both the text and the count alone.
TEST_F(EditTest, TextFieldKeys) {
  struct Case {
    const char* what;
    std::string initial;
    std::vector<Step> steps;
    std::string expected;
    // Counts accepted keys, not differences in the text: "x" with Backspace, Backspace, 'Z' goes
    // "", "", "z" and gives 3, although the second Backspace alters nothing.
    int changes;
  };
  const std::vector<Case> cases = {
      {"letters lower case, upper with Shift, digits",
       "",
       {{'A'}, {'B', kKeyLShift}, {'1'}},
       "aB1",
       3},
      {"right Shift too", "", {{'Q', kKeyRShift}}, "Q", 1},
      {"Shift leaves digits and space alone", "", {{'7', kKeyLShift}, {' ', kKeyRShift}}, "7 ", 2},
      {"keypad digits", "", {{kKeyKp0}, {kKeyKp0 + 9}, {kKeyKp0 + 3}}, "093", 3},
      {"keys without a character",
       "ok",
       {{'.'},
        {','},
        {'-'},
        {kKeyKpSubtract},
        {kKeyUp},
        {kKeyF1},
        {kKeyTab},
        {kKeyEsc},
        {kKeyDel},
        {kKeyLShift}},
       "ok",
       0},
      {"Backspace removes the last character", "ab", {{kKeyBackspace}}, "a", 1},
      {"Backspace on empty text still raises onChange", "", {{kKeyBackspace}}, "", 1},
      {"Backspace then typing", "x", {{kKeyBackspace}, {kKeyBackspace}, {'Z'}}, "z", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handler changed;
    auto* field = new Edit(&root, c.initial, 10, 10, 15, 1.5f);
    field->onChange = changed.callback();
    inputState.keyboardFocus = field;
    play(c.steps);
    // For an Edit the string being edited is its own ownText, so the stored string and the one
    // read back through text() must agree.
    EXPECT_EQ(field->ownText, c.expected);
    EXPECT_EQ(field->text(), c.expected);
    EXPECT_EQ(field->displayedText(), c.expected + "|");  // focused: the bar follows
    EXPECT_EQ(changed.calls, c.changes);
    // Destroying the field unlinks it from root and clears the keyboard focus, so the next case
    // starts without an old field at the same place.
    delete field;
  }
}

// The keys give "Kelv", "Kelvo" and, after Backspace, "Kelv" again, written straight into the
// caller's string with one onChange for each key.
TEST_F(EditTest, DirectEditWritesTheStringItIsBoundTo) {
  std::string name = "Kel";
  Handler changed;
  auto* field = new DirectEdit(&root, &name, 10, 10, 15, 1.5f);
  field->onChange = changed.callback();
  inputState.keyboardFocus = field;
  typeKeys({'V', 'O', kKeyBackspace});
  EXPECT_EQ(name, "Kelv");
  EXPECT_EQ(changed.calls, 3);
  // Changing the string behind the field's back must show at once, which holds because text()
  // reads through the pointer and keeps no copy.
  name = "Other";
  EXPECT_EQ(field->text(), "Other");
}

// A digit makes value * 10 + digit, minus negates, and Backspace divides by ten. The digit is
// added even to a negative value, so -12 followed by 5 is -120 + 5 = -115, not -125.
TEST_F(EditTest, NumberFieldKeys) {
  struct Case {
    const char* what;
    int initial;
    std::vector<int> keys;
    int expected;
    std::string shown;
    int changes;
  };
  // Results past 32 bits wrap modulo 2^32. INT_MAX * 10 is 21474836470, which lies 10 below 5 *
  // 2^32 and so becomes -10; adding 7 gives -3. Typing 8 after 214748364 makes 2147483648, which
  // wraps to INT_MIN, the marker itself, and the field turns blank. Backspace does not treat the
  // marker specially: it divides it by ten like any number.
  const std::vector<Case> cases = {
      {"Backspace drops a digit", 123, {kKeyBackspace}, 12, "12", 1},
      {"then minus negates", 123, {kKeyBackspace, '-'}, -12, "-12", 2},
      {"then a digit appends to the negative", 123, {kKeyBackspace, '-', '5'}, -115, "-115", 3},
      {"Backspace truncates towards zero", -5, {kKeyBackspace}, 0, "0", 1},
      {"keypad minus and keypad digits", 42, {kKeyKpSubtract, kKeyKp0 + 7}, -413, "-413", 2},
      {"zero typed into zero", 0, {'0'}, 0, "0", 1},
      {"keys without a digit", 5, {'A', ' ', '.', kKeyUp, kKeyLShift}, 5, "5", 0},
      // "No value": kNoValue * 10 wraps to 0, its negation is itself.
      {"digit into no value", kNoValue, {'7'}, 7, "7", 1},
      {"keypad digit into no value", kNoValue, {kKeyKp0 + 3}, 3, "3", 1},
      {"minus leaves no value", kNoValue, {'-'}, kNoValue, "", 1},
      {"Backspace on no value", kNoValue, {kKeyBackspace}, -214748364, "-214748364", 1},
      // Wrapping at the 32-bit limits.
      {"largest int times ten plus 0", INT_MAX, {'0'}, -10, "-10", 1},
      {"largest int times ten plus 7", INT_MAX, {'7'}, -3, "-3", 1},
      {"typing 2147483648 gives no value", 214748364, {'8'}, kNoValue, "", 1},
      {"negating the smallest non-marker", INT_MIN + 1, {'-'}, INT_MAX, "2147483647", 1},
      {"below the smallest int wraps to the top", -214748365, {'0'}, 2147483646, "2147483646", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handler changed;
    auto* field = new NumEdit(&root, c.initial, 10, 10, 4, 2);
    field->onChange = changed.callback();
    inputState.keyboardFocus = field;
    typeKeys(c.keys);
    EXPECT_EQ(field->ownValue, c.expected);
    EXPECT_EQ(field->text(), c.shown);
    // A number field is also a text field by inheritance, but its keys must go to the number and
    // leave the inherited string empty.
    EXPECT_EQ(field->ownText, "");
    EXPECT_EQ(changed.calls, c.changes);
    delete field;
  }
}

// The bound int goes 10, 1, 0 under the two Backspaces, then 0 * 10 + 1 = 1 and 1 * 10 + 2 = 12.
TEST_F(EditTest, DirectNumEditWritesTheIntItIsBoundTo) {
  int move = 10;
  auto* field = new DirectNumEdit(&root, &move, 37.5f, 7.5f, 3, 1.5f);
  inputState.keyboardFocus = field;
  typeKeys({kKeyBackspace, kKeyBackspace, '1', '2'});
  EXPECT_EQ(move, 12);
  // The marker is an ordinary int in the caller's variable; the field shows it as empty text when
  // it next reads it.
  move = kNoValue;
  EXPECT_EQ(field->text(), "");
}

// The handler is called after the change: it sees the new value.
struct ValueReader {
  std::vector<int> seen;
  int read(Window* sender) {
    // The cast is unchecked, so this handler may be bound only to number fields, and numberTarget
    // must not be null. Reading through the target gives the value at the moment of the call.
    seen.push_back(*static_cast<DirectNumEdit*>(sender)->numberTarget);
    return 0;
  }
};

// Starting from the marker, '1' gives 1 because the marker times ten wraps to 0; then come 14 and
// -14. A handler called before the change would have seen the marker first.
TEST_F(EditTest, OnChangeSeesTheNewValue) {
  ValueReader reader;
  auto* field = new NumEdit(&root, kNoValue, 10, 10, 4, 2);
  field->onChange = Callback(&reader, &ValueReader::read);
  inputState.keyboardFocus = field;
  typeKeys({'1', '4', '-'});
  EXPECT_EQ(reader.seen, (std::vector<int>{1, 14, -14}));
}

// Runs the whole path once for each Enter key: click, type, commit, and focus handed to the parent
// dialogue.
TEST_F(EditTest, ClickFocusesAndEnterCommitsToTheDialogue) {
  for (const int enter : {kKeyEnter, kKeyKpEnter}) {
    SCOPED_TRACE(enter);
    Handler committed;
    Handler changed;
    auto* dialogue = new Dialogue(&root, "Number of Actions", 40, 40, 20, 10);
    auto* field = new NumEdit(dialogue, kNoValue, 1.5f, 6.5f, 4, 2);
    field->onCommit = committed.callback();
    field->onChange = changed.callback();
    // Without focus there is no bar, and "no value" has no digits, so nothing at all is shown.
    EXPECT_EQ(field->displayedText(), "");

    clickOn(field);
    EXPECT_EQ(inputState.keyboardFocus, field);
    EXPECT_EQ(field->displayedText(), "|");
    library.typeKey('3');
    frame();
    EXPECT_EQ(field->displayedText(), "3|");

    library.typeKey(enter);
    frame();
    // Enter passes the focus to the field's parent, which also removes the bar from the displayed
    // text.
    EXPECT_EQ(inputState.keyboardFocus, dialogue);
    EXPECT_EQ(field->displayedText(), "3");
    EXPECT_EQ(committed.calls, 1);
    EXPECT_EQ(committed.lastSender(), field);
    EXPECT_EQ(changed.calls, 1);

    // The dialogue has the focus now, so further keys no longer reach the field.
    library.typeKey('4');
    frame();
    EXPECT_EQ(field->ownValue, 3);
    // The dialogue owns the field, so this destroys both; the handlers on the stack are still
    // alive at this point.
    delete dialogue;
    // The next round builds its dialogue in the same place, so the pointer is first moved clear of
    // it.
    moveTo(90, 90);
  }
}

// Enter normally hands the focus to the parent. With none, the focus must stay on the field
// instead of becoming null, and onCommit is still raised.
TEST_F(EditTest, EnterInAFieldWithoutParentKeepsTheFocus) {
  Handler committed;
  Edit field(nullptr, "x", 0, 0, 5, 2);
  field.onCommit = committed.callback();
  inputState.keyboardFocus = &field;
  // The field is in no window tree, so the key is given to it directly without going through the
  // library and a frame.
  field.keyPressed(kKeyEnter);
  EXPECT_EQ(inputState.keyboardFocus, &field);
  EXPECT_EQ(committed.calls, 1);
}

TEST_F(EditTest, ClickingElsewhereTakesTheFocusAndTheValueStays) {
  auto* field = new Edit(&root, "", 10, 10, 15, 1.5f);
  auto* other = new Window(&root, 50, 50, 10, 10);
  clickOn(field);
  typeKeys({'H', 'I'});
  clickOn(other);
  EXPECT_EQ(inputState.keyboardFocus, other);
  // The missing bar shows that the focus is gone, while the typed text is kept without any commit.
  EXPECT_EQ(field->displayedText(), "hi");
}

// A dialogue that closes itself when its field is committed (the number-of-actions request): the
// keys queued behind Enter in the same frame find no focus and are dropped.
TEST_F(EditTest, CommitHandlerThatClosesTheDialogueLeavesNothingDangling) {
  Handler closed;
  auto* dialogue = new Dialogue(&root, "Set Timer", 40, 40, 10, 10);
  dialogue->onClose = closed.callback();
  auto* field = new NumEdit(dialogue, kNoValue, 1, 7.25f, 2.5f, 2);
  // Enter thus destroys the dialogue, and with it the field whose key handling is still running.
  // Nothing after the onCommit call may touch the field.
  field->onCommit = Callback(dialogue, &Dialogue::close);
  WindowTracker fieldAlive(field);
  inputState.keyboardFocus = field;

  // '2' is entered and Enter closes the dialogue; '5' and Backspace then arrive with no window to
  // take them.
  typeKeys({'2', kKeyEnter, '5', kKeyBackspace});

  EXPECT_FALSE(fieldAlive);
  EXPECT_EQ(closed.calls, 1);
  // Null, not the dialogue: a destroyed window is also cleared from the input state, so the focus
  // cannot point at freed memory.
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
  EXPECT_TRUE(root.children.empty());
}

// A null target makes the text empty and character keys, minus and Backspace ineffective, but
// Enter still commits.
TEST_F(EditTest, FieldsWithoutTargetIgnoreKeys) {
  Handler changed;
  Handler committed;
  auto* text = new DirectEdit(&root, nullptr, 10, 10, 5, 2);
  auto* number = new DirectNumEdit(&root, nullptr, 10, 20, 5, 2);
  for (DirectEdit* field : {static_cast<DirectEdit*>(text), static_cast<DirectEdit*>(number)}) {
    field->onChange = changed.callback();
    field->onCommit = committed.callback();
    inputState.keyboardFocus = field;
    typeKeys({'1', 'A', '-', kKeyBackspace, kKeyEnter});
    EXPECT_EQ(field->text(), "");
  }
  EXPECT_EQ(changed.calls, 0);
  // One commit from each of the two fields, since the handler is shared and Enter is the one key
  // in the list that has an effect.
  EXPECT_EQ(committed.calls, 2);
}

}  // namespace
}  // namespace ui_test
