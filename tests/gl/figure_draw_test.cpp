// The figures on the map, probed in the drawn picture: a figure stands up and stays plainly visible
// at the steepest tilt the camera allows; each state shows its own ring colour; the turn's outline
// shows on any faction colour; a grenade counting down, a throw under the pointer and the ruler
// are drawn where they lie.
//
// The map lies where the combat tool puts it (viewport 215, 23, 808 x 745 pixels), without a
// picture: its cells show their pale green ground colour, far from every colour counted here.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "map/figure_marks.h"
#include "map/map.h"
#include "platform/window_library.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"

namespace {

using Pixels = std::vector<unsigned char>;

// The whole window, read once; rows from the top.
Pixels readScreen() {
  Pixels rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

struct Colour {
  float r, g, b;  // 0..1
};

// How many pixels of the map's viewport lie within `tolerance` (0..255) of the colour.
int countNear(const Pixels& rgb, Colour c, int tolerance = 12) {
  int count = 0;
  for (int py = 23; py < 768; ++py) {
    for (int px = 215; px < 1023; ++px) {
      const unsigned char* p =
          &rgb[(static_cast<std::size_t>(kScreenHeight - 1 - py) * kScreenWidth + px) * 3];
      if (std::abs(p[0] - c.r * 255) <= tolerance && std::abs(p[1] - c.g * 255) <= tolerance &&
          std::abs(p[2] - c.b * 255) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

constexpr Colour kMagenta{1, 0, 1};

class FigureDraw : public gl_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    // Made after the process state is reset, which deletes every faction and character.
    factionHeld = std::make_unique<Faction>("Magenta Hand", 1, 0, 1);
    heroHeld = std::make_unique<Character>(false);
    map = new HexMap(&root);
    ASSERT_TRUE(map->layOutHexagons(12, 12));
    map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);
    EXPECT_TRUE(addMember(faction(), &hero()));
    hero().name = "Ana Vell";
  }
  void TearDown() override {
    root.destroyChildren();  // the map goes before its occupants
    heroHeld.reset();
    factionHeld.reset();
    GlTest::TearDown();
  }
  Faction& faction() { return *factionHeld; }
  Character& hero() { return *heroHeld; }
  Cell& cell(int column, int row) { return *map->cellAtIndex(column, row); }

  // Tilts the camera as far as the orbit goes, about the middle of `c`.
  void tiltFully(const Cell& c) {
    const Vec3 pivot{c.centre.x, c.centre.y, c.height};
    map->camera.orbit(&pivot, 0, -600);
    ASSERT_NEAR(map->camera.tilt(), Camera::kMaxTilt, 0.01f);
  }

  std::unique_ptr<Faction> factionHeld;
  std::unique_ptr<Character> heroHeld;
  HexMap* map = nullptr;  // owned by root
};

// Seen from above a figure is its flat marker; seen nearly from the side, the flat marker would be
// a sliver, and the standee stands up in its place, whatever the height of its own cell.
TEST_F(FigureDraw, AFigureStandsUpAtTheSteepestTilt) {
  for (float height : {0.0f, 2.5f}) {
    SCOPED_TRACE(height);
    map->camera.lookDownFrom(0, 0, kMapStartHeight);
    cell(3, 3).height = height;
    map->cellChanged(cell(3, 3));
    placeCharacter(hero(), cell(3, 3));
    drawFrame();
    const int fromAbove = countNear(readScreen(), kMagenta);
    EXPECT_GT(fromAbove, 600) << "the flat marker, 0.6 x 0.7 m at 50 pixels a metre";

    tiltFully(cell(3, 3));
    drawFrame();
    const int fromTheSide = countNear(readScreen(), kMagenta);
    EXPECT_GT(fromTheSide, 500) << "a standee about a metre high, 20 m away";
    EXPECT_GT(fromTheSide, fromAbove / 2);

    // The same view without the figure shows none of its colour: what was counted is the figure.
    cell(3, 3).occupant = nullptr;
    hero().cell = nullptr;
    drawFrame();
    EXPECT_EQ(countNear(readScreen(), kMagenta), 0);
  }
}

// Every state wears its own ring colour, seen from above and tilted; the healthy wear none.
TEST_F(FigureDraw, EachStateShowsItsOwnRing) {
  placeCharacter(hero(), cell(3, 3));
  struct Case {
    int woundLevel;
    int unconsciousRounds;
    FigureState state;
  };
  const Case cases[] = {
      {WoundLevel::Healthy, 0, FigureState::Healthy},
      {WoundLevel::Wounded, 0, FigureState::Wounded},
      {WoundLevel::WoundedTwice, 0, FigureState::WoundedTwice},
      {WoundLevel::Incapacitated, 0, FigureState::Incapacitated},
      {WoundLevel::MortallyWounded, -1, FigureState::MortallyWounded},
      {WoundLevel::Killed, 0, FigureState::Killed},
      {WoundLevel::Stunned, 0, FigureState::Stunned},
      {WoundLevel::Healthy, 2, FigureState::Unconscious},
      {WoundLevel::Wounded, 2, FigureState::Unconscious},
  };
  std::vector<Colour> rings;
  for (int s = 1; s <= static_cast<int>(FigureState::Unconscious); ++s) {
    const auto colour = figureMark(static_cast<FigureState>(s)).colour;
    rings.push_back({colour[0], colour[1], colour[2]});
  }
  for (bool tilted : {false, true}) {
    map->camera.lookDownFrom(0, 0, kMapStartHeight);
    if (tilted) {
      const Vec3 pivot{cell(3, 3).centre.x, cell(3, 3).centre.y, 0};
      map->camera.orbit(&pivot, 0, -120);  // 40 degrees
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tilted ? "tilted, " : "from above, ") +
                   WoundLevel::name(c.woundLevel) + " " + std::to_string(c.unconsciousRounds));
      hero().woundLevel = c.woundLevel;
      hero().unconsciousRounds = c.unconsciousRounds;
      EXPECT_EQ(figureState(hero()), c.state);
      drawFrame();
      const Pixels screen = readScreen();
      for (std::size_t r = 0; r < rings.size(); ++r) {
        const int count = countNear(screen, rings[r], 10);
        if (static_cast<int>(r) + 1 == static_cast<int>(c.state)) {
          EXPECT_GT(count, 150) << "its own ring";
        } else {
          EXPECT_LT(count, 40) << "the ring of state " << r + 1;
        }
      }
    }
  }
}

// The current combatant's outline is white on black around both the marker and the standee, so it
// shows on a white faction, a black one and the ground alike.
TEST_F(FigureDraw, TheTurnOutlineShowsOnAnyColour) {
  for (float level : {0.0f, 1.0f}) {
    SCOPED_TRACE(level);
    faction().colour[0] = faction().colour[1] = faction().colour[2] = level;
    placeCharacter(hero(), cell(3, 3));
    const Vec3 pivot{cell(3, 3).centre.x, cell(3, 3).centre.y, 0};
    map->camera.lookDownFrom(0, 0, kMapStartHeight);
    map->camera.orbit(&pivot, 0, -150);
    map->setTurnCharacter(nullptr);
    drawFrame();
    const Pixels before = readScreen();
    map->setTurnCharacter(&hero());
    drawFrame();
    const Pixels after = readScreen();
    const Colour other{1 - level, 1 - level, 1 - level};
    EXPECT_GT(countNear(after, other, 8), countNear(before, other, 8) + 150)
        << "the outline's colour that the figure has not";
  }
}

// A grenade lying with its timer running, the throw at the hovered cell and the ruler each leave
// their colours on the picture, and the ruler goes once Shift and the button are up.
TEST_F(FigureDraw, GrenadesThrowsAndTheRulerAreDrawn) {
  const Colour grenadeRim{1, 0.15f, 0.1f};
  drawFrame();
  EXPECT_LT(countNear(readScreen(), grenadeRim, 10), 5);
  map->lyingGrenades = [this] {
    return std::vector<LyingGrenade>{{"Frag", cell(6, 6).centre.x, cell(6, 6).centre.y, 2}};
  };
  drawFrame();
  EXPECT_GT(countNear(readScreen(), grenadeRim, 10), 40) << "the grenade where it lies";
  map->lyingGrenades = nullptr;

  // A throw from (2, 6) to the hovered (7, 6): its line in the colour of its band.
  auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                              {2, 5, 10, 20});
  hero().addItem(grenade);
  hero().equip(grenade);
  placeCharacter(hero(), cell(2, 6));
  map->setTurnCharacter(&hero());
  map->hoveredCell = &cell(7, 6);
  ASSERT_TRUE(map->previewThrow(hero()));
  const auto shown = map->shownThrow();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->band, ThrowBand::Short);
  const Colour shortRange{0.6f, 1, 0.2f};
  const Colour innerBlast{1, 0.1f, 0.1f};
  drawFrame();
  Pixels screen = readScreen();
  EXPECT_GT(countNear(screen, shortRange, 10), 100) << "the throw's line";
  EXPECT_GT(countNear(screen, innerBlast, 10), 100) << "the blast's inner circle";
  map->hoveredCell = nullptr;
  drawFrame();
  screen = readScreen();
  EXPECT_LT(countNear(screen, shortRange, 10), 10) << "gone when the pointer leaves the cell";

  const Colour rulerWhite{1, 1, 1};
  drawFrame();
  const int whiteBefore = countNear(readScreen(), rulerWhite, 4);
  map->ruler.measure(cell(1, 1), cell(9, 9));
  inputState.leftDown = true;
  drawFrame();
  EXPECT_GT(countNear(readScreen(), rulerWhite, 4), whiteBefore + 200) << "the ruler's line";
  inputState.leftDown = false;
  drawFrame();
  EXPECT_FALSE(map->ruler.shown) << "the drag is over and no Shift is held";
}

}  // namespace
