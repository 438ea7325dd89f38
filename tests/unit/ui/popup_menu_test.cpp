// The pop-up menu: its rows at the pointer and inside the screen, a choice by a left click (the
// action after the menu has gone), and every way of closing it without a choice, none of which
// reaches the window under it; the keyboard focus given back; a menu fed by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu_fixture.h"
#include "ui/menu_entry.h"
#include "ui/popup_menu.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class PopupMenuTest : public WidgetTest {
 public:
  using WidgetTest::centreOf;
  using WidgetTest::typeKeys;
  // A window under the menu, which would log any input that got past it.
  PopupMenuTest() { under = record("under", &root, 0, 0, 100, 100); }

  // The menu "One", "Two", "Three" opened in `owner` at the pointer, as a right click opens it;
  // each action notes its row and whether the menu was still open then.
  PopupMenu* open(Window* owner, UnitPoint pointer) {
    std::vector<PopupRow> rows;
    for (const char* caption : {"One", "Two", "Three"}) {
      const std::string name = caption;
      rows.push_back({name, [this, name] {
                        chosen.push_back(name);
                        if (openPopupMenu(root) != nullptr) chosen.push_back("menu still open");
                      }});
    }
    return new PopupMenu(owner, pointer, std::move(rows));
  }

  static bool inside(const Window* w, UnitPoint p) {
    const UnitPoint at = w->absolutePosition();
    return at.x <= p.x && p.x <= at.x + w->width && at.y <= p.y && p.y <= at.y + w->height;
  }

  Recorder* under = nullptr;
  std::vector<std::string> chosen;
};

TEST_F(PopupMenuTest, ItsFirstRowLiesUnderThePointerAndTheBoxInsideTheScreen) {
  struct Case {
    UnitPoint pointer;
    bool firstRowUnderPointer;  // false where the screen's edge pushes the box away
  };
  const Case cases[] = {
      {{50, 50}, true},    {{0.5f, 0.5f}, true},    {{99.5f, 40}, true},
      {{5, 99.5f}, false}, {{99.5f, 99.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.x << ", " << c.pointer.y);
    PopupMenu* menu = open(under, c.pointer);
    EXPECT_EQ(menu->captions(), (std::vector<std::string>{"One", "Two", "Three"}));
    const Window* box = menu->box();
    const UnitPoint at = box->absolutePosition();
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + box->width, 100);
    EXPECT_LE(at.y + box->height, 100);
    EXPECT_EQ(inside(menu->row(0), c.pointer), c.firstRowUnderPointer);
    // The rows stand one under the other, top to bottom.
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_FLOAT_EQ(menu->row(i)->y, menu->row(i - 1)->y + PopupMenu::kRowHeight);
    }
    delete menu;
  }
  // A menu fed by hand keeps inside the bounds it is given, a larger window's.
  auto* wide = new PopupMenu(nullptr, {180, 120}, {{"One", nullptr}}, {187.5f, 140.6f});
  EXPECT_TRUE(inside(wide->row(0), {180, 120}));
  EXPECT_LE(wide->box()->x + wide->box()->width, 187.5f);
  delete wide;
}

TEST_F(PopupMenuTest, ALeftClickOnARowClosesTheMenuAndThenDoesItsAction) {
  // A right click and then a left click in place choose the first row.
  moveTo(40, 30);
  open(under, {40, 30});
  log.clear();
  press();
  release();
  EXPECT_EQ(chosen, (std::vector<std::string>{"One"}));
  EXPECT_EQ(openPopupMenu(root), nullptr);
  EXPECT_EQ(log.find("clicked under"), std::string::npos) << log;

  chosen.clear();
  open(under, {40, 30});
  chooseFromPopupMenu(*this, root, "Three");
  EXPECT_EQ(chosen, (std::vector<std::string>{"Three"}));

  // Floating, the menu comes over a window opened after its owner and before the menu.
  chosen.clear();
  auto* owner = record("owner", &root, 10, 10, 5, 5);
  record("later", &root, 0, 0, 100, 100);
  open(owner, {40, 30});
  chooseFromPopupMenu(*this, root, "Two");
  EXPECT_EQ(chosen, (std::vector<std::string>{"Two"}));
}

TEST_F(PopupMenuTest, EveryOtherGestureClosesItWithoutAChoiceAndReachesNothingUnder) {
  struct Case {
    const char* gesture;
    void (*act)(PopupMenuTest&, PopupMenu&);
  };
  const Case cases[] = {
      {"a left click elsewhere", [](PopupMenuTest& t, PopupMenu&) { t.click(80, 80); }},
      {"a right click elsewhere",
       [](PopupMenuTest& t, PopupMenu&) { t.click(80, 80, glfw2::kMouseButtonRight); }},
      {"a right click on a row",
       [](PopupMenuTest& t, PopupMenu& m) {
         const UnitPoint c = centreOf(m.row(1));
         t.click(c.x, c.y, glfw2::kMouseButtonRight);
       }},
      {"a middle click elsewhere",
       [](PopupMenuTest& t, PopupMenu&) { t.click(80, 80, glfw2::kMouseButtonMiddle); }},
      {"the wheel",
       [](PopupMenuTest& t, PopupMenu&) {
         t.moveTo(80, 80);
         t.library.scrollWheel(1);
         t.frame();
       }},
      {"Escape", [](PopupMenuTest& t, PopupMenu&) { t.typeKeys({glfw2::kKeyEsc}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gesture);
    moveTo(40, 30);
    PopupMenu* menu = open(under, {40, 30});
    log.clear();
    c.act(*this, *menu);
    EXPECT_EQ(openPopupMenu(root), nullptr);
    EXPECT_TRUE(chosen.empty());
    for (const char* reached :
         {"clicked under", "rightClicked under", "down under", "wheel under", "key under"}) {
      EXPECT_EQ(log.find(reached), std::string::npos) << log;
    }
  }
  // A left click on the box's edge between the rows is no choice and leaves the menu open.
  PopupMenu* menu = open(under, {40, 30});
  const UnitPoint edge = menu->box()->absolutePosition();
  click(edge.x + 2, edge.y + PopupMenu::kInset / 2);
  EXPECT_EQ(openPopupMenu(root), menu);
  typeKeys({glfw2::kKeyEsc});
  EXPECT_EQ(openPopupMenu(root), nullptr) << "Escape still closes it";
}

TEST_F(PopupMenuTest, TheKeyboardGoesBackToWhoHadItAndTheMenuGoesWithItsOwner) {
  click(80, 80);
  ASSERT_EQ(inputState.keyboardFocus, under);
  PopupMenu* menu = open(under, {40, 30});
  EXPECT_EQ(inputState.keyboardFocus, menu);
  typeKeys({glfw2::kKeyEsc});
  EXPECT_EQ(inputState.keyboardFocus, under);
  log.clear();
  typeKeys({'A'});
  EXPECT_EQ(log, "key under(65)");

  // After a choice too.
  open(under, {40, 30});
  chooseFromPopupMenu(*this, root, "One");
  EXPECT_EQ(inputState.keyboardFocus, under);

  // The owner takes its menu with it.
  chosen.clear();
  auto* owner = record("owner", &root, 10, 10, 5, 5);
  WindowTracker tracked(open(owner, {40, 30}));
  delete owner;
  EXPECT_FALSE(tracked);
  EXPECT_EQ(inputState.keyboardFocus, under);
  click(50, 50);
  EXPECT_TRUE(chosen.empty());
}

TEST_F(PopupMenuTest, AMenuFedByHandChoosesAtAPointAndLeavesTheKeyboardAlone) {
  click(80, 80);
  struct Closed {
    int calls = 0;
    int hit(Window*) { return ++calls; }
  } closed;
  auto openByHand = [&] {
    auto* menu = new PopupMenu(nullptr, {40, 30},
                               {{"One", [this] { chosen.push_back("One"); }},
                                {"Two", [this] { chosen.push_back("Two"); }}});
    menu->onClose = Callback(&closed, &Closed::hit);
    return menu;
  };
  PopupMenu* menu = openByHand();
  EXPECT_EQ(inputState.keyboardFocus, under);
  const UnitPoint two = centreOf(menu->row(1));
  menu->clickAt(two.x, two.y);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Two"}));
  EXPECT_EQ(closed.calls, 1);

  // Beside the box: closed, nothing chosen. On the box's edge: still open.
  menu = openByHand();
  const UnitPoint edge = menu->box()->absolutePosition();
  menu->clickAt(edge.x + 2, edge.y + PopupMenu::kInset / 2);
  EXPECT_EQ(closed.calls, 1);
  menu->clickAt(5, 90);
  EXPECT_EQ(closed.calls, 2);
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_EQ(inputState.keyboardFocus, under);
}

}  // namespace
}  // namespace ui_test
