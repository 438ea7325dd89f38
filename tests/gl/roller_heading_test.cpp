// The dice roller's heading drawn into a real OpenGL context: a long name and roll name stay
// inside the dialogue's frame instead of running over its right edge, and a short heading still
// stands on one line.

#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "ui/label.h"
#include "ui/window.h"

namespace gl_test {
namespace {

// Pixels darker than the grey of the windows, in toolkit units.
int darkPixelsIn(float x, float y, float width, float height) {
  int count = 0;
  for (int py = static_cast<int>(y * 7.68f); py < static_cast<int>((y + height) * 7.68f); ++py) {
    for (int px = static_cast<int>(x * 10.24f); px < static_cast<int>((x + width) * 10.24f); ++px) {
      const Rgba c = pixel(px, py);
      if (c[0] <= 60 && c[1] <= 60 && c[2] <= 60) ++count;
    }
  }
  return count;
}

class RollerHeadingGl : public GlTest {
 protected:
  void TearDown() override {
    GlTest::TearDown();  // the rollers go first
    delete who;
  }
  // A grey backdrop, so that text running out of the roller shows as dark pixels on it.
  Roll* openRoller(const char* name, const char* rollName) {
    who = new Character(false);
    who->name = name;
    auto* backdrop = new Window(&root, 0, 0, 100, 100);
    backdrop->border = backdrop->background;
    return new Roll(*who, backdrop, rollName, DiceCode(4, 0), 0, 20, 20);
  }
  Character* who = nullptr;
};

TEST_F(RollerHeadingGl, ALongHeadingStaysInsideTheFrame) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  const Roll* roll = openRoller("Sergeant Brask", "Plasma Grenade blast");
  drawFrame();
  const float right = roll->x + roll->width;
  EXPECT_EQ(darkPixelsIn(right + 0.3f, roll->y + 2.5f, 15, 6), 0) << "nothing right of the frame";
  EXPECT_GT(darkPixelsIn(roll->x + 0.5f, roll->y + 3.5f, 29, 1.5f), 20) << "its first line";
  EXPECT_GT(darkPixelsIn(roll->x + 0.5f, roll->y + 5.2f, 29, 1.5f), 10) << "the code below it";
  EXPECT_EQ(roll->heading->caption, "Sergeant Brask rolls Plasma Grenade blast (4D)");
}

TEST_F(RollerHeadingGl, AShortHeadingStaysOnOneLine) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  const Roll* roll = openRoller("Ann", "Dodge");
  drawFrame();
  // The heading's one line at its place (y 3.5 to 5), nothing in the row below it.
  EXPECT_GT(darkPixelsIn(roll->x + 0.5f, roll->y + 3.5f, 29, 1.5f), 20);
  EXPECT_EQ(darkPixelsIn(roll->x + 0.5f, roll->y + 5.2f, 29, 1.5f), 0);
}

}  // namespace
}  // namespace gl_test
