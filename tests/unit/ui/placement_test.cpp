// Where a dialogue opens out of the way: a table of positions of the things to keep clear, and
// where a 30 x 24 dialogue asked for in the middle of a tool 100 x 97 (a view right of a panel 21
// wide) opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/placement.h"

namespace {

constexpr float kWidth = 30;
constexpr float kHeight = 24;
const Box kArea{0, 0, 100, 97};
// The view and the panel meet at x = 21 and together fill the area exactly, since 21 + 79 = 100.
const Box kView{21, 0, 79, 97};
const Box kPanel{0, 0, 21, 97};
// Centred in the area: (100 - 30) / 2 and (97 - 24) / 2. The dialogue then spans 35 to 65 across
// and 36.5 to 60.5 down, so a figure starting at x = 65 only touches it.
const UnitPoint kAsked{35, 36.5f};

UnitPoint placed(const std::vector<Box>& keepClear) {
  const auto tries = placesToTry(kAsked, kWidth, kHeight, kView, kPanel, keepClear);
  return clearPlace(kAsked, kWidth, kHeight, tries, kArea, keepClear);
}

// Sums box by box, so ground shared by two boxes counts twice.
float covered(UnitPoint at, const std::vector<Box>& keepClear) {
  const Box box{at.x, at.y, kWidth, kHeight};
  float sum = 0;
  for (const Box& b : keepClear) sum += box.overlap(b);
  return sum;
}

TEST(Placement, ADialogueOpensWhereItCoversNoneOfTheFigures) {
  struct Case {
    const char* what;
    std::vector<Box> keepClear;
    UnitPoint expected;
  };
  // The corner places stand 1 unit inside the view: x is 21 + 1 = 22 or 100 - 30 - 1 = 69, y is 1
  // or 97 - 24 - 1 = 72. Over the panel, the dialogue ends at 0.5 + 30 = 30.5, just short of the
  // figure at 31.
  const Case cases[] = {
      {"nothing to keep clear", {}, kAsked},
      {"a figure away from the middle", {{80, 80, 5, 6}}, kAsked},
      {"a figure touching the edge only", {{65, 40, 5, 6}}, kAsked},
      {"the current combatant in the middle: a far corner of the view", {{50, 50, 5, 6}}, {69, 1}},
      {"current and target right of the middle: the far corner on the left",
       {{60, 40, 5, 6}, {70, 45, 5, 6}},
       {22, 72}},
      {"both on the left: the far corner on the right", {{25, 40, 5, 6}, {36, 45, 5, 6}}, {69, 72}},
      {"the far corner taken: the next farthest place",
       {{25, 40, 5, 6}, {36, 45, 5, 6}, {80, 80, 5, 5}},
       {69, 1}},
      {"figures along every edge of the view but the panel: over the panel",
       {{22, 0, 78, 12}, {22, 85, 78, 12}, {31, 0, 12, 97}, {88, 0, 12, 97}, {40, 30, 30, 40}},
       {0.5f, 36.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UnitPoint at = placed(c.keepClear);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
    // Checks the table as well: an expected place that overlapped a figure would pass the two
    // comparisons above and fail here.
    EXPECT_EQ(covered(at, c.keepClear), 0);
    EXPECT_GE(at.x, kArea.x);
    EXPECT_GE(at.y, kArea.y);
    EXPECT_LE(at.x + kWidth, kArea.right());
    EXPECT_LE(at.y + kHeight, kArea.bottom());
  }
}

// With no clear place at all the one that covers least wins, and every place stays on the tool.
TEST(Placement, NoClearPlaceTakesTheLeastCoveredAndStaysInside) {
  // Any place inside the area covers at least 30 x 24 = 720; one over the small box adds up to 16,
  // so the asked place scores 736.
  const std::vector<Box> everywhere{{0, 0, 100, 97}, {50, 40, 4, 4}};
  const UnitPoint at = placed(everywhere);
  const auto tries = placesToTry(kAsked, kWidth, kHeight, kView, kPanel, everywhere);
  for (const UnitPoint& t : tries) {
    // Each try is moved inside before comparing, because one hanging over the edge would overlap
    // less and set an unfair mark.
    EXPECT_LE(covered(at, everywhere), covered(keptInside(t, kWidth, kHeight, kArea), everywhere));
  }
  struct Case {
    UnitPoint asked, expected;
  };
  // The largest position that fits is 100 - 30 = 70 across and 97 - 24 = 73 down; each axis is
  // limited separately.
  const Case cases[] = {
      {{-5, -5}, {0, 0}}, {{90, 90}, {70, 73}}, {{10, 10}, {10, 10}}, {{-5, 80}, {0, 73}}};
  for (const Case& c : cases) {
    const UnitPoint kept = keptInside(c.asked, kWidth, kHeight, kArea);
    EXPECT_FLOAT_EQ(kept.x, c.expected.x);
    EXPECT_FLOAT_EQ(kept.y, c.expected.y);
  }
}

TEST(Placement, OverlapIsTheSharedArea) {
  struct Case {
    Box a, b;
    float overlap;
  };
  // In the last pair both axes miss by 10, and multiplying those two negative extents would give
  // 100 instead of 0.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, 25},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, 0},
      {{0, 0, 10, 10}, {2, 2, 2, 2}, 4},
      {{0, 0, 10, 10}, {20, 20, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    // Overlap must not depend on which box is asked.
    EXPECT_FLOAT_EQ(c.a.overlap(c.b), c.overlap);
    EXPECT_FLOAT_EQ(c.b.overlap(c.a), c.overlap);
  }
}

}  // namespace
