// Label placement over a table of crowded scenes: whatever the crowd, no two shown labels overlap,
// none covers a figure, every one lies inside the view; and where room is left, the label sits at
// its figure's right with its whole text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/label_placement.h"

namespace {

// Every character 0.8 units wide; lines 1.5 high (the layout's default).
float measure(const std::string& text) {
  return 0.8f * static_cast<float>(text.size());
}

// A figure of 1.5 x 2 units around (x, y).
Box figureAt(float x, float y) {
  return {x - 0.75f, y - 1, 1.5f, 2};
}

struct Scene {
  const char* what;
  Box view;
  std::vector<LabelRequest> requests;
  // How many labels must be shown with their whole first line.
  int wholeAtLeast;
  // How many must be shown at all.
  int shownAtLeast;
};

LabelRequest named(float x, float y, std::string name, std::string state = "") {
  LabelRequest request{figureAt(x, y), {std::move(name)}};
  if (!state.empty()) request.lines.push_back(std::move(state));
  return request;
}

std::vector<LabelRequest> rowOf(int count, float x, float y, float step) {
  std::vector<LabelRequest> row;
  for (int i = 0; i < count; ++i) {
    row.push_back(named(x + step * static_cast<float>(i), y, "Fighter " + std::to_string(i)));
  }
  return row;
}

std::vector<LabelRequest> gridOf(int columns, int rows, float x, float y, float step) {
  std::vector<LabelRequest> grid;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      grid.push_back(named(x + step * static_cast<float>(c), y + step * static_cast<float>(r),
                           "Mira Tessel the Long", "Wounded"));
    }
  }
  return grid;
}

const Box kView{20, 3, 79, 97};

std::vector<Scene> scenes() {
  return {
      {"one figure in the open", kView, {named(50, 50, "Teodor Kell")}, 1, 1},
      {"two figures side by side, names would run into each other",
       kView,
       {named(50, 50, "Mira Tessel"), named(53, 50, "Oskar Vane")},
       2,
       2},
      {"one under the other, the lower name would cover the upper figure",
       kView,
       {named(50, 50, "Oskar Vane"), named(50, 52.5f, "Cutter")},
       2,
       2},
      {"five in a tight row", kView, rowOf(5, 40, 50, 2), 5, 5},
      {"a block of nine with state words", kView, gridOf(3, 3, 50, 50, 2.2f), 9, 9},
      {"at the right edge of the view", kView, {named(98, 50, "Teodor Kell")}, 1, 1},
      {"at the left edge", kView, {named(20.5f, 50, "Teodor Kell")}, 1, 1},
      {"at the top edge", kView, {named(60, 3.5f, "Teodor Kell", "Stunned")}, 1, 1},
      {"at the bottom edge", kView, {named(60, 99.5f, "Teodor Kell", "Unconscious")}, 1, 1},
      {"in a corner, crowded",
       kView,
       {named(98, 99, "Teodor Kell"), named(96, 99, "Mira Tessel"), named(98, 96.5f, "Oskar")},
       3,
       3},
      {"a name longer than the view is wide",
       {0, 0, 10, 10},
       {named(5, 5, "Bartholomew Quillian Ashcombe")},
       0,
       1},
      {"a small view packed with figures", {0, 0, 20, 12}, gridOf(3, 2, 3, 3, 3.5f), 0, 1},
      {"figures stacked on one another", kView, rowOf(6, 50, 50, 0.3f), 6, 6},
  };
}

TEST(LabelPlacement, CrowdedScenesKeepEveryLabelClearAndInside) {
  for (const Scene& scene : scenes()) {
    SCOPED_TRACE(scene.what);
    const std::vector<PlacedLabel> placed = placeLabels(scene.requests, scene.view, measure);
    ASSERT_EQ(placed.size(), scene.requests.size());
    int whole = 0, shown = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const PlacedLabel& label = placed[i];
      if (!label.shown) continue;
      ++shown;
      const std::string& full = scene.requests[i].lines.front();
      ASSERT_EQ(label.lines.size(), scene.requests[i].lines.size());
      if (label.lines.front() == full) {
        ++whole;
      } else {
        EXPECT_EQ(label.lines.front().substr(label.lines.front().size() - 3), "...");
        EXPECT_EQ(full.rfind(label.lines.front().substr(0, label.lines.front().size() - 3), 0), 0u)
            << "a shortened name keeps its beginning";
      }
      EXPECT_GE(label.box.x, scene.view.x);
      EXPECT_GE(label.box.y, scene.view.y);
      EXPECT_LE(label.box.right(), scene.view.right());
      EXPECT_LE(label.box.bottom(), scene.view.bottom());
      float width = 0;
      for (const std::string& line : label.lines) width = std::max(width, measure(line));
      EXPECT_GE(label.box.width, width) << "the box holds the text";
      EXPECT_GE(label.box.height, 1.5f * static_cast<float>(label.lines.size()));
      for (const LabelRequest& other : scene.requests) {
        EXPECT_FALSE(label.box.overlaps(other.figure)) << "label " << i << " covers a figure";
      }
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        if (placed[j].shown) {
          EXPECT_FALSE(label.box.overlaps(placed[j].box)) << "labels " << i << " and " << j;
        }
      }
    }
    EXPECT_GE(whole, scene.wholeAtLeast);
    EXPECT_GE(shown, scene.shownAtLeast);
  }
}

// Where there is room, the first choice: right of the figure, level with its middle; at the right
// edge the left side is taken rather than a label pushed back over its figure.
TEST(LabelPlacement, TheRightSideFirstTheFreeSideWhenItIsTaken) {
  struct Case {
    const char* what;
    std::vector<LabelRequest> requests;
    std::size_t label;
    enum Side { Right, Left, Above, Below } side;
  };
  const std::vector<Case> cases = {
      {"alone", {named(50, 50, "Ana")}, 0, Case::Right},
      {"at the right edge", {named(98, 50, "Ana Vell")}, 0, Case::Left},
      {"a figure a little way off", {named(50, 50, "Ana"), named(55, 50, "Bors")}, 0, Case::Right},
      {"a figure right beside it", {named(50, 50, "Ana"), named(52.5f, 50, "Bors")}, 0, Case::Left},
      {"the neighbour's own label goes right of it too",
       {named(50, 50, "Ana"), named(52.5f, 50, "Bors")},
       1,
       Case::Right},
      {"a figure where the label would go",
       {named(53, 50, "Bors"), named(50, 50, "Ana Vell Marrow")},
       1,
       Case::Left},
      {"figures on both sides",
       {named(45, 50, "Cade"), named(56, 50, "Dunn"), named(50, 50, "Ana Vell Marrow")},
       2,
       Case::Above},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PlacedLabel> placed = placeLabels(c.requests, kView, measure);
    const Box& figure = c.requests[c.label].figure;
    const PlacedLabel& label = placed[c.label];
    ASSERT_TRUE(label.shown);
    EXPECT_EQ(label.lines, c.requests[c.label].lines);
    switch (c.side) {
      case Case::Right:
        EXPECT_GE(label.box.x, figure.right());
        EXPECT_NEAR(label.box.y + label.box.height / 2, figure.y + figure.height / 2, 1e-4);
        break;
      case Case::Left:
        EXPECT_LE(label.box.right(), figure.x);
        EXPECT_NEAR(label.box.y + label.box.height / 2, figure.y + figure.height / 2, 1e-4);
        break;
      case Case::Above:
        EXPECT_LE(label.box.bottom(), figure.y);
        break;
      case Case::Below:
        EXPECT_GE(label.box.y, figure.bottom());
        break;
    }
  }
}

// With no room left anywhere the name is shortened before it is hidden, and a label that cannot
// be shown even as one character is left out rather than drawn over a figure.
TEST(LabelPlacement, ShortenedWithDotsThenLeftOut) {
  const Box narrow{0, 0, 9, 2};
  // A figure at the left of a strip just high enough for one line: a long name fits only cut.
  std::vector<PlacedLabel> placed =
      placeLabels({LabelRequest{{0, 0, 2, 2}, {"Teodor Kell"}}}, narrow, measure);
  ASSERT_TRUE(placed[0].shown);
  EXPECT_EQ(placed[0].lines.front(), "Teodo...");
  EXPECT_LE(placed[0].box.right(), narrow.right());

  // The figure fills the view: nowhere to put anything.
  placed = placeLabels({LabelRequest{{0, 0, 9, 2}, {"Teodor Kell"}}}, narrow, measure);
  EXPECT_FALSE(placed[0].shown);
}

// A label beside its figure needs no leader; one pushed away gets a line between the nearest
// points of the two boxes.
TEST(LabelPlacement, ALabelPushedAwayIsTiedBackByALeader) {
  const Box figure{10, 10, 2, 2};
  struct Case {
    const char* what;
    Box label;
    bool leader;
    LabelLeader line;
  };
  const Case cases[] = {
      {"right beside it", {12.8f, 10.25f, 5, 1.5f}, false, {}},
      {"far to the right, level", {20, 10.5f, 5, 1}, true, {12, 11, 20, 11}},
      {"far above, overlapping in x", {8, 2, 6, 1.5f}, true, {11, 10, 11, 3.5f}},
      {"off a corner", {16, 16, 4, 1.5f}, true, {12, 12, 16, 16}},
      {"over the figure", {10.5f, 10.5f, 4, 1.5f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto leader = leaderLine(figure, c.label, 2.25f);
    ASSERT_EQ(leader.has_value(), c.leader);
    if (!leader) continue;
    EXPECT_FLOAT_EQ(leader->fromX, c.line.fromX);
    EXPECT_FLOAT_EQ(leader->fromY, c.line.fromY);
    EXPECT_FLOAT_EQ(leader->toX, c.line.toX);
    EXPECT_FLOAT_EQ(leader->toY, c.line.toY);
  }
}

}  // namespace
