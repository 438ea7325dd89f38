// Making a map in the real program: "Maps", "New Map" of 12 x 8, a hill of radius 2 raised with
// the brush, walls on three sides of a cell, the campaign's image stretched over the map, "Save
// Map"; closed and started again, the program is on the new map (a stroke there lands in its
// file), and the file holds what was painted.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_helper.h"

namespace {

// The map's viewport: the combat tool starts at y 3, the map in it at x 20.99609375, 78.90625 x
// 97.00521 units; the start camera looks straight down from 20 m over the map's origin, which
// lies in the middle of the viewport, so a ground point (x, y) at height h shows 1000 / (20 - h)
// pixels per metre away from it.
constexpr double kCentreX = (20.99609375 + 78.90625 / 2) * e2e::kPixelsPerUnitX;
constexpr double kCentreY = (3 + 97.00521 / 2) * e2e::kPixelsPerUnitY;
double unitsX(double x, double h = 0) {
  return (kCentreX + x * 1000 / (20 - h)) / e2e::kPixelsPerUnitX;
}
double unitsY(double y, double h = 0) {
  return (kCentreY + y * 1000 / (20 - h)) / e2e::kPixelsPerUnitY;
}

// Places on the screen, in units: the menu entry, the list's buttons (below its rows), the new
// map's fields, the painting controls on the map's corner, the brushes' fields, "Save Map".
constexpr double kMapsX = 43.4, kMapsY = 1.5;
constexpr double kNewMapX = 45.5, kPictureX = 56;
double listButtonsY(int rows) {
  return 3 + 3.5 + 2 * rows + 0.5 + 1.25;
}
constexpr double kNameX = 54, kNameY = 44.75, kCreateX = 43.75, kCreateY = 57.5;
constexpr double kPaintX = 25, kBrushesX = 33.5, kControlsY = 4.75;
constexpr double kToolX = 37, kToolY = 59.5, kRadiusX = 32.5, kRadiusY = 74.5;
constexpr double kSaveMapX = 10.5, kSaveMapY = 97.5;

struct Cell {
  std::vector<std::string> fields;
  double height() const { return std::stod(fields[11]); }
  bool wall(int side) const { return fields[5 + side] == "0"; }
};

// The header's fields and the cells of a map file.
struct MapText {
  std::vector<std::string> header;
  std::vector<Cell> cells;
  explicit MapText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::string field;
      std::istringstream split(line);
      while (std::getline(split, field, '|')) fields.push_back(field);
      if (first) {
        header = fields;
        first = false;
      } else {
        cells.push_back({fields});
      }
    }
  }
  const Cell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row * 12 + column)];
  }
};

// The middle of cell (column, row) and the point a little inside the middle of its side.
double middleX(int column) {
  return 0.75 * column + 0.5;
}
double middleY(int column, int row) {
  return row + 0.5 + (column % 2 != 0 ? 0.5 : 0);
}

TEST(MapMaking, ANewMapPaintedAndSavedIsTheMapOfTheNextStart) {
  e2e::Campaign campaign;
  {
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());
    program.click(kMapsX, kMapsY);
    program.click(kNewMapX, listButtonsY(1));
    program.click(kNameX, kNameY);
    program.typeText("hill yard");
    program.click(kCreateX, kCreateY);  // 12 x 8 at height 0 are the fields' own values

    program.click(kPaintX, kControlsY);
    program.click(kBrushesX, kControlsY);
    program.click(kRadiusX, kRadiusY);
    program.key(XK_BackSpace);
    program.typeText("2");
    // The hill: one click of "Raise" (step 0.5) with radius 2 around cell (4, 3).
    program.click(unitsX(middleX(4)), unitsY(middleY(4, 3)));

    // "Wall" is the last of the tools in the open choice list (sorted, "Raise" shown above it).
    program.click(kToolX, kToolY);
    program.click(kToolX, kToolY + 2 + 7 * 2);
    // Sides 0 (top), 3 (bottom) and 4 (lower left) of cell (9, 1), far from the hill.
    const double cx = middleX(9), cy = middleY(9, 1);
    program.click(unitsX(cx), unitsY(cy - 0.4));
    program.click(unitsX(cx), unitsY(cy + 0.4));
    program.click(unitsX(cx - 0.3), unitsY(cy + 0.2));

    // The picture: the campaign's image, stretched over the map.
    program.click(kPictureX, listButtonsY(2));
    program.click(24, 20 + 5.5 + 1);                // the row of "back.dds", after "No Picture"
    program.click(36, 20 + 3.5 + 2 * 2 + 0.5 + 1);  // "Lies:", showing "Square"
    program.click(36, 20 + 3.5 + 2 * 2 + 0.5 + 2 + 1 * 2 + 1);  // "Stretched" after "Set"

    program.click(kSaveMapX, kSaveMapY);
    EXPECT_EQ(program.closeAndWait(), 0);
  }
  const auto saved = campaign.read("hill yard.map6");
  ASSERT_TRUE(saved.has_value());
  MapText map(*saved);
  ASSERT_EQ(map.cells.size(), 96u);
  EXPECT_EQ(map.header, (std::vector<std::string>{"6", "-2", "12", "8", "0", "0", "1", "0", "0.5",
                                                  "26.5", "26.5", "back.dds"}));
  int raised = 0;
  for (const Cell& cell : map.cells) raised += cell.height() == 0.5;
  EXPECT_EQ(raised, 19) << "a hill of radius 2";
  EXPECT_EQ(map.at(4, 3).height(), 0.5);
  EXPECT_EQ(map.at(4, 6).height(), 0) << "three steps away";
  const Cell& walled = map.at(9, 1);
  for (int side = 0; side < 6; ++side)
    EXPECT_EQ(walled.wall(side), side == 0 || side == 3 || side == 4) << side;
  EXPECT_TRUE(map.at(9, 0).wall(3)) << "the wall stands on both cells";
  EXPECT_EQ(campaign.read("settings.dat").value_or(""), "map|hill yard.map6\n");
  const std::string korvan = campaign.read("korvan.map6").value_or("");

  // Started again, the program is on the new map: a stroke there is saved into its file.
  {
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());
    program.click(kPaintX, kControlsY);
    program.click(unitsX(middleX(4), 0.5), unitsY(middleY(4, 3), 0.5));
    program.click(kSaveMapX, kSaveMapY);
    EXPECT_EQ(program.closeAndWait(), 0);
  }
  MapText again(campaign.read("hill yard.map6").value_or(""));
  ASSERT_EQ(again.cells.size(), 96u);
  EXPECT_EQ(again.at(4, 3).height(), 1) << "raised once more (the brushes start as Raise, 0.5)";
  EXPECT_EQ(again.at(4, 2).height(), 0.5);
  EXPECT_EQ(campaign.read("korvan.map6").value_or(""), korvan);
}

}  // namespace
