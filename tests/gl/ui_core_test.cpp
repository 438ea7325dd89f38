// The window tree and the text font drawn into a real OpenGL context, checked by pixel probes.

#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "ui/input_state.h"
#include "ui/text_font.h"
#include "ui/window.h"

namespace {

using gl_test::GlTest;
using gl_test::inkIn;
using gl_test::isGrey;
using gl_test::pixel;
using gl_test::pixelAt;

constexpr Colour kWhite = {1, 1, 1, 1};
constexpr Colour kBlack = {0, 0, 0, 1};

class UiCoreTree : public GlTest {};

TEST_F(UiCoreTree, ADefaultWindowIsAGreyBoxWithABlackOutline) {
  auto* backdrop = new Window(&root, 0, 0, 100, 100);
  backdrop->background = kWhite;
  new Window(&root, 10, 10, 20, 20);
  EXPECT_TRUE(drawFrame());

  EXPECT_TRUE(isGrey(pixelAt(20, 20), 0.7f));
  EXPECT_TRUE(isGrey(pixelAt(5, 5), 1));
  // The outline lies on the box's left edge (x 10 units, pixel 102.4) and top edge (y 10 units,
  // pixel 76.8): some pixel around each is black, between white outside and grey inside.
  const int row = 154;
  EXPECT_TRUE(isGrey(pixel(98, row), 1));
  EXPECT_TRUE(isGrey(pixel(107, row), 0.7f));
  bool leftEdge = false;
  for (int px = 100; px <= 105; ++px) leftEdge = leftEdge || isGrey(pixel(px, row), 0);
  EXPECT_TRUE(leftEdge);
  bool topEdge = false;
  for (int py = 74; py <= 79; ++py) topEdge = topEdge || isGrey(pixel(205, py), 0);
  EXPECT_TRUE(topEdge);
}

TEST_F(UiCoreTree, OpacityMultipliesIntoTheSubtree) {
  auto* a = new Window(&root, 10, 10, 40, 40);
  a->foreground.a = 0.5f;
  auto* b = new Window(a, 20, 20, 10, 10);
  b->background = kWhite;
  b->foreground.a = 1;  // its own opacity 1, under a parent at 0.5
  drawFrame();
  // Over the black clear colour: grey 0.7 at half opacity, then white at half over that.
  EXPECT_TRUE(isGrey(pixelAt(15, 15), 0.35f));
  EXPECT_TRUE(isGrey(pixelAt(35, 35), 0.5f + 0.35f * 0.5f));
}

TEST_F(UiCoreTree, InvisibleWindowsAndTheirChildrenAreNotDrawn) {
  auto* a = new Window(&root, 10, 10, 40, 40);
  a->background = kWhite;
  auto* child = new Window(a, 5, 5, 10, 10);
  child->background = kWhite;
  a->visible = false;
  EXPECT_TRUE(drawFrame());
  EXPECT_TRUE(isGrey(pixelAt(20, 20), 0));
  EXPECT_TRUE(isGrey(pixelAt(30, 30), 0));
}

TEST_F(UiCoreTree, AChildWhollyOutsideItsParentIsNotDrawnOneOverlappingTheEdgeIsDrawnWhole) {
  auto* parent = new Window(&root, 10, 10, 20, 20);
  parent->background = kBlack;
  auto* outside = new Window(parent, 21, 0, 5, 5);  // x beyond the parent's width
  outside->background = kWhite;
  auto* above = new Window(parent, 0, -6, 5, 5);  // y + height below 0
  above->background = kWhite;
  auto* overlapping = new Window(parent, 18, 10, 5, 5);  // no clipping at the parent's edge
  overlapping->background = kWhite;
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(33, 12), 0));
  EXPECT_TRUE(isGrey(pixelAt(12, 6), 0));
  EXPECT_TRUE(isGrey(pixelAt(29, 22), 1));
  EXPECT_TRUE(isGrey(pixelAt(32, 22), 1));
}

TEST_F(UiCoreTree, TheLaterSiblingIsDrawnOnTop) {
  auto* a = new Window(&root, 10, 10, 20, 20);
  a->background = {1, 0, 0, 1};
  auto* b = new Window(&root, 20, 10, 20, 20);
  b->background = {0, 0, 1, 1};
  drawFrame();
  const gl_test::Rgba overlap = pixelAt(25, 20);
  EXPECT_LT(overlap[0], 10);
  EXPECT_GT(overlap[2], 245);
  b->raise();
  a->raise();
  drawFrame();
  EXPECT_GT(pixelAt(25, 20)[0], 245);
}

TEST_F(UiCoreTree, TheBalloonAndTheDragImageLieOverTheTree) {
  auto* cover = new Window(&root, 0, 0, 100, 100);
  cover->background = kBlack;
  auto* dragged = new Window(&root, 20, 20, 10, 10);
  dragged->background = kWhite;
  dragged->foreground.a = 0.5f;
  auto* balloon = new Window(nullptr, 70, 10, 10, 5);
  balloon->background = kWhite;
  inputState.replaceBalloon(balloon);
  inputState.dragged = dragged;
  inputState.dragOffset = {-2, -3};
  inputState.pointerUnitsX = 62;
  inputState.pointerUnitsY = 63;
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(75, 12), 1));
  // In place at its own opacity; under the pointer at 62.5 %, whatever its opacity.
  EXPECT_TRUE(isGrey(pixelAt(25, 25), 0.5f));
  EXPECT_TRUE(isGrey(pixelAt(65, 65), 0.625f));
  EXPECT_TRUE(isGrey(pixelAt(58, 58), 0));
  EXPECT_EQ(dragged->foreground.a, 0.5f);
}

class UiCoreText : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    if (!fontLoaded()) GTEST_SKIP() << "no font file in " TAVREL_DATA_DIR;
  }
};

TEST_F(UiCoreText, AGlyphLeavesInkInsideItsBox) {
  glColor3f(1, 1, 1);
  textFont.drawString("W", 40, 40, 5);
  glFinish();
  const gl_test::Ink ink = inkIn(40, 40, 5, 5);
  EXPECT_GT(ink.count, 30);
  EXPECT_EQ(inkIn(30, 30, 10, 30).count, 0);
  EXPECT_EQ(inkIn(46, 30, 10, 30).count, 0);
  EXPECT_EQ(textFont.textSize, 5);
}

TEST_F(UiCoreText, SizeZeroRightAfterStartUpIsSizeTwo) {
  EXPECT_EQ(TextFont().textSize, 2);  // a fresh font's size
  glColor3f(1, 1, 1);
  textFont.drawString("HHH", 10, 10, 0);
  // Rows 10, 35 and 60 units all start 0.8 pixels into a pixel row, so equal sizes give equal
  // ink boxes.
  textFont.drawString("HHH", 10, 35, 2);
  textFont.drawString("HHH", 10, 60, 4);
  glFinish();
  const gl_test::Ink zero = inkIn(9, 9, 30, 10);
  const gl_test::Ink two = inkIn(9, 34, 30, 10);
  const gl_test::Ink four = inkIn(9, 59, 30, 10);
  ASSERT_GT(zero.count, 0);
  EXPECT_EQ(zero.bottom - zero.top, two.bottom - two.top);
  EXPECT_EQ(zero.right - zero.left, two.right - two.left);
  EXPECT_GT(four.bottom - four.top, two.bottom - two.top);
  // A drawing size other than 0 becomes the current size.
  EXPECT_EQ(textFont.textSize, 4);
}

TEST_F(UiCoreText, AColourCodeColoursTheRestAndStaysSet) {
  glColor3f(1, 1, 1);
  textFont.drawString("^ff0000Killed", 10, 10, 4);
  glFinish();
  const gl_test::Ink ink = inkIn(9, 9, 40, 6);
  ASSERT_GT(ink.count, 50);
  EXPECT_GT(ink.redOnly, ink.count * 9 / 10);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1);
  EXPECT_FLOAT_EQ(colour[1], 0);
  EXPECT_FLOAT_EQ(colour[2], 0);
}

TEST_F(UiCoreText, AnIncompleteColourCodeAtTheEndIsDropped) {
  glColor3f(1, 1, 1);
  textFont.drawString("AB", 10, 10, 4);
  textFont.drawString("AB^ff00", 10, 35, 4);  // the same sub-pixel phase as row 10
  glFinish();
  const gl_test::Ink plain = inkIn(9, 9, 40, 6);
  const gl_test::Ink cut = inkIn(9, 34, 40, 6);
  EXPECT_EQ(cut.count, plain.count);
  EXPECT_EQ(cut.right - cut.left, plain.right - plain.left);
  EXPECT_EQ(cut.redOnly, 0);
}

TEST_F(UiCoreText, WrappedTextInABoxLowerThanOneLineDrawsNothing) {
  glColor3f(1, 1, 1);
  textFont.drawWrapped("Sword and shield", 10, 10, 50, 1.9f, 2);
  glFinish();
  EXPECT_EQ(inkIn(0, 0, 100, 30).count, 0);
  textFont.drawWrapped("Sword and shield", 10, 10, 50, 2, 2);
  glFinish();
  EXPECT_GT(inkIn(0, 0, 100, 30).count, 0);
}

TEST_F(UiCoreText, WrappedTextStopsAtTheBoxAndALongWordOverflows) {
  glColor3f(1, 1, 1);
  const float word = textFont.textWidth("Sword", 2);
  // Room for one word per line and two lines: the third word is not drawn.
  textFont.drawWrapped("Sword Sword Sword", 10, 10, word + 0.5f, 4, 2);
  textFont.drawWrapped("Swordswordswordsword", 10, 40, 5, 10, 2);
  glFinish();
  const gl_test::Ink wrapped = inkIn(9, 9, 40, 10);
  EXPECT_LE(wrapped.right, static_cast<int>(std::ceil((10 + word + 0.5f) * 10.24f)));
  EXPECT_LE(wrapped.bottom, static_cast<int>(std::ceil(14 * 7.68f)));
  EXPECT_GT(wrapped.bottom, static_cast<int>(std::ceil(12 * 7.68f)));
  const gl_test::Ink long_ = inkIn(9, 39, 90, 5);
  EXPECT_GT(long_.right, static_cast<int>(20 * 10.24f));
}

// A window that draws a caption the way labels do.
class Caption : public Window {
 public:
  Caption(Window* parent, std::string text) : Window(parent, 10, 10, 40, 5), text_(text) {}
  void draw(float alpha) override {
    glColor4f(1, 1, 1, alpha);
    drawText(text_);
  }

 private:
  std::string text_;
};

// The ink must start and end where the placement puts the text, within the glyphs' side bearings.
class UiCoreAlign : public UiCoreText, public ::testing::WithParamInterface<int> {};

TEST_P(UiCoreAlign, DrawTextPlacesTheTextInTheWindow) {
  auto* c = new Caption(&root, "Dodge");
  c->textSize = 2;
  c->textAlign = GetParam();
  drawFrame();
  const float w = textFont.textWidth("Dodge", 2);
  const gl_test::Ink ink = inkIn(10, 10, 40, 5);
  ASSERT_GT(ink.count, 0);
  const float m = ((5 - 2) - 0.1f) * 0.5f;
  const float left = GetParam() == kAlignLeft    ? 10 + m + 0.25f
                     : GetParam() == kAlignRight ? 50 - (w + m + 0.25f)
                                                 : 10 + (40 - w) * 0.5f;
  const int leftPixel = static_cast<int>(left * 10.24f);
  const int rightPixel = static_cast<int>((left + w) * 10.24f);
  EXPECT_GE(ink.left, leftPixel - 1);
  EXPECT_LE(ink.left, leftPixel + 4);
  EXPECT_LE(ink.right, rightPixel + 1);
  EXPECT_GE(ink.right, rightPixel - 4);
  EXPECT_GE(ink.top, static_cast<int>((10 + m) * 7.68f) - 1);
  EXPECT_LE(ink.bottom, static_cast<int>((10 + m + 2) * 7.68f) + 1);
}

INSTANTIATE_TEST_SUITE_P(Alignments, UiCoreAlign,
                         ::testing::Values(kAlignLeft, kAlignRight, kAlignCentre));

}  // namespace
