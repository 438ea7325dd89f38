// What the map measures and shows besides the figures: the ruler laid by a drag with Shift held,
// the words of a shown way, the throw of a grenade in hand at the hovered cell, and the text of a
// grenade counting down.

#include <gtest/gtest.h>

#include <string>

#include "interaction_fixture.h"
#include "map/map.h"
#include "map/ruler.h"
#include "map/throw_preview.h"
#include "rules/character.h"
#include "rules/item.h"

namespace {

using map_test::MapTest;

class Measures : public MapTest {
 protected:
  void TearDown() override { root.destroyChildren(); }  // the map goes before its occupants
  Character thrower{false};
  Character other{false};
};

// Shift and a drag from one cell to another lay the ruler between them; the release is no click,
// so no move or attack starts. Without Shift the same drag lays none.
TEST_F(Measures, AShiftDragLaysTheRulerAndIsNoClick) {
  struct Case {
    int shiftKey;  // 0: none held
    bool ruler;
    const char* log;
  };
  const Case cases[] = {
      {glfw2::kKeyLShift, true, ""},
      {glfw2::kKeyRShift, true, ""},
      {0, false, "emptyCellClicked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shiftKey);
    map->ruler.clear();
    moveToCell(1, 1);
    if (c.shiftKey != 0) library.pressKey(c.shiftKey);
    press();
    moveToCell(2, 2);
    moveToCell(5, 3);
    log.clear();
    release();
    frame();
    if (c.shiftKey != 0) library.releaseKey(c.shiftKey);
    EXPECT_EQ(takeLog().find(c.log) != std::string::npos, true) << "what the release raised";
    EXPECT_EQ(map->ruler.shown, c.ruler);
    if (c.ruler) {
      EXPECT_FLOAT_EQ(map->ruler.length, distance(&cell(1, 1), &cell(5, 3)));
      EXPECT_EQ(map->ruler.from.x, cell(1, 1).centre.x);
      EXPECT_EQ(map->ruler.to.y, cell(5, 3).centre.y);
    }
  }
}

TEST_F(Measures, RulerAndWayTexts) {
  cell(4, 2).height = 3;
  Ruler ruler;
  ruler.measure(cell(1, 1), cell(1, 1));
  EXPECT_FALSE(ruler.shown) << "from a cell to itself there is nothing to measure";
  ruler.measure(cell(1, 1), cell(4, 2));
  EXPECT_TRUE(ruler.shown);
  EXPECT_FLOAT_EQ(ruler.length, distance(&cell(1, 1), &cell(4, 2)));
  EXPECT_GT(ruler.length, 3) << "heights count";
  EXPECT_EQ(rulerText(3.46f), "3.5m");
  EXPECT_EQ(rulerText(12), "12.0m");
  EXPECT_EQ(wayText(4.5f, NormalSpeed), "4.5m, normal speed");
  EXPECT_EQ(wayText(0.8f, Cautious), "0.8m, cautious speed");
  EXPECT_EQ(wayText(17.25f, FullOut), "17.2m, full out speed");
  EXPECT_EQ(wayText(2, -1), "2.0m") << "a speed outside the table is left out";
}

// A grenade with throwing bounds 2, 5, 10, 20 and blast radii 1, 2, 4, 4 (the last band no wider,
// so it has no ring of its own), band dice 5, 4, 0, 2: the third band does no damage.
TEST_F(Measures, TheThrowOfAGrenadeInHand) {
  auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 0, 2}, {1, 2, 4, 4}, DamageType::Physical,
                              {2, 5, 10, 20});
  thrower.addItem(grenade);
  thrower.equip(grenade);
  placeCharacter(thrower, cell(0, 2));
  struct Case {
    int column, row;
    ThrowBand band;
    const char* bandName;
  };
  const Case cases[] = {
      {1, 2, ThrowBand::PointBlank, "Point blank"},
      {3, 2, ThrowBand::Short, "Short range"},
      {7, 2, ThrowBand::Medium, "Medium range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bandName);
    const auto preview = throwPreviewFor(thrower, cell(c.column, c.row));
    ASSERT_TRUE(preview.has_value());
    const float d = distance(&cell(c.column, c.row), &cell(0, 2));
    EXPECT_FLOAT_EQ(preview->distance, d);
    EXPECT_EQ(preview->band, c.band);
    EXPECT_EQ(preview->difficulty, grenade->difficultyAt(d)) << "the throw's own difficulty";
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.1fm, %s, difficulty %d", static_cast<double>(d),
                  c.bandName, grenade->difficultyAt(d));
    EXPECT_EQ(throwText(*preview), expected);
    const std::array<float, 4> circles = blastCircles(*preview);
    EXPECT_EQ(circles, (std::array<float, 4>{1, 2, 0, 0}));
  }
  EXPECT_EQ(throwBand({2, 5, 10, 20}, 20), ThrowBand::OutOfRange);
  EXPECT_EQ(throwBand({2, 5, 10, 20}, 19.9f), ThrowBand::Long);
  EXPECT_EQ(throwBand({2, 5, 10, 20}, -3), ThrowBand::PointBlank);

  // On the map: the hovered empty cell shows the throw while the thrower has the turn, in place
  // of a way; an occupied cell, another turn or another weapon shows none.
  map->setTurnCharacter(&thrower);
  moveToCell(3, 2);
  map->previewLength = 2;  // a way searched before
  EXPECT_TRUE(map->previewThrow(thrower));
  EXPECT_EQ(map->previewLength, 0) << "no walking way";
  ASSERT_TRUE(map->shownThrow().has_value());
  EXPECT_EQ(map->shownThrow()->target, &cell(3, 2));
  placeCharacter(other, cell(4, 2));
  moveToCell(4, 2);
  EXPECT_TRUE(map->previewThrow(thrower));
  EXPECT_FALSE(map->shownThrow().has_value()) << "a grenade goes to an empty cell";
  moveToCell(3, 2);
  EXPECT_TRUE(map->previewThrow(thrower));
  map->setTurnCharacter(&other);
  EXPECT_FALSE(map->shownThrow().has_value()) << "not the thrower's turn";
  map->setTurnCharacter(&thrower);
  EXPECT_TRUE(map->shownThrow().has_value());
  thrower.unequip(grenade);
  EXPECT_FALSE(map->shownThrow().has_value()) << "the grenade is no longer in hand";
  EXPECT_FALSE(map->previewThrow(thrower));
  EXPECT_FALSE(map->throwPreview.has_value());
}

TEST(LyingGrenade, ItsTextSaysTheRoundsLeft) {
  EXPECT_EQ(lyingGrenadeText({"Frag", 1, 2, 0}), "Frag: goes off this round");
  EXPECT_EQ(lyingGrenadeText({"Frag", 1, 2, 1}), "Frag: 1 round left");
  EXPECT_EQ(lyingGrenadeText({"Smoke Pot", 1, 2, 3}), "Smoke Pot: 3 rounds left");
  const std::string longName(600, 'x');
  EXPECT_LT(lyingGrenadeText({longName, 0, 0, 1}).size(), 512u) << "cut, never overflowing";
}

}  // namespace
