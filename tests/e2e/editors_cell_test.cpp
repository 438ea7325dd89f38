// "Edit Cell" in the real program: a right click on an empty cell of the map opens the editor
// next to the pointer; its side switch puts a wall on the cell, which the map draws in red while
// "Walls" is on; a number typed into "Light:" changes the cell; "Save Map" writes both into
// "korvan.map6", and nothing else of the map changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_helper.h"

namespace {

// Where the map lies on the screen: the combat tool starts at y 3, the map inside it at x
// 20.99609375, 78.90625 x 97.00521 units; its start camera stands at (0, 0, 20) above the map's
// origin and looks straight down at the middle of the map's viewport.
constexpr double kViewportX = 20.99609375 * e2e::kPixelsPerUnitX;
constexpr double kViewportY = 3 * e2e::kPixelsPerUnitY;
constexpr double kViewportWidth = 78.90625 * e2e::kPixelsPerUnitX;
constexpr double kViewportHeight = 97.00521 * e2e::kPixelsPerUnitY;
constexpr double kCentreX = kViewportX + kViewportWidth / 2;
constexpr double kCentreY = kViewportY + kViewportHeight / 2;

// The toolbar of the combat tool, in screen units.
constexpr double kWallsSwitchX = 15.5, kWallsSwitchY = 92.5;
constexpr double kSaveMapX = 10.5, kSaveMapY = 97.5;

// A map file split into its header fields and its cell lines' fields.
struct MapText {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> cells;
  int columns = 0, rows = 0;

  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '|')) fields.push_back(field);
    return fields;
  }
  static std::optional<MapText> parse(const std::string& text) {
    MapText map;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    map.header = split(line);
    if (map.header.size() < 6) return std::nullopt;
    map.columns = std::stoi(map.header[1]);
    map.rows = std::stoi(map.header[2]);
    while (std::getline(in, line)) map.cells.push_back(split(line));
    if (map.cells.size() != static_cast<size_t>(map.columns) * map.rows) return std::nullopt;
    for (const auto& cell : map.cells)
      if (cell.size() != 12) return std::nullopt;
    return map;
  }
  const std::vector<std::string>* cell(int c, int r) const {
    if (c < 0 || r < 0 || c >= columns || r >= rows) return nullptr;
    return &cells[static_cast<size_t>(r) * columns + c];
  }
  bool hasWall(int c, int r, int side) const { return (*cell(c, r))[5 + side] == "0"; }
  double height(int c, int r) const { return std::stod((*cell(c, r))[11]); }
};

struct Target {
  int column = 0, row = 0;
  int pointerX = 0, pointerY = 0;  // pixel of the cell's middle
  // The wall line of side 3 on the screen: pixel row and columns.
  int sideRow = 0, sideLeft = 0, sideRight = 0;
};

// Screen pixel of a map point at height h.
double screenX(double x, double h) {
  return kCentreX + x * 1000 / (20 - h);
}
double screenY(double y, double h) {
  return kCentreY + y * 1000 / (20 - h);
}

// A cell with no walls on the level ground, whose bottom side is seen on the screen between
// the cell and the editor that will open below it, clear of the combat tool's toolbar.
std::optional<Target> chooseTarget(const MapText& map) {
  for (int r = 1; r < map.rows - 1; ++r) {
    for (int c = 1; c < map.columns - 1; ++c) {
      const double h = map.height(c, r);
      bool open = true;
      for (int side = 0; side < 6; ++side) open = open && !map.hasWall(c, r, side);
      // Across side 3 lies (c, r + 1); its side 0 is the same line.
      open = open && !map.hasWall(c, r + 1, 0);
      const bool odd = c % 2 == 1;
      const int lowerRow = odd ? r + 1 : r;
      const bool level = map.height(c, r + 1) == h && map.height(c + 1, lowerRow) == h &&
                         map.height(c - 1, lowerRow) == h;
      if (!open || !level) continue;
      const double x = 0.75 * c + 0.5;
      const double y = r + 0.5 + (odd ? 0.5 : 0);
      Target t;
      t.column = c;
      t.row = r;
      t.pointerX = static_cast<int>(std::lround(screenX(x, h)));
      t.pointerY = static_cast<int>(std::lround(screenY(y, h)));
      t.sideRow = static_cast<int>(std::lround(screenY(y + 0.5, h)));
      t.sideLeft = static_cast<int>(std::ceil(screenX(x - 0.25, h)));
      t.sideRight = static_cast<int>(std::floor(screenX(x + 0.25, h)));
      const double editorTop = std::min(t.pointerY / e2e::kPixelsPerUnitY + 6, 80.0);
      const double editorLeft = std::min(t.pointerX / e2e::kPixelsPerUnitX - 11, 75.0);
      if (t.pointerX / e2e::kPixelsPerUnitX < 40 || t.pointerX > 1000) continue;
      if (t.pointerY < 200 || t.sideRow + 6 > editorTop * e2e::kPixelsPerUnitY) continue;
      if (editorLeft < 25) continue;
      return t;
    }
  }
  return std::nullopt;
}

// Red wall pixels on the middle part of side 3's line.
int redOnSide(e2e::Program& program, const Target& t) {
  const int inset = (t.sideRight - t.sideLeft) / 5;
  const int left = t.sideLeft + inset, width = t.sideRight - inset - left;
  const e2e::Image strip = program.capture(left, t.sideRow - 3, width, 7);
  return static_cast<int>(std::count_if(strip.pixels.begin(), strip.pixels.end(),
                                        [](auto p) { return p.r > 200 && p.g < 80 && p.b < 80; }));
}

TEST(EditCell, ARightClickOnAnEmptyCellOpensTheEditorWhoseWallAndLightAreSaved) {
  e2e::Campaign campaign;
  if (!campaign.exists("korvan.map6")) {
    // A level map without walls, for a campaign that comes without one.
    std::string text = "6|12|10|0|0|back.dds\n";
    for (int i = 0; i < 120; ++i) text += "0|0|0|0|0|1|1|1|1|1|1|0\n";
    campaign.write("korvan.map6", text);
  }
  const std::optional<std::string> original = campaign.read("korvan.map6");
  ASSERT_TRUE(original);
  const std::optional<MapText> before = MapText::parse(*original);
  ASSERT_TRUE(before) << "the campaign's map does not parse";
  const std::optional<Target> target = chooseTarget(*before);
  ASSERT_TRUE(target) << "no open, level cell in view";

  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  // "Walls" on: no wall shows on the cell's bottom side yet.
  program.click(kWallsSwitchX, kWallsSwitchY);
  EXPECT_EQ(redOnSide(program, *target), 0);

  const double pointerUnitsX = target->pointerX / e2e::kPixelsPerUnitX;
  const double pointerUnitsY = target->pointerY / e2e::kPixelsPerUnitY;
  program.rightClick(pointerUnitsX, pointerUnitsY);
  const double ex = std::min(pointerUnitsX - 11, 75.0);
  const double ey = std::min(pointerUnitsY + 6, 80.0);
  // The editor: black title bar, white "Light:" field, grey body.
  ASSERT_TRUE(program.waitUntil([&] {
    return program.pixelAt(ex + 20, ey + 4.25) == (e2e::Pixel{255, 255, 255});
  })) << "no \"Edit Cell\" at "
      << ex << ", " << ey;
  EXPECT_EQ(program.pixelAt(ex + 21, ey + 1.5), e2e::kBlack);
  EXPECT_TRUE(program.pixelAt(ex + 3, ey + 14.5).near({179, 179, 179}));

  // Side switch 3 (below the ellipse's middle) puts a wall on the cell's bottom side.
  program.click(ex + 18.5 + 0.75, ey + 13.83333 + 1);
  EXPECT_TRUE(program.waitUntil([&] { return redOnSide(program, *target) >= 5; }))
      << "no red wall line on row " << target->sideRow;

  // Light: a digit appended to the cell's light dice.
  program.click(ex + 14, ey + 4.25);
  program.typeText("3");

  program.click(kSaveMapX, kSaveMapY);
  std::optional<MapText> after;
  ASSERT_TRUE(program.waitUntil([&] {
    const std::optional<std::string> text = campaign.read("korvan.map6");
    if (!text || *text == *original) return false;
    after = MapText::parse(*text);
    return after.has_value();
  })) << "the map was not saved";

  ASSERT_EQ(after->columns, before->columns);
  ASSERT_EQ(after->rows, before->rows);
  for (int r = 0; r < before->rows; ++r) {
    for (int c = 0; c < before->columns; ++c) {
      std::vector<std::string> expected = *before->cell(c, r);
      if (c == target->column && r == target->row) {
        expected[0] = std::to_string(std::stoi(expected[0]) * 10 + 3);
        expected[5 + 3] = "0";
      }
      std::vector<std::string> saved = *after->cell(c, r);
      // Heights are written in the stream's default form; compare them as numbers.
      EXPECT_EQ(std::stod(saved[11]), std::stod(expected[11])) << c << ", " << r;
      saved.pop_back();
      expected.pop_back();
      EXPECT_EQ(saved, expected) << "cell " << c << ", " << r;
    }
  }

  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
