// The standard widgets drawn into a real OpenGL context, checked by a few probed pixels: bevel
// greys, the white edit field, the dialogue's black title bar with its white title, the text
// box's height limit and the menu entry's missing outline.

#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"
#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/label.h"
#include "ui/menu_entry.h"
#include "ui/num_edit.h"
#include "ui/switch.h"
#include "ui/text.h"
#include "ui/toolbar_switch.h"

namespace gl_test {
namespace {

int columnOf(float x) {
  return static_cast<int>(std::floor(x * 10.24f));
}
int rowOf(float y) {
  return static_cast<int>(std::floor(y * 7.68f));
}

// Lines on a window's edge land in one of the pixels next to the exact edge, depending on the
// rasteriser's rule; an edge probe therefore looks at the three pixels across it.
bool edgeIs(float level, int px, int py, bool vertical) {
  for (int d = -1; d <= 1; ++d) {
    const Rgba c = vertical ? pixel(px + d, py) : pixel(px, py + d);
    if (isGrey(c, level)) return true;
  }
  return false;
}

struct Edges {
  bool left, top, right, bottom;
};

// Whether each edge of the rectangle shows `level` (probed at the middle of the edge).
Edges edgesAre(float level, float x, float y, float width, float height) {
  const int midColumn = columnOf(x + width * 0.5f);
  const int midRow = rowOf(y + height * 0.5f);
  return {edgeIs(level, columnOf(x), midRow, true), edgeIs(level, midColumn, rowOf(y), false),
          edgeIs(level, columnOf(x + width), midRow, true),
          edgeIs(level, midColumn, rowOf(y + height), false)};
}

// Pixels of a unit rectangle whose every channel is at most `limit` (dark ink on a light box).
int darkPixelsIn(float x, float y, float width, float height, int limit = 60) {
  int count = 0;
  for (int py = rowOf(y); py < rowOf(y + height); ++py) {
    for (int px = columnOf(x); px < columnOf(x + width); ++px) {
      const Rgba c = pixel(px, py);
      if (c[0] <= limit && c[1] <= limit && c[2] <= limit) ++count;
    }
  }
  return count;
}

class WidgetsGl : public GlTest {};

TEST_F(WidgetsGl, ButtonBevelIsRaisedAndASwitchOnIsPressedIn) {
  struct Case {
    bool state;
    float topLeft;
    float bottomRight;
  };
  for (const Case c : {Case{false, kBevelLight, kBevelDark}, Case{true, kBevelDark, kBevelLight}}) {
    SCOPED_TRACE(c.state);
    auto* sw = new Switch(&root, "", 10, 10, 20, 5);
    sw->state = c.state;
    drawFrame();
    EXPECT_TRUE(isGrey(pixelAt(20, 12.5f), 0.7f));
    const Edges light = edgesAre(c.topLeft, 10, 10, 20, 5);
    EXPECT_TRUE(light.left);
    EXPECT_TRUE(light.top);
    EXPECT_FALSE(light.right);
    EXPECT_FALSE(light.bottom);
    const Edges dark = edgesAre(c.bottomRight, 10, 10, 20, 5);
    EXPECT_TRUE(dark.right);
    EXPECT_TRUE(dark.bottom);
    EXPECT_FALSE(dark.left);
    EXPECT_FALSE(dark.top);
    delete sw;
  }
}

// A toolbar switch must read at a glance: on, its face is darker and its lamp lit; off, it is a
// plain raised switch with a dark lamp. The sizes are those of the map toolbar's switches.
TEST_F(WidgetsGl, AToolbarSwitchThatIsOnLooksPressedWithItsLampLit) {
  struct Case {
    float width, height;
    bool state;
  };
  const Case cases[] = {{9, 3, false}, {9, 3, true}, {19, 1.6f, false}, {19, 1.6f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.state ? " on" : " off"));
    auto* sw = new ToolbarSwitch(&root, "", 10, 10, c.width, c.height);
    sw->state = c.state;
    drawFrame();
    const float face = c.state ? 0.7f * ToolbarSwitch::kPressedShade : 0.7f;
    EXPECT_TRUE(isGrey(pixelAt(10 + c.width * 0.6f, 10 + c.height * 0.6f), face, 4));
    // The lamp's middle: inset from the left edge, pushed in with the caption when on.
    const float lampX =
        10 + 0.6f + (c.state ? ToolbarSwitch::kPushOffset : 0) + ToolbarSwitch::kLampSize * 0.25f;
    const Rgba lamp = pixelAt(lampX, 10 + c.height * 0.5f);
    const Colour expected = c.state ? ToolbarSwitch::kLampOn : ToolbarSwitch::kLampOff;
    EXPECT_TRUE(near(lamp[0], expected.r, 4) && near(lamp[1], expected.g, 4) &&
                near(lamp[2], expected.b, 4))
        << int(lamp[0]) << " " << int(lamp[1]) << " " << int(lamp[2]);
    delete sw;
  }
}

TEST_F(WidgetsGl, ButtonIsOpaqueWhateverItsBackgroundAlpha) {
  auto* button = new Button(&root, "", 10, 10, 20, 5);
  button->background = {1, 0, 0, 0.2f};
  drawFrame();
  const Rgba c = pixelAt(20, 12.5f);
  EXPECT_TRUE(near(c[0], 1));
  EXPECT_TRUE(near(c[1], 0));
}

TEST_F(WidgetsGl, ButtonCaptionIsDrawnCentredInTheForegroundColour) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  auto* button = new Button(&root, "OK", 10, 10, 20, 5);
  button->foreground = {1, 0, 0, 1};
  drawFrame();
  const Ink ink = inkIn(10.5f, 10.5f, 19, 4, 200);  // brighter than the grey fill only
  EXPECT_GT(ink.redOnly, 0);
  const int centre = columnOf(20);
  EXPECT_LT(ink.left, centre);
  EXPECT_GT(ink.right, centre);
}

TEST_F(WidgetsGl, EditFieldIsASunkenWhiteBox) {
  auto* field = new NumEdit(&root, kNoValue, 40, 40, 10, 3);
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(45, 41.5f), 1));
  const Edges dark = edgesAre(0.55f, 40, 40, 10, 3);
  EXPECT_TRUE(dark.left);
  EXPECT_TRUE(dark.top);
  const Edges light = edgesAre(0.85f, 40, 40, 10, 3);
  EXPECT_TRUE(light.right);
  EXPECT_TRUE(light.bottom);
  EXPECT_FALSE(light.left);
  (void)field;
}

TEST_F(WidgetsGl, EditFieldShowsItsNumberInBlackAndTheBarOnlyWhileFocused) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  auto* field = new NumEdit(&root, 42, 40, 40, 10, 3);
  drawFrame();
  // Anti-aliased glyphs on white: count everything clearly darker than the field.
  constexpr int kInk = 160;
  const int unfocused = darkPixelsIn(40.3f, 40.3f, 9.4f, 2.4f, kInk);
  EXPECT_GT(unfocused, 0);
  inputState.keyboardFocus = field;
  drawFrame();
  EXPECT_GT(darkPixelsIn(40.3f, 40.3f, 9.4f, 2.4f, kInk), unfocused);
  // Empty and unfocused: nothing but white.
  field->ownValue = kNoValue;
  inputState.keyboardFocus = nullptr;
  drawFrame();
  EXPECT_EQ(darkPixelsIn(40.3f, 40.3f, 9.4f, 2.4f, kInk), 0);
}

TEST_F(WidgetsGl, DialogueHasABlackTitleBarWithAWhiteTitle) {
  new Dialogue(&root, "Dice Roller", 20, 50, 40, 20);
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(58, 51.5f), 0));  // the bar, right of the title
  EXPECT_TRUE(isGrey(pixelAt(40, 60), 0.7f));  // the body
  EXPECT_TRUE(isGrey(pixelAt(40, 53.2f), 0.7f));
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  const Ink ink = inkIn(20, 50, 40, 3);
  EXPECT_GT(ink.count, 20);
  EXPECT_GE(ink.top, rowOf(50));
  EXPECT_LE(ink.bottom, rowOf(53));
  EXPECT_EQ(ink.redOnly, 0);
  bool white = false;
  for (int px = ink.left; px <= ink.right && !white; ++px) {
    for (int py = ink.top; py <= ink.bottom && !white; ++py) white = isGrey(pixel(px, py), 1, 30);
  }
  EXPECT_TRUE(white);
}

TEST_F(WidgetsGl, TextLowerThanOneLinePlusOneShowsNothing) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  struct Case {
    float height;
    bool inked;
  };
  for (const Case c : {Case{2.4f, false}, Case{2.6f, true}}) {
    SCOPED_TRACE(c.height);
    auto* text = new Text(&root, 10, 30, 30, c.height);
    text->text = "Killed in action";
    drawFrame();
    EXPECT_EQ(darkPixelsIn(10.3f, 30.3f, 29.4f, c.height - 0.6f) > 0, c.inked);
    delete text;
  }
}

// The columns where a vertical outline of a box at x 10 and x 20 lands also lie inside its fill.
// A plain window shows its black outline there, a menu entry its grey.
TEST_F(WidgetsGl, MenuEntryHasNoOutlineAndLightensWhileHovered) {
  const int row = rowOf(11.5f);
  auto* plain = new Window(&root, 10, 10, 10, 3);
  drawFrame();
  EXPECT_TRUE(isGrey(pixel(columnOf(10), row), 0));
  EXPECT_TRUE(isGrey(pixel(columnOf(20), row), 0));
  delete plain;

  auto* entry = new MenuEntry(&root, "", 10, 10, 10, 3);
  drawFrame();
  EXPECT_TRUE(isGrey(pixel(columnOf(10), row), 0.7f));
  EXPECT_TRUE(isGrey(pixel(columnOf(20), row), 0.7f));
  entry->mouseEntered();
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(15, 11.5f), 0.85f));
  entry->mouseLeft();
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(15, 11.5f), 0.7f));
}

TEST_F(WidgetsGl, LabelDrawsOnlyItsCaption) {
  auto* label = new Label(&root, "", 10, 10, 10, 3);
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(15, 11.5f), 0));  // the cleared screen: no box
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  label->caption = "Dodge:";
  label->foreground = {1, 0, 0, 1};
  drawFrame();
  EXPECT_GT(inkIn(10, 10, 10, 3).redOnly, 0);
}

}  // namespace
}  // namespace gl_test
