// Picking in the tilted view: a figure's standee hides the ground behind it, so a ray through the
// standee picks the cell the figure stands on (the nearest standee first), and hover, click and
// right click follow. Looking straight down, or tilted less than the standees need, picking is
// what the ground alone gives.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interaction_fixture.h"
#include "map/figure_menu.h"
#include "map/standee.h"
#include "map_view_points.h"
#include "rules/character.h"

namespace map_test {
namespace {

class StandeePick : public MapTest {
 public:
  ~StandeePick() override { root.destroyChildren(); }  // before the characters go

  void view(const Cell& pivotCell, float tilt, float yaw = 0) {
    tiltView(*map, pivotCell, tilt, yaw);
  }
  std::array<float, 2> pixelOf(Vec3 point) const { return map_test::pixelOf(*map, point); }
  Vec3 onStandee(const Cell& cell, float across, float up) const {
    return map_test::onStandee(*map, cell, across, up);
  }
  Cell* pickAt(Vec3 point, Vec3& hit) {
    const auto p = pixelOf(point);
    return map->pickCell(p[0], p[1], hit);
  }
  // What picking gives at that point with nobody on the map.
  Cell* groundAt(Vec3 point) {
    Character* standing[] = {hero.cell != nullptr ? &hero : nullptr,
                             rival.cell != nullptr ? &rival : nullptr};
    Cell* cells[] = {hero.cell, rival.cell};
    for (Character* c : standing) {
      if (c != nullptr) c->cell->occupant = nullptr;
    }
    Vec3 hit;
    Cell* ground = pickAt(point, hit);
    for (int i = 0; i < 2; ++i) {
      if (standing[i] != nullptr) cells[i]->occupant = standing[i];
    }
    return ground;
  }

  Character hero{false};
  Character rival{false};
};

// Several tilted views, some turned: rays through the standee's head and body pick its cell, at
// a hit point inside that cell on the standee; rays beside and over it pick what lies behind.
TEST_F(StandeePick, ARayThroughTheStandeePicksTheFigure) {
  struct View {
    float tilt, yaw;
  };
  const View views[] = {{10.4f, 0}, {15, 0},  {30, 0}, {45, 30},
                        {60, -45},  {70, 90}, {85, 0}, {85, 135}};
  struct Ray {
    const char* what;
    float across, up;
    bool figure;
  };
  const Ray rays[] = {
      {"head", 0, 0.85f, true},      {"top corner", 0.22f, 0.93f, true},
      {"body", -0.15f, 0.4f, true},  {"near the foot", 0.1f, 0.08f, true},
      {"beside", 0.4f, 0.5f, false}, {"over the head", 0, 1.15f, false},
  };
  for (const float height : {0.0f, 1.0f}) {
    Cell& stand = cell(3, 2);
    setCellHeight(stand, height);
    placeCharacter(hero, stand);
    for (const View& v : views) {
      view(stand, v.tilt, v.yaw);
      for (const Ray& r : rays) {
        SCOPED_TRACE(std::string(r.what) + " at tilt " + std::to_string(v.tilt) + ", yaw " +
                     std::to_string(v.yaw) + ", cell height " + std::to_string(height));
        const Vec3 aim = onStandee(stand, r.across, r.up);
        const Cell* ground = groundAt(aim);
        Vec3 hit;
        const Cell* picked = pickAt(aim, hit);
        if (r.figure) {
          EXPECT_EQ(picked, &stand);
          EXPECT_EQ(map->cellAt(hit.x, hit.y), &stand) << "the hit lies over the figure's cell";
          EXPECT_NEAR(hit.z, aim.z, 0.02f);
          // From 30 degrees on, the ground under the head's ray lies beyond the figure's cell:
          // this is where picking the ground alone went wrong.
          if (v.tilt >= 30 && r.up > 0.8f && height == 0) {
            EXPECT_NE(ground, &stand);
          }
        } else {
          EXPECT_EQ(picked, ground) << "beside the standee the ground is picked as before";
          if (v.tilt >= 30 && r.up > 1) {
            EXPECT_NE(picked, &stand);
          }
        }
      }
    }
  }
}

// One figure behind another: the ray through both picks the front one; a ray over the front
// one's head reaches the one behind.
TEST_F(StandeePick, TheNearestStandeeWins) {
  // Untilted the camera looks towards smaller rows: (3, 3) stands in front of (3, 2).
  Cell& back = cell(3, 2);
  Cell& front = cell(3, 3);
  placeCharacter(hero, back);
  placeCharacter(rival, front);
  for (const float tilt : {70.0f, 85.0f}) {
    SCOPED_TRACE(tilt);
    view(back, tilt);
    const Vec3 side = standeeSide(map->camera.right.xyz());
    const Vec3 origin = map->camera.location();

    const Vec3 frontHead = onStandee(front, 0, 0.85f);
    const auto p = pixelOf(frontHead);
    const Vec3 d = map->rayThrough(p[0], p[1]);
    ASSERT_TRUE(standeeHit(back, side, origin, d)) << "the ray passes through both standees";
    ASSERT_TRUE(standeeHit(front, side, origin, d));
    Vec3 hit;
    EXPECT_EQ(pickAt(frontHead, hit), &front);
    const auto nearest = nearestStandee({&back, &front}, side, origin, d);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->cell, &front);

    // From 70 degrees the back figure's head shows over the front one's; at 85 degrees the
    // camera is too low for that (it is 0.7 m above the ground), and the front one hides it all.
    const Vec3 backHead = onStandee(back, 0, 0.9f);
    EXPECT_EQ(pickAt(backHead, hit), tilt < 80 ? &back : &front);
    EXPECT_EQ(pickAt(onStandee(back, 0, 0.1f), hit), &front) << "the front one hides the foot";
  }
}

// A tall cell in front of a figure hides its standee, as the drawing's depth test does.
TEST_F(StandeePick, ATallCellInFrontHidesTheStandee) {
  Cell& stand = cell(3, 2);
  placeCharacter(hero, stand);
  setCellHeight(cell(3, 3), 1.5f);
  view(stand, 60);
  Vec3 hit;
  EXPECT_EQ(pickAt(onStandee(stand, 0, 0.4f), hit), &cell(3, 3));
  EXPECT_EQ(pickAt(onStandee(stand, 0, 0.85f), hit), &cell(3, 3));
  setCellHeight(cell(3, 3), 0);
  EXPECT_EQ(pickAt(onStandee(stand, 0, 0.85f), hit), &stand);
}

// Looking straight down, and tilted less than the standees need, every pixel picks what it picked
// with nobody on the map: the same cell at the same point.
TEST_F(StandeePick, BelowTheStandeeTiltPickingIsTheGroundsAlone) {
  for (Cell* c : map->cells) {
    setCellHeight(*c,
                  static_cast<float>(static_cast<int>(c->centre.x * 3 + c->centre.y) % 3) * 0.3f);
  }
  for (const float tilt : {0.0f, 5.0f, 9.7f}) {
    SCOPED_TRACE(tilt);
    Cell& stand = cell(3, 2);
    view(stand, tilt);
    if (tilt == 0) map->camera.lookDownFrom(0, 0, kMapStartHeight);  // the start view itself
    struct Picked {
      Cell* cell;
      Vec3 hit;
    };
    std::vector<Picked> empty, occupied;
    for (int py = 0; py < 768; py += 12) {
      for (int px = 0; px < 1024; px += 12) {
        Picked p;
        p.cell = map->pickCell(static_cast<float>(px), static_cast<float>(py), p.hit);
        empty.push_back(p);
      }
    }
    placeCharacter(hero, stand);
    placeCharacter(rival, cell(3, 3));
    for (int py = 0; py < 768; py += 12) {
      for (int px = 0; px < 1024; px += 12) {
        Picked p;
        p.cell = map->pickCell(static_cast<float>(px), static_cast<float>(py), p.hit);
        occupied.push_back(p);
      }
    }
    ASSERT_EQ(empty.size(), occupied.size());
    for (std::size_t i = 0; i < empty.size(); ++i) {
      ASSERT_EQ(occupied[i].cell, empty[i].cell) << i;
      if (empty[i].cell == nullptr) continue;
      ASSERT_EQ(occupied[i].hit.x, empty[i].hit.x) << i;
      ASSERT_EQ(occupied[i].hit.y, empty[i].hit.y) << i;
      ASSERT_EQ(occupied[i].hit.z, empty[i].hit.z) << i;
    }
    hero.cell->occupant = nullptr;
    hero.cell = nullptr;
    rival.cell->occupant = nullptr;
    rival.cell = nullptr;
  }
}

// Under the dispatcher: the pointer on the standee's head hovers the figure's cell, a click there
// is a click on the figure and a right click opens the figure's menu.
TEST_F(StandeePick, HoverClickAndRightClickOnTheStandee) {
  Cell& stand = cell(3, 2);
  placeCharacter(hero, stand);
  view(stand, 60, 20);
  const auto p = pixelOf(onStandee(stand, 0, 0.8f));
  const int px = static_cast<int>(std::lround(p[0])), py = static_cast<int>(std::lround(p[1]));
  ASSERT_NE(groundAt(onStandee(stand, 0, 0.8f)), &stand) << "the ground there is another cell's";

  moveToPixel(px, py);
  EXPECT_EQ(map->hoveredCell, &stand);
  EXPECT_EQ(takeLog(), "occupiedCellEntered");
  press();
  release();
  EXPECT_EQ(takeLog(), "occupiedCellClicked");

  press(glfw2::kMouseButtonRight);
  release(glfw2::kMouseButtonRight);
  bool menuOpen = false;
  for (_Observer* o : hero.observers)
    menuOpen = menuOpen || dynamic_cast<FigureMenu*>(o) != nullptr;
  EXPECT_TRUE(menuOpen) << "the right click opens the figure's menu";
}

}  // namespace
}  // namespace map_test
