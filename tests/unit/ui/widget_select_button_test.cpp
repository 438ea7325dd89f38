// The drop-down choice button: options, opening and closing, choosing, sorting, selecting.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/select_button.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

using Pair = std::pair<std::string, std::string>;

// A SelectButton keeps the chosen option in currentButton and the remaining ones as buttons in
// optionList. The helpers reduce both to caption and name pairs, so tests can compare them whole.
class SelectButtonTest : public WidgetTest {
 protected:
  // Captions and names of the list's buttons in children order, with their places checked.
  static std::vector<Pair> listed(const SelectButton& s) {
    std::vector<Pair> out;
    int i = 0;
    for (Window* child : s.optionList->children) {
      auto* option = dynamic_cast<Button*>(child);
      EXPECT_NE(option, nullptr);
      // EXPECT_NE records a failure but does not stop the function, so a child that is no button
      // must be skipped before it is dereferenced.
      if (option == nullptr) continue;
      // Rows are stacked from the top of the list without gaps: with a button height of 2 they lie
      // at 0, 2 and 4. A row out of place fails here in whichever test asked for the list.
      EXPECT_FLOAT_EQ(option->y, static_cast<float>(i++) * s.currentButton->height);
      out.emplace_back(option->caption, option->name);
    }
    return out;
  }
  static Pair current(const SelectButton& s) {
    return {s.currentButton->caption, s.currentButton->name};
  }

  // Healthy is added first and becomes the choice, leaving three listed options. With rows 2 high
  // the control is 2 high when closed and 8 when open. The root owns it.
  SelectButton* woundLevels() {
    auto* s = new SelectButton(&root, 30.5f, 17.25f, 12.5625f, 2);
    for (const Pair& p : std::vector<Pair>{
             {"Healthy", "0"}, {"Wounded", "1"}, {"Wounded Twice", "2"}, {"Incapacitated", "3"}}) {
      s->addOption(p.first, p.second);
    }
    return s;
  }
};

TEST_F(SelectButtonTest, FirstOptionIsTheChoiceAndTheOthersAreListedSorted) {
  auto* s = new SelectButton(&root, 10, 10, 12, 2, "weapon");
  Button* first = s->addOption("P", "1");
  // The first option gets no row in the list: addOption returns the current button itself, now
  // carrying that option.
  EXPECT_EQ(first, s->currentButton);
  s->addOption("K", "2");
  s->addOption("B", "3");

  EXPECT_EQ(current(*s), Pair("P", "1"));
  EXPECT_EQ(listed(*s), (std::vector<Pair>{{"B", "3"}, {"K", "2"}}));
  EXPECT_FLOAT_EQ(s->optionList->y, 2);
  EXPECT_FLOAT_EQ(s->optionList->width, 12);
  // Two listed options of height 2. The list has this size even while hidden, whereas the
  // control's own height stays that of the button.
  EXPECT_FLOAT_EQ(s->optionList->height, 4);
  EXPECT_FALSE(s->optionList->visible);
  EXPECT_FLOAT_EQ(s->height, 2);
}

// The order is that of caption, bar and name joined and compared byte by byte. "Heavy Armor|3"
// comes before "Heavy|1" because a space is less than '|', and "Knife|10" before "Knife|2" because
// names compare as text, not as numbers.
TEST_F(SelectButtonTest, SortsByCaptionThenNameWithTheBarAfterLetters) {
  struct Case {
    const char* what;
    std::vector<Pair> added;  // after the first, which stays current
    std::vector<Pair> expected;
  };
  const std::vector<Case> cases = {
      {"a prefix sorts after the longer caption",
       {{"Heavy", "1"}, {"Heavy Carbine", "2"}, {"Heavy Armor", "3"}},
       {{"Heavy Armor", "3"}, {"Heavy Carbine", "2"}, {"Heavy", "1"}}},
      {"equal captions by name",
       {{"Knife", "9"}, {"Knife", "10"}, {"Knife", "2"}},
       {{"Knife", "10"}, {"Knife", "2"}, {"Knife", "9"}}},
      {"byte-wise: upper case before lower case",
       {{"carbine", "1"}, {"Zip gun", "2"}, {"Axe", "3"}},
       {{"Axe", "3"}, {"Zip gun", "2"}, {"carbine", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectButton s(nullptr, 0, 0, 10, 2);
    // Takes the place of the current choice, so that all of the case's own options end up in the
    // list.
    s.addOption("Unarmed", "0");
    for (const Pair& p : c.added) s.addOption(p.first, p.second);
    EXPECT_EQ(listed(s), c.expected);
  }
}

TEST_F(SelectButtonTest, OpeningGrowsAndRaisesClosingRestores) {
  auto* s = woundLevels();
  // Created later, so it lies on top, and it covers the area from y 19 down where the list unfolds
  // from y 19.25. Unless opening raised the control, clicks on the options would go to this
  // window.
  auto* neighbour = new Window(&root, 30, 19, 13, 10);
  ASSERT_EQ(root.children.back(), neighbour);

  clickOn(s->currentButton);
  EXPECT_TRUE(s->optionList->visible);
  EXPECT_FLOAT_EQ(s->height, 2 + 3 * 2);
  EXPECT_EQ(root.children.back(), s);

  clickOn(s->currentButton);
  EXPECT_FALSE(s->optionList->visible);
  EXPECT_FLOAT_EQ(s->height, 2);

  // Open and close are bound in turn; calling open twice must not grow it twice.
  s->open(nullptr);
  s->open(nullptr);
  EXPECT_FLOAT_EQ(s->height, 8);
  s->close(nullptr);
  EXPECT_FLOAT_EQ(s->height, 2);
}

TEST_F(SelectButtonTest, ClickingElsewhereLeavesTheListOpen) {
  auto* s = woundLevels();
  clickOn(s->currentButton);
  // This point is outside the open control and reaches the root. Taking the focus elsewhere does
  // not close the list.
  click(80, 80);
  EXPECT_TRUE(s->optionList->visible);
}

TEST_F(SelectButtonTest, ChoosingAnOptionSwapsClosesAndRaisesOnSelectOnce) {
  Handler selected;
  selected.answer = 7;
  auto* s = woundLevels();
  s->onSelect = selected.callback();
  // "Wounded" is a prefix of "Wounded Twice", so it sorts after it.
  ASSERT_EQ(listed(*s),
            (std::vector<Pair>{{"Incapacitated", "3"}, {"Wounded Twice", "2"}, {"Wounded", "1"}}));

  clickOn(s->currentButton);
  // Wounded sorts last, so it is the back of the children list.
  Button* wounded = dynamic_cast<Button*>(s->optionList->children.back());
  ASSERT_NE(wounded, nullptr);
  clickOn(wounded);

  EXPECT_EQ(selected.calls, 1);
  // The sender is the current button, not the row that was clicked, so a handler can read the new
  // choice straight from its sender.
  EXPECT_EQ(selected.lastSender(), s->currentButton);
  EXPECT_EQ(current(*s), Pair("Wounded", "1"));
  // The former choice, Healthy, returns to the list and is sorted into its place at the front.
  EXPECT_EQ(listed(*s),
            (std::vector<Pair>{{"Healthy", "0"}, {"Incapacitated", "3"}, {"Wounded Twice", "2"}}));
  EXPECT_FALSE(s->optionList->visible);
  EXPECT_FLOAT_EQ(s->height, 2);

  // The answer of optionChosen is onSelect's.
  s->open(nullptr);
  // Healthy is at the front now, so choosing it also restores the first choice. The 7 is the
  // handler's answer passed through.
  EXPECT_EQ(s->optionChosen(s->optionList->children.front()), 7);
  EXPECT_EQ(current(*s), Pair("Healthy", "0"));
}

// Being a Button is not enough: the sender must be in this control's own list. Anything else gives
// 0 and raises nothing.
TEST_F(SelectButtonTest, OptionChosenIgnoresSendersThatAreNotItsOptions) {
  Handler selected;
  auto* s = woundLevels();
  s->onSelect = selected.callback();
  SelectButton other(nullptr, 0, 0, 5, 2);
  // Becomes the other control's current choice, so that B below is a real listed option, though of
  // the wrong control.
  other.addOption("A", "a");
  Button* foreign = other.addOption("B", "b");
  Window plain(nullptr, 0, 0, 1, 1);

  EXPECT_EQ(s->optionChosen(&plain), 0);
  EXPECT_EQ(s->optionChosen(foreign), 0);
  EXPECT_EQ(s->optionChosen(nullptr), 0);
  EXPECT_EQ(selected.calls, 0);
  EXPECT_EQ(current(*s), Pair("Healthy", "0"));
  EXPECT_EQ(foreign->caption, "B");
}

// Selection goes by name, not caption. A name that is not in the list, the current one included,
// changes nothing, and onSelect is not raised even for a successful selection.
TEST_F(SelectButtonTest, SelectChangesTheChoiceSilently) {
  Handler selected;
  auto* s = woundLevels();
  s->onSelect = selected.callback();

  s->select("7");  // not offered
  s->select("0");  // the current choice is not in the list
  s->select("");
  EXPECT_EQ(current(*s), Pair("Healthy", "0"));

  s->select("2");
  EXPECT_EQ(current(*s), Pair("Wounded Twice", "2"));
  EXPECT_EQ(listed(*s),
            (std::vector<Pair>{{"Healthy", "0"}, {"Incapacitated", "3"}, {"Wounded", "1"}}));
  EXPECT_EQ(selected.calls, 0);
}

TEST_F(SelectButtonTest, AnOptionAddedWhileOpenIsReachable) {
  auto* s = woundLevels();
  s->open(nullptr);
  s->addOption("Mortally Wounded", "4");
  // The open control must grow from 8 to 10 with the fourth row. The hit test looks for children
  // only inside their parent's area, so a row below the old height could not be clicked.
  EXPECT_FLOAT_EQ(s->height, 2 + 4 * 2);
}

// An owner that throws the choice away as soon as it is made (an editor rebuilding at once).
struct Discarder {
  int discard(Window* sender) {
    // The sender is the current button and its parent the SelectButton, so this frees the sender
    // too; it must not be used afterwards.
    delete sender->parent;
    return 3;
  }
};

TEST_F(SelectButtonTest, OnSelectMayDestroyTheSelectButton) {
  Discarder discarder;
  auto* s = woundLevels();
  s->onSelect = Callback(&discarder, &Discarder::discard);
  WindowTracker alive(s);
  clickOn(s->currentButton);
  // The choice runs through onSelect into discard, which deletes the control in the middle of its
  // own click handling. From here on the test may ask the tracker but not use s.
  clickOn(s->optionList->children.front());
  EXPECT_FALSE(alive);
  EXPECT_TRUE(root.children.empty());
}

// A caption that breaks the no-bar rule is sorted but not cut apart.
TEST_F(SelectButtonTest, CaptionWithABarStaysWhole) {
  SelectButton s(nullptr, 0, 0, 10, 2);
  s.addOption("first", "0");
  s.addOption("b|c", "1");
  s.addOption("a", "2");
  // A caption recovered by splitting the sort text at its first bar would come back as "b"; it
  // must be kept apart from that text.
  EXPECT_EQ(listed(s), (std::vector<Pair>{{"a", "2"}, {"b|c", "1"}}));
}

}  // namespace
}  // namespace ui_test
