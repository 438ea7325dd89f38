// List rows under the pointer: the highlight and the balloon about the record, and the right
// click that opens the record's editor or brings the open one to the top.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editors/edit_window.h"
#include "editors/list_entry.h"
#include "lists_fixture.h"
#include "ui/balloon.h"
#include "ui/label.h"

namespace {

using ui_test::Handler;

// Drives list rows through simulated pointer input and checks what follows on screen: the
// highlight and balloon while the pointer is over a row, and the editor window a right click
// opens. Rows are built directly on the root or deep inside other windows, without a list around
// them. The editor shows up in two places, as a child of the root and as an observer of the
// record, and the tests compare both. The helpers aim the click, read the balloon and count the
// open editors.
class ListEntryTest : public editors_test::ListsTest {
 protected:
  // Returns a bracketed marker when there is no balloon or no label, so a failed comparison prints
  // the reason instead of dereferencing null.
  std::string balloonCaption() const {
    auto* balloon = dynamic_cast<Balloon*>(inputState.balloon);
    if (balloon == nullptr || balloon->children.empty()) return "(no balloon)";
    auto* label = dynamic_cast<Label*>(balloon->children.front());
    return label != nullptr ? label->caption : "(no label)";
  }
  // Aims just inside the row's top left corner, in absolute coordinates, so it works for nested
  // rows too: a row at 1, 1 in `inner` stands at 7, 52 and is clicked at 7.3, 53.
  void rightClickOn(const Window* row) {
    const UnitPoint p = row->absolutePosition();
    click(p.x + 0.3f, p.y + 1, glfw2::kMouseButtonRight);
  }
  // Opens the record's editor through its row, covers it with another window, and right-clicks
  // the row again: the same editor comes back to the top.
  template <class T>
  void checkOpensOnceAndRaises(ListEntry<T>* row, T* record) {
    rightClickOn(row);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(editorsOf(record), 1);
    Window* editor = root.children.back();
    // The editor is the record's sole observer; the row itself does not register as one.
    EXPECT_EQ(record->observers.size(), 1u);
    new Window(&root, 0, 0, 1, 1);  // away from the rows
    ASSERT_NE(root.children.back(), editor);
    rightClickOn(row);
    EXPECT_EQ(editorsOf(record), 1);
    EXPECT_EQ(root.children.back(), editor);
  }
  // Looks only at direct children of the root, so an editor opened inside the row's own parent
  // would count as 0. Records are matched by address, not by name.
  template <class T>
  int editorsOf(const T* record) const {
    return static_cast<int>(
        std::count_if(root.children.begin(), root.children.end(), [record](Window* w) {
          auto* e = dynamic_cast<_EditWindow<T>*>(w);
          return e != nullptr && e->record == record;
        }));
  }
};

TEST_F(ListEntryTest, TheRowLightsUpUnderThePointerAndShowsItsRecordsBalloon) {
  auto* pistol = new RangedWeapon("Pulse Pistol", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20);
  itemCatalogue.push_back(pistol);
  Handler entered;
  auto* row = new ListEntry<Item>(&root, pistol, 10, 10, 1, 1.5f);
  row->onEnter = entered.callback();
  // A copy, since the row's own colour changes under the pointer.
  const Colour before = row->background;

  moveTo(11, 11);
  EXPECT_EQ(entered.calls, 1);
  EXPECT_FLOAT_EQ(row->background.r, before.r + 0.15f);
  EXPECT_EQ(balloonCaption(), infoText(*pistol));

  moveTo(50, 50);
  // Compared exactly: leaving must restore the same colour, with no rounding left over.
  EXPECT_EQ(row->background, before);
  EXPECT_EQ(inputState.balloon, nullptr);
}

TEST_F(ListEntryTest, BalloonTextsByRecordKind) {
  Faction* watch = faction("Korvan Watch");
  Character* kell = character("Teodor Kell");
  Character* tessel = character("Mira Tessel");
  addMember(*watch, kell);
  addMember(*watch, tessel);
  watch->initiative = 14;
  Faction* empty = faction("Couriers");
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  Item* medkit = catalogueItem("Medkit");
  medkit->price = 150;

  // Names are taken in the order the faction holds them. The leading newline, after the one ending
  // the header, makes a blank line between the two.
  const std::string members =
      "\n" + watch->members.front()->name + "\n" + watch->members.back()->name;
  EXPECT_EQ(balloonText(*watch), "Korvan Watch  Init: 14\n" + members);
  EXPECT_EQ(balloonText(*empty), "Couriers  Init: 0\n");
  EXPECT_EQ(balloonText(*medkit), infoText(*medkit));
  EXPECT_EQ(balloonText(*kell), "");
  EXPECT_EQ(balloonText(*dodge), "");
}

// An empty text still makes a balloon, unlike a missing record, which makes none.
TEST_F(ListEntryTest, ACharacterRowShowsAnEmptyBalloonOneWideAndTwoAndAHalfHigh) {
  Character* ann = character("Ann");
  new ListEntry<Character>(&root, ann, 10, 10, 1, 1.5f);
  moveTo(10.3f, 11);
  ASSERT_NE(inputState.balloon, nullptr);
  EXPECT_FLOAT_EQ(inputState.balloon->width, 1);
  EXPECT_FLOAT_EQ(inputState.balloon->height, 2.5f);
}

TEST_F(ListEntryTest, ARowWithoutARecordLightsUpButShowsNoBalloonAndOpensNothing) {
  auto* row = new ListEntry<Item>(&root, nullptr, 10, 10, 1, 1.5f);
  Handler rightClicked;
  row->onRightClick = rightClicked.callback();
  const std::size_t windows = root.children.size();
  click(10.3f, 11, glfw2::kMouseButtonRight);
  EXPECT_EQ(inputState.balloon, nullptr);
  EXPECT_EQ(rightClicked.calls, 1);
  EXPECT_EQ(root.children.size(), windows);
}

TEST_F(ListEntryTest, AFactionBalloonWithLongNamesAndManyMembersIsWhole) {
  Faction* big = faction(std::string(1000, 'F'));
  for (int i = 0; i < 300; ++i)
    addMember(*big, character(std::string(600, 'm') + std::to_string(i)));
  const std::string text = balloonText(*big);
  EXPECT_EQ(text.substr(0, 1000), std::string(1000, 'F'));
  // One newline ends the header and one precedes each of the 300 names.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 301);
  EXPECT_GT(text.size(), 300u * 600u);
}

TEST_F(ListEntryTest, ARightClickOpensTheEditorAtTheRootAndASecondOneRaisesIt) {
  // The rows sit deep inside other windows: the editors still go to the root.
  Window* holder = record("holder", &root, 5, 50, 40, 40);
  Window* inner = record("inner", holder, 1, 1, 38, 38);
  Character* ann = character("Ann");
  Item* medkit = catalogueItem("Medkit");
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  Faction* watch = faction("Watch");
  {
    SCOPED_TRACE("character");
    checkOpensOnceAndRaises(new ListEntry<Character>(inner, ann, 1, 1, 1, 1.5f), ann);
  }
  {
    SCOPED_TRACE("item");
    checkOpensOnceAndRaises(new ListEntry<Item>(inner, medkit, 1, 5, 1, 1.5f), medkit);
  }
  {
    SCOPED_TRACE("skill");
    checkOpensOnceAndRaises(new ListEntry<Skill>(inner, dodge, 1, 9, 1, 1.5f), dodge);
  }
  {
    SCOPED_TRACE("faction");
    checkOpensOnceAndRaises(new ListEntry<Faction>(inner, watch, 1, 13, 1, 1.5f), watch);
    // The helper has left exactly one observer on the record, so the front one is the editor.
    auto* editor = dynamic_cast<Dialogue*>(watch->observers.front());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title, "Faction: Watch");
  }
}

// A handler on the row does not replace the opening of the editor: both happen on one click.
TEST_F(ListEntryTest, TheRightClickRaisesOnRightClickFirst) {
  Item* medkit = catalogueItem("Medkit");
  auto* row = new ListEntry<Item>(&root, medkit, 10, 10, 1, 1.5f);
  Handler rightClicked;
  row->onRightClick = rightClicked.callback();
  rightClickOn(row);
  EXPECT_EQ(rightClicked.calls, 1);
  EXPECT_EQ(rightClicked.lastSender(), row);
  EXPECT_EQ(editorsOf(medkit), 1);
}

// An observer already present keeps a new editor from opening, even when it is no window that
// could be raised. The count stays at 1, the watcher alone.
TEST_F(ListEntryTest, AnObserverThatIsNoWindowLeadsToNothing) {
  struct Watcher : Observer {
    void refresh() override {}
  } watcher;
  Item* medkit = catalogueItem("Medkit");
  watcher.observe(*medkit);
  auto* row = new ListEntry<Item>(&root, medkit, 10, 10, 1, 1.5f);
  const std::size_t windows = root.children.size();
  rightClickOn(row);
  EXPECT_EQ(root.children.size(), windows);
  EXPECT_EQ(medkit->observers.size(), 1u);
}

TEST_F(ListEntryTest, AnOpenEditorClosesWhenItsRecordIsDestroyed) {
  Item* medkit = catalogueItem("Medkit");
  auto* row = new ListEntry<Item>(&root, medkit, 10, 10, 1, 1.5f);
  rightClickOn(row);
  ASSERT_EQ(editorsOf(medkit), 1);
  // Taken while the editor is the topmost window; the tracker turns false once that window is
  // gone.
  WindowTracker editor(root.children.back());
  // The row goes first: it must not outlive its record.
  delete row;
  // Taken out before the delete, so the catalogue never holds a pointer to a destroyed item.
  itemCatalogue.remove(medkit);
  delete medkit;
  EXPECT_FALSE(editor);
}

}  // namespace
