// The game master's fog brush on the combat tool's map: "Fog" on, the left button reveals the
// cells within the radius of the cell under the pointer, the right button hides them; the radius
// button counts 0 to 5 round; "No fog" turns the fog off for the map; and with "Fog" off the map
// has its pointer back.

#include <gtest/gtest.h>

#include <string>

#include "map/fog_brush.h"
#include "map/party_sight.h"
#include "map/sight_seen_file.h"
#include "records/atomic_file.h"
#include "rounds_fixture.h"
#include "ui/button.h"
#include "ui/switch.h"

namespace {

// Nobody stands on the 6 x 4 map: every cell is dark until the brush reveals it.
class FogBrushTest : public rounds_test::RoundsTest {
 public:
  FogBrushTest() {
    build();
    const auto brushes = rounds_test::childrenOf<FogBrush>(*combat->map);
    brush = brushes.empty() ? nullptr : brushes.front();
  }
  // The screen point of cell (c, r) at the start view: ground point (0, 0) in the middle of the
  // map's viewport, 50 pixels to the metre.
  static float unitX(int c) { return static_cast<float>((619 + 50 * (0.75 * c + 0.5)) / 10.24); }
  static float unitY(int c, int r) {
    return static_cast<float>((395.5 + 50 * (r + 0.5 + (c % 2 != 0 ? 0.5 : 0))) / 7.68);
  }
  Fog fogOf(int c, int r) {
    return combat->sight->fogAt(static_cast<std::size_t>(r) * kColumns +
                                static_cast<std::size_t>(c));
  }
  FogBrush* brush = nullptr;
};

TEST_F(FogBrushTest, LeftRevealsRightHidesWithinTheRadius) {
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->radiusButton->caption, "Radius 1");
  clickOn(brush->brushSwitch);
  ASSERT_TRUE(brush->brushOn());
  // Radius 0: one cell.
  clickOn(brush->radiusButton);
  EXPECT_EQ(brush->radiusButton->caption, "Radius 2");
  for (int i = 0; i < 4; ++i) clickOn(brush->radiusButton);
  EXPECT_EQ(brush->radiusButton->caption, "Radius 0") << "round from 5";
  const UnitPoint radius = brush->radiusButton->absolutePosition();
  click(radius.x + 1, radius.y + 1, glfw2::kMouseButtonRight);
  EXPECT_EQ(brush->radiusButton->caption, "Radius 5") << "and back";
  clickOn(brush->radiusButton);

  click(unitX(2), unitY(2, 1));
  struct Case {
    int c, r;
    Fog expected;
  };
  const Case revealed[] = {{2, 1, Fog::Remembered}, {1, 1, Fog::Unseen}, {2, 2, Fog::Unseen}};
  for (const Case& k : revealed) EXPECT_EQ(fogOf(k.c, k.r), k.expected) << k.c << "," << k.r;
  // Saved at once, beside the map.
  EXPECT_EQ(loadSeenCells(campaign().file("korvan.seen"), kColumns, kRows),
            combat->sight->seenCells());

  // Radius 1 takes in the ring round the cell; the right button takes it away again.
  clickOn(brush->radiusButton);
  click(unitX(2), unitY(2, 1));
  const Case ring[] = {{1, 1, Fog::Remembered}, {3, 1, Fog::Remembered}, {2, 0, Fog::Remembered},
                       {2, 2, Fog::Remembered}, {2, 3, Fog::Unseen},     {4, 1, Fog::Unseen}};
  for (const Case& k : ring) EXPECT_EQ(fogOf(k.c, k.r), k.expected) << k.c << "," << k.r;
  click(unitX(3), unitY(3, 1), glfw2::kMouseButtonRight);
  EXPECT_EQ(fogOf(3, 1), Fog::Unseen);
  EXPECT_EQ(fogOf(2, 1), Fog::Unseen) << "a neighbour of (3, 1)";
  EXPECT_EQ(fogOf(1, 1), Fog::Remembered) << "out of its ring";
}

TEST_F(FogBrushTest, NoFogShowPlayersAndThePointerGivenBackWithFogOff) {
  clickOn(brush->noFogSwitch);
  EXPECT_EQ(fogOf(4, 3), Fog::InView);
  std::string text;
  ASSERT_EQ(readWholeFile(campaign().file("korvan.seen"), text), FileReadResult::Read);
  EXPECT_NE(text.find("fog|off"), std::string::npos);
  clickOn(brush->noFogSwitch);
  EXPECT_EQ(fogOf(4, 3), Fog::Unseen);

  // "Show players" shares the toolbar's overlays with the players' window.
  EXPECT_FALSE(combat->sight->overlaysShown());
  clickOn(brush->shareSwitch);
  EXPECT_TRUE(combat->sight->overlaysShown());
  clickOn(brush->shareSwitch);
  EXPECT_FALSE(combat->sight->overlaysShown());

  // With "Fog" off a click is the map's own again: nothing is revealed.
  click(unitX(2), unitY(2, 1));
  EXPECT_EQ(fogOf(2, 1), Fog::Unseen);
  EXPECT_EQ(combat->map->hoveredCell, &cell(2, 1));
}

}  // namespace
