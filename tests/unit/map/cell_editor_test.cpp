// "Edit Cell": opened by a right click on an empty map cell, next to the pointer and at most once
// per cell; number fields bound to the cell's dice counts and difficulty; one wall switch per
// side on an ellipse, writing the cell's own walls and notifying the cell; closed with the map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction_fixture.h"
#include "map/cell_editor.h"
#include "popup_menu_fixture.h"
#include "rules/character.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"
#include "widget_fixture.h"  // Handler

namespace map_test {
namespace {

// Another view of the cell, counting the changes it hears of.
class CountingObserver : public Observer {
 public:
  // Counts calls and does nothing else, so the number equals the notifications received since the
  // observer was attached.
  void refresh() override { ++refreshes; }
  int refreshes = 0;
};

// Drives a real map with pointer and keys and inspects the editors that appear beside it under the
// root. openOn covers the usual path of right click, draw and lookup; tests about raising or
// limits use rightClickCell or EditWindow<Cell>::open directly. Changes are then checked in the
// cell itself and, through watch, in what other observers hear.
class CellEditorTest : public MapTest {
 public:
  void draw() { drawTree(&root, 1); }

  // The pointer is moved first because the click acts on the cell being hovered.
  void rightClickCell(int column, int row) {
    moveToCell(column, row);
    press(glfw2::kMouseButtonRight);
    release(glfw2::kMouseButtonRight);
  }

  // The cell editors open in the root, in children order.
  std::vector<EditWindow<Cell>*> editors() const {
    std::vector<EditWindow<Cell>*> found;
    // The root also holds the map and other windows, which the cast filters out. New and raised
    // windows go to the end, so back() is the one on top.
    for (Window* child : root.children)
      if (auto* editor = dynamic_cast<EditWindow<Cell>*>(child)) found.push_back(editor);
    return found;
  }

  // Opens the editor of cell (column, row) by a right click and draws it once.
  EditWindow<Cell>* openOn(int column, int row) {
    rightClickCell(column, row);
    draw();
    const std::vector<EditWindow<Cell>*> open = editors();
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and nullptr returned; callers stop on it with their own ASSERT_NE.
    EXPECT_FALSE(open.empty());
    return open.empty() ? nullptr : open.back();
  }

  static UnitPoint centreOf(const Window* w) {
    // A child's x and y are relative to its parent, whereas clicks need the position on the whole
    // screen.
    const UnitPoint p = w->absolutePosition();
    return {p.x + w->width * 0.5f, p.y + w->height * 0.5f};
  }
  void clickOn(const Window* w) {
    const UnitPoint c = centreOf(w);
    click(c.x, c.y);
  }
  void typeKeys(const std::vector<int>& keys) {
    // The keys are queued together and handled in a single frame; they go to the field that has
    // the focus, so click it first.
    for (int key : keys) library.typeKey(key);
    frame();
  }

  template <class W>
  static W* childAt(const Window* editor, float x, float y) {
    // Exact comparison, so the values must be those the editor uses. A child of another type at
    // the place gives nullptr, just like an empty place.
    for (Window* child : editor->children)
      if (child->x == x && child->y == y) return dynamic_cast<W*>(child);
    return nullptr;
  }

  // A heap observer of a cell (it deletes itself when the cell goes away with the map).
  static CountingObserver* watch(Cell& cell) {
    auto* observer = new CountingObserver;
    observer->observe(cell);
    return observer;
  }
};

TEST_F(CellEditorTest, ARightClickOnAnEmptyCellOpensEditCellNextToThePointer) {
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->title, "Edit Cell");
  EXPECT_EQ(editor->record, &cell(3, 2));
  EXPECT_EQ(&editor->map, map);
  EXPECT_EQ(editor->parent, &root);
  EXPECT_FLOAT_EQ(editor->x, inputState.pointerUnitsX - 11);
  EXPECT_FLOAT_EQ(editor->y, inputState.pointerUnitsY + 6);
  EXPECT_FLOAT_EQ(editor->width, 23);
  EXPECT_FLOAT_EQ(editor->height, 16);
  EXPECT_EQ(editor->sideCount, 6);
  // Entering the cell is the sole event logged; opening the editor adds none.
  EXPECT_EQ(takeLog(), "emptyCellEntered");
}

TEST_F(CellEditorTest, TheNumberFieldsAreBoundToTheCellsDiceCountsAndDifficulty) {
  Cell& target = cell(3, 2);
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);
  struct Row {
    const char* caption;
    float y, fieldX, fieldWidth;
    int* bound;
  };
  const Row rows[] = {
      {"Light:", 3.5f, 6, 16, &target.light.dice},
      {"Cover:", 5.5f, 6, 16, &target.cover.dice},
      {"Protect:", 7.5f, 8.5f, 7, &target.protection.dice},
      {"Hardness:", 9.5f, 8.5f, 7, &target.hardness.dice},
      {"Difficulty:", 11.5f, 8.5f, 7, &target.difficulty},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    auto* label = childAt<Label>(editor, 0.5f, row.y);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, row.caption);
    EXPECT_FLOAT_EQ(label->width, 4);
    EXPECT_FLOAT_EQ(label->height, 1.5f);
    auto* field = childAt<DirectNumEdit>(editor, row.fieldX, row.y);
    ASSERT_NE(field, nullptr);
    // Comparing addresses rather than values proves that the field writes into the cell and not
    // into a copy.
    EXPECT_EQ(field->numberTarget, row.bound);
    EXPECT_FLOAT_EQ(field->width, row.fieldWidth);
    EXPECT_FLOAT_EQ(field->height, 1.5f);
  }
}

TEST_F(CellEditorTest, TypingIntoAFieldChangesTheCellAtOnceWithoutANotification) {
  Cell& target = cell(3, 2);
  target.light = {0, 2};  // pips the editor does not offer
  target.difficulty = 1;
  CountingObserver* other = watch(target);
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);

  clickOn(childAt<DirectNumEdit>(editor, 6, 3.5f));
  typeKeys({'3'});
  // The typed 3 replaces the zero dice, while the two pips survive because the field is bound to
  // the dice count alone.
  EXPECT_EQ(target.light, DiceCode(3, 2));
  clickOn(childAt<DirectNumEdit>(editor, 8.5f, 11.5f));
  // The 5 is appended to the 1 and the minus turns 15 into -15.
  typeKeys({'5', '-'});
  EXPECT_EQ(target.difficulty, -15);
  clickOn(childAt<DirectNumEdit>(editor, 6, 5.5f));
  typeKeys({'2'});
  clickOn(childAt<DirectNumEdit>(editor, 8.5f, 7.5f));
  typeKeys({'4'});
  clickOn(childAt<DirectNumEdit>(editor, 8.5f, 9.5f));
  typeKeys({'6'});
  EXPECT_EQ(target.cover, DiceCode(2, 0));
  EXPECT_EQ(target.protection, DiceCode(4, 0));
  EXPECT_EQ(target.hardness, DiceCode(6, 0));

  // The fields write straight into the cell's integers without calling notify, so neither the
  // other observer nor the editor itself is told.
  EXPECT_EQ(other->refreshes, 0);
  EXPECT_FALSE(editor->dirty);
  // No other cell changed.
  for (Cell* c : map->cells) {
    if (c != &target) {
      EXPECT_EQ(c->light, DiceCode()) << c->centre.x << ", " << c->centre.y;
    }
  }
}

TEST_F(CellEditorTest, TheSideSwitchesStandOnAnEllipseInTheOrderOfTheSides) {
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->sideSwitches.size(), 6u);
  // Side 0 at the top, then clockwise on the screen as the hexagon's sides (y grows downwards).
  const UnitPoint places[] = {{18.5f, 7.16667f},        {20.665064f, 8.833335f},
                              {20.665064f, 12.166665f}, {18.5f, 13.83333f},
                              {16.334936f, 12.166665f}, {16.334936f, 8.833335f}};
  // The places follow from the centre (18.5, 10.5) and the radii 2.5 across and 3.33333 down, with
  // 60 degrees between sides. Side 1: x = 18.5 + 2.5 * sin 60 = 20.665064 and y = 10.5 - 3.33333 *
  // cos 60 = 8.833335.
  for (int side = 0; side < 6; ++side) {
    SCOPED_TRACE(side);
    Switch* s = editor->sideSwitches[side];
    EXPECT_EQ(s->parent, editor);
    EXPECT_EQ(s->name, std::to_string(side));
    EXPECT_EQ(s->caption, "");
    EXPECT_NEAR(s->x, places[side].x, 1e-5);
    EXPECT_NEAR(s->y, places[side].y, 1e-5);
    EXPECT_FLOAT_EQ(s->width, 1.5f);
    EXPECT_FLOAT_EQ(s->height, 2);
  }
  // The radius is the float 3.33333, not 10/3.
  EXPECT_FLOAT_EQ(editor->sideSwitches[0]->y, 10.5f - 3.33333f);
}

TEST_F(CellEditorTest, EachSideSwitchSetsOnlyItsOwnWallOfThisCellAndNotifies) {
  Cell& target = cell(3, 2);
  CountingObserver* other = watch(target);
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);
  for (int side = 0; side < 6; ++side) {
    SCOPED_TRACE(side);
    Switch* s = editor->sideSwitches[side];
    clickOn(s);
    EXPECT_TRUE(s->state);
    // Each round ends by switching its wall off again, so exactly one wall may be set here.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(target.walls[i], i == side) << "wall " << i;
    // The neighbour keeps its own side as it was: each cell keeps its walls.
    Cell* neighbour = target.neighbours[side];
    ASSERT_NE(neighbour, nullptr);
    // The shared edge has the opposite index in the neighbour: side 1 here is side 4 there, and
    // side 4 is side 1.
    EXPECT_FALSE(neighbour->walls[(side + 3) % 6]);
    // Two clicks per side, each notifying once: for side 2, four have gone before, so the first
    // click makes 5 and the second 6.
    EXPECT_EQ(other->refreshes, 2 * side + 1);
    EXPECT_TRUE(editor->dirty);

    // The rebuild keeps the switches and shows the wall.
    draw();
    EXPECT_EQ(editor->sideSwitches[side], s);
    // Five labels, five number fields and six switches; a rebuild that added widgets without
    // removing the old ones would give more.
    EXPECT_EQ(editor->children.size(), 16u);
    EXPECT_TRUE(s->state);

    clickOn(s);
    EXPECT_FALSE(s->state);
    EXPECT_FALSE(target.walls[side]);
    EXPECT_EQ(other->refreshes, 2 * side + 2);
    draw();
  }
  // No wall anywhere on the map afterwards.
  for (Cell* c : map->cells)
    for (bool wall : c->walls) EXPECT_FALSE(wall);
}

TEST_F(CellEditorTest, TheSwitchesShowTheWallsAtOpeningAndAfterEveryChange) {
  Cell& target = cell(2, 2);
  target.walls[1] = true;
  target.walls[4] = true;
  EditWindow<Cell>* editor = openOn(2, 2);
  ASSERT_NE(editor, nullptr);
  // One digit per side, side 0 first, so "010010" means walls on sides 1 and 4.
  auto states = [&] {
    std::string s;
    for (Switch* sw : editor->sideSwitches) s += sw->state ? '1' : '0';
    return s;
  };
  EXPECT_EQ(states(), "010010");

  // Changed elsewhere: shown from the next draw after the notification.
  target.walls[1] = false;
  target.walls[5] = true;
  draw();
  // Writing to the walls directly tells nobody, so even a draw leaves the old states until notify
  // is called.
  EXPECT_EQ(states(), "010010");
  target.notify();
  draw();
  EXPECT_EQ(states(), "000011");
}

TEST_F(CellEditorTest, ASecondRightClickOnTheCellRaisesTheOpenEditor) {
  EditWindow<Cell>* first = openOn(3, 2);
  ASSERT_NE(first, nullptr);
  // Something has to lie above the editor, otherwise raising it would change nothing that the test
  // could see.
  Window* cover = new Window(&root, 90, 90, 5, 5);
  EXPECT_EQ(root.children.back(), cover);

  rightClickCell(3, 2);
  EXPECT_EQ(editors(), std::vector<EditWindow<Cell>*>{first});
  EXPECT_EQ(root.children.back(), first);
  // A second editor would have registered as another observer of the cell.
  EXPECT_EQ(cell(3, 2).observers.size(), 1u);

  // Another cell gets an editor of its own.
  rightClickCell(5, 1);
  ASSERT_EQ(editors().size(), 2u);
  EXPECT_EQ(editors().back()->record, &cell(5, 1));
}

TEST_F(CellEditorTest, AnObserverThatIsNoWindowDoesNotStopTheEditorFromOpening) {
  watch(cell(3, 2));
  EXPECT_NE(openOn(3, 2), nullptr);
  // The plain observer and the new editor; the former must not be mistaken for an editor that is
  // already open.
  EXPECT_EQ(cell(3, 2).observers.size(), 2u);
}

// Where the editor asks to open, and where it stands from its first frame on: there too, except
// that it never starts off the screen's left edge.
TEST_F(CellEditorTest, ThePlaceFollowsThePointerUpToTheRightAndBottomLimits) {
  struct Case {
    float pointerX, pointerY, x, y, shownX;
  };
  const Case cases[] = {
      {50, 50, 39, 56, 39}, {86, 74, 75, 80, 75}, {86.5f, 74.5f, 75, 80, 75}, {99, 99, 75, 80, 75},
      {30, 80, 19, 80, 19}, {95, 10, 75, 16, 75}, {11, 0, 0, 6, 0},           {4, 3, -7, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointerX << ", " << c.pointerY);
    inputState.pointerUnitsX = c.pointerX;
    inputState.pointerUnitsY = c.pointerY;
    Window* editor = EditWindow<Cell>::open(&root, cell(1, 1), *map);
    EXPECT_FLOAT_EQ(editor->x, c.x);
    EXPECT_FLOAT_EQ(editor->y, c.y);
    draw();
    EXPECT_FLOAT_EQ(editor->x, c.shownX);
    EXPECT_FLOAT_EQ(editor->y, c.y);
    editor->close(editor);
  }
}

TEST_F(CellEditorTest, TheEditorClosesWithoutOnCloseWhenTheMapGoes) {
  EditWindow<Cell>* editor = openOn(3, 2);
  ASSERT_NE(editor, nullptr);
  ui_test::Handler closed;
  editor->onClose = closed.callback();
  WindowTracker alive(editor);
  Window* field = childAt<DirectNumEdit>(editor, 6, 3.5f);
  // Gives the focus to a field inside the editor, so that the test can see it released when the
  // window is destroyed.
  clickOn(field);
  ASSERT_EQ(inputState.keyboardFocus, field);

  delete map;
  map = nullptr;
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 0);
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
  // With the focus cleared, this key must not be delivered to the destroyed field.
  typeKeys({'7'});
  draw();
  EXPECT_TRUE(root.children.empty());
}

TEST_F(CellEditorTest, ARightClickOnAnOccupiedCellOpensASheetEveryTimeAndNoCellEditor) {
  auto* hero = new Character(false);
  hero->name = "Hero";
  placeCharacter(*hero, cell(4, 2));
  for (int i = 0; i < 2; ++i) {
    rightClickCell(4, 2);
    ui_test::chooseFromPopupMenu(*this, root, "Sheet");
  }
  EXPECT_TRUE(editors().empty());
  ASSERT_EQ(hero->observers.size(), 2u);
  for (_Observer* sheet : hero->observers) {
    auto* window = dynamic_cast<Window*>(sheet);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent, &root);
  }
  EXPECT_TRUE(cell(4, 2).observers.empty());
  root.destroyChildren();  // the map and the sheets, before the character goes
  map = nullptr;
  delete hero;
}

TEST_F(CellEditorTest, TheRightClickRaisesThePathEventAfterTheEditorOpened) {
  // Records how many editors are open at the moment the event arrives. Seeing 1 proves the order,
  // since an event raised before the opening would see 0.
  struct Probe {
    CellEditorTest* test;
    size_t editorsSeen = 0;
    int pathRightClicked(Window*) {
      editorsSeen = test->editors().size();
      return 0;
    }
  } probe{this};
  map->pathRightClicked = Callback(&probe, &Probe::pathRightClicked);
  map->path = {PathStep{&cell(1, 1), 0, 0, 1}};
  rightClickCell(3, 2);
  EXPECT_EQ(probe.editorsSeen, 1u);

  // Off the cells nothing opens, but the event still comes.
  probe.editorsSeen = 99;
  moveToPixel(1000, 20);
  // Guards the premise: if the pixel lay on a cell, the click could open an editor and the count
  // below would mean something else.
  ASSERT_EQ(map->hoveredCell, nullptr);
  press(glfw2::kMouseButtonRight);
  release(glfw2::kMouseButtonRight);
  // The one seen is the editor still open from the first click. Had the event not come, the 99
  // would still be there.
  EXPECT_EQ(probe.editorsSeen, 1u);
}

TEST_F(CellEditorTest, ASquareCellHasFourSwitchesAtTheQuarters) {
  auto* squares = new Map(&root);
  ASSERT_TRUE(squares->layOutSquares(3, 3));
  Cell& middle = *squares->cellAtIndex(1, 1);
  inputState.pointerUnitsX = 50;
  inputState.pointerUnitsY = 50;
  // The number of sides comes from the map passed in, here a second one under the same root, and
  // not from the fixture's hexagonal map.
  auto* editor = dynamic_cast<EditWindow<Cell>*>(EditWindow<Cell>::open(&root, middle, *squares));
  ASSERT_NE(editor, nullptr);
  draw();
  ASSERT_EQ(editor->sideCount, 4);
  ASSERT_EQ(editor->sideSwitches.size(), 4u);
  // The same ellipse in steps of 90 degrees: side 1 lies at 18.5 + 2.5 = 21, level with the
  // centre, and side 3 opposite at 16.
  const UnitPoint places[] = {{18.5f, 7.16667f}, {21, 10.5f}, {18.5f, 13.83333f}, {16, 10.5f}};
  for (int side = 0; side < 4; ++side) {
    EXPECT_NEAR(editor->sideSwitches[side]->x, places[side].x, 1e-5) << side;
    EXPECT_NEAR(editor->sideSwitches[side]->y, places[side].y, 1e-5) << side;
  }
  clickOn(editor->sideSwitches[3]);
  EXPECT_TRUE(middle.walls[3]);
  // The wall array has room for six sides even in a square cell, so the two spare entries must
  // stay untouched.
  EXPECT_FALSE(middle.walls[4]);
  EXPECT_FALSE(middle.walls[5]);
}

}  // namespace
}  // namespace map_test
