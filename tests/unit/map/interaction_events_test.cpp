// The map under the dispatcher: hover tracking and its events, clicks, the right-Shift leg
// commit, right clicks, drops of characters, and the pan, orbit and zoom of the camera.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "interaction_fixture.h"
#include "popup_menu_fixture.h"
#include "rules/character.h"

namespace map_test {
namespace {

PathStep stepOn(Cell& cell) {
  return PathStep{&cell, 0, 0, 1};
}

class MapEvents : public MapTest {
 public:
  ~MapEvents() override { root.destroyChildren(); }  // before the characters go

  Character hero{false};
  Character rival{false};
};

TEST_F(MapEvents, OneEnteredEventPerCellChange) {
  moveToCell(2, 1);
  EXPECT_EQ(takeLog(), "emptyCellEntered");
  EXPECT_EQ(map->hoveredCell, &cell(2, 1));

  moveToPixel(pixelX(cell(2, 1).centre.x) + 3, pixelY(cell(2, 1).centre.y) + 2);
  EXPECT_EQ(takeLog(), "");

  placeCharacter(hero, cell(3, 1));
  inputState.replaceBalloon(new Window(nullptr, 0, 0, 5, 5));
  moveToCell(3, 1);
  EXPECT_EQ(takeLog(), "occupiedCellEntered");
  EXPECT_EQ(inputState.balloon, nullptr);  // a change of cell dismisses the balloon

  // Off the cells: the preview goes, and no event is raised.
  map->preview = {stepOn(cell(3, 1)), stepOn(cell(4, 1))};
  map->previewLength = 1;
  moveToPixel(pixelX(7), pixelY(2));
  EXPECT_EQ(takeLog(), "");
  EXPECT_EQ(map->hoveredCell, nullptr);
  EXPECT_TRUE(map->preview.empty());
  EXPECT_EQ(map->previewLength, 0);

  moveToCell(3, 1);
  EXPECT_EQ(takeLog(), "occupiedCellEntered");
}

TEST_F(MapEvents, LeftClicksReportTheCell) {
  placeCharacter(hero, cell(4, 2));
  struct Case {
    int column, row;  // -1: off the cells
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, "emptyCellClicked"},
      {4, 2, "occupiedCellClicked"},
      {-1, -1, ""},
  };
  for (const Case& c : cases) {
    if (c.column < 0) {
      moveToPixel(pixelX(7), pixelY(3));
    } else {
      moveToCell(c.column, c.row);
    }
    log.clear();
    press();
    release();
    EXPECT_EQ(takeLog(), c.expected) << c.column << ", " << c.row;
  }
  EXPECT_EQ(inputState.keyboardFocus, map);  // a left click gives the map the keyboard
}

TEST_F(MapEvents, EnteringTheMapTracksTheCellAtOnce) {
  // A window over the map: the pointer leaves the map for it and comes back straight onto
  // another cell, where it clicks without moving inside the map first.
  new Window(&root, 1, 1, 8, 4, "cover");
  moveToCell(1, 1);
  moveToPixel(kRowX, kRowY);
  log.clear();
  moveToCell(5, 2);
  EXPECT_EQ(takeLog(), "emptyCellEntered");
  press();
  release();
  EXPECT_EQ(takeLog(), "emptyCellClicked");
  EXPECT_EQ(map->hoveredCell, &cell(5, 2));
}

TEST_F(MapEvents, RightShiftClickCommitsALeg) {
  placeCharacter(hero, cell(1, 1));
  placeCharacter(rival, cell(3, 3));
  map->preview = {stepOn(cell(1, 1)), stepOn(cell(2, 1)), stepOn(cell(3, 1))};
  map->previewLength = 1.8f;

  // Left Shift is no leg commit: the click is an ordinary empty-cell click.
  moveToCell(3, 1);
  log.clear();
  library.pressKey(glfw2::kKeyLShift);
  press();
  release();
  library.releaseKey(glfw2::kKeyLShift);
  EXPECT_EQ(takeLog(), "emptyCellClicked");
  EXPECT_TRUE(map->path.empty());

  // Right Shift on an occupied cell does nothing at all.
  moveToCell(3, 3);
  log.clear();
  library.pressKey(glfw2::kKeyRShift);
  press();
  release();
  EXPECT_EQ(takeLog(), "");
  EXPECT_TRUE(map->path.empty());

  // Right Shift on the empty goal: the preview becomes the committed path, and no event.
  moveToCell(3, 1);
  log.clear();
  press();
  release();
  library.releaseKey(glfw2::kKeyRShift);
  EXPECT_EQ(takeLog(), "");
  ASSERT_EQ(map->path.size(), 3u);
  EXPECT_EQ(map->path[2].cell, &cell(3, 1));
  EXPECT_FLOAT_EQ(map->pathLength, 1.8f);
  EXPECT_TRUE(map->preview.empty());
}

TEST_F(MapEvents, RightClickRaisesThePathEventOnlyWithAPath) {
  placeCharacter(hero, cell(4, 2));
  struct Case {
    int column, row;  // -1: off the cells
    bool withPath;
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, false, ""},
      {4, 2, false, ""},
      {1, 1, true, "pathRightClicked"},
      {4, 2, true, "pathRightClicked"},
      {-1, -1, true, "pathRightClicked"},
  };
  for (const Case& c : cases) {
    map->path.clear();
    if (c.withPath) map->path = {stepOn(cell(1, 1)), stepOn(cell(2, 1))};
    if (c.column < 0) {
      moveToPixel(pixelX(7), pixelY(3));
    } else {
      moveToCell(c.column, c.row);
    }
    log.clear();
    press(glfw2::kMouseButtonRight);
    release(glfw2::kMouseButtonRight);
    EXPECT_EQ(takeLog(), c.expected) << c.column << ", " << c.row << ", " << c.withPath;
    // The figure's menu (or the cell editor) opened as well; Escape closes the menu.
    library.typeKey(glfw2::kKeyEsc);
    frame();
    EXPECT_EQ(ui_test::openPopupMenu(root), nullptr);
  }
}

TEST_F(MapEvents, RightDragPansTheGroundAndIsNoRightClick) {
  setCellHeight(cell(3, 2), 1);
  map->path = {stepOn(cell(1, 1)), stepOn(cell(2, 1))};
  const int x0 = pixelX(cell(3, 2).centre.x, 1), y0 = pixelY(cell(3, 2).centre.y, 1);
  Vec3 grabbed;
  ASSERT_EQ(map->pickCell(x0, y0, grabbed), &cell(3, 2));

  moveToPixel(x0, y0);
  press(glfw2::kMouseButtonRight);
  moveToPixel(x0 + 20, y0 + 10);
  moveToPixel(x0 + 45, y0 + 25);
  log.clear();
  release(glfw2::kMouseButtonRight);
  EXPECT_EQ(takeLog(), "");  // no right click after a drag

  // The point grabbed on the cell top stays under the pointer; the camera keeps its height.
  Vec3 now;
  EXPECT_EQ(map->pickCell(x0 + 45, y0 + 25, now), &cell(3, 2));
  EXPECT_NEAR(now.x, grabbed.x, 2e-3);
  EXPECT_NEAR(now.y, grabbed.y, 2e-3);
  EXPECT_NEAR(map->camera.position.z, 20, 1e-4);
  // Dragging towards larger x and y moves the camera the other way.
  EXPECT_LT(map->camera.position.x, 0);
  EXPECT_LT(map->camera.position.y, 0);
}

TEST_F(MapEvents, MiddleDragOrbitsAboutThePointUnderThePress) {
  const int x0 = pixelX(cell(4, 2).centre.x), y0 = pixelY(cell(4, 2).centre.y);
  moveToPixel(x0, y0);
  Vec3 pivot;
  ASSERT_EQ(map->pickCell(x0, y0, pivot), &cell(4, 2));
  const Vec3 pivotEye = map->camera.toEye(pivot);

  press(glfw2::kMouseButtonMiddle);
  EXPECT_EQ(inputState.keyboardFocus, map);  // the middle button gives the map the keyboard
  moveToPixel(x0 + 30, y0);

  const float ten = 10 * 3.14159265f / 180;
  EXPECT_NEAR(dot(map->camera.right.xyz(), {1, 0, 0}), std::cos(ten), 1e-4);
  EXPECT_NEAR(map->camera.forward.z, -1, 1e-4);
  const Vec3 eye = map->camera.toEye(pivot);
  EXPECT_NEAR(eye.x, pivotEye.x, 1e-3);
  EXPECT_NEAR(eye.y, pivotEye.y, 1e-3);
  EXPECT_NEAR(eye.z, pivotEye.z, 1e-3);

  // The pointer is held where the button went down.
  ASSERT_FALSE(library.pointerWarps().empty());
  EXPECT_EQ(library.pointerWarps().back(), (glfw2::ScriptedLibrary::Point{x0, y0}));
  EXPECT_EQ(inputState.pointerX, x0);
  EXPECT_EQ(inputState.pointerY, y0);

  // Moving up by 15 pixels tilts the view by 5 degrees.
  moveToPixel(x0, y0 - 15);
  EXPECT_NEAR(dot(map->camera.forward.xyz(), {0, 0, -1}), std::cos(ten / 2), 1e-4);
  release(glfw2::kMouseButtonMiddle);
}

TEST_F(MapEvents, WheelZoomsTowardsThePointer) {
  moveToPixel(512, 384);
  library.scrollWheel(1);
  frame();
  EXPECT_NEAR(map->camera.position.x, 0, 1e-4);
  EXPECT_NEAR(map->camera.position.y, 0, 1e-4);
  EXPECT_NEAR(map->camera.position.z, 18, 1e-4);

  // Away from the middle the ground point under the pointer stays under it.
  moveToPixel(700, 600);
  Vec3 before, after;
  map->planeHit(700, 600, before, 0);
  library.scrollWheel(2);
  frame();
  EXPECT_NEAR(map->camera.position.z, 18 * 0.8f, 1e-3);
  map->planeHit(700, 600, after, 0);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST_F(MapEvents, DroppedCharacterListEntries) {
  placeCharacter(rival, cell(4, 2));
  struct Case {
    const char* what;
    bool characterRow;
    bool withCharacter;
    int column, row;  // -1: off the cells
    bool placed;
  };
  const Case cases[] = {
      {"a character onto an empty cell", true, true, 2, 3, true},
      {"a character onto an occupied cell", true, true, 4, 2, true},
      {"an entry without a record", true, false, 2, 3, false},
      {"a window that carries no character", false, true, 2, 3, false},
      {"a character off the cells", true, true, -1, -1, false},
  };
  for (const Case& c : cases) {
    hero.cell = nullptr;
    std::unique_ptr<Window> dragged(c.characterRow ? static_cast<Window*>(new CharacterRow(
                                                         &root, c.withCharacter ? &hero : nullptr))
                                                   : new Window(&root, 1, 1, 8, 4, "row"));
    dragged->dragDrop = true;
    moveToPixel(kRowX, kRowY);
    press();
    if (c.column < 0) {
      moveToPixel(pixelX(7), pixelY(3));
    } else {
      moveToCell(c.column, c.row);
    }
    log.clear();
    release();
    const std::string events = takeLog();

    Cell* target = c.column < 0 ? nullptr : &cell(c.column, c.row);
    if (c.placed) {
      EXPECT_EQ(target->occupant, &hero) << c.what;
      EXPECT_EQ(hero.cell, target) << c.what;
      EXPECT_EQ(events, "droppedOnCell, refused root(row)") << c.what;
    } else {
      EXPECT_EQ(hero.cell, nullptr) << c.what;
      EXPECT_EQ(events, "refused root(row)") << c.what;
    }
    // The earlier occupant of a cell keeps its own link to it.
    EXPECT_EQ(rival.cell, &cell(4, 2)) << c.what;
    if (hero.cell != nullptr) {
      hero.cell->occupant = nullptr;
      if (hero.cell == &cell(4, 2)) cell(4, 2).occupant = &rival;
    }
  }
}

}  // namespace
}  // namespace map_test
