// The balloon: where it is placed next to the pointer and when it goes away.

#include <gtest/gtest.h>

#include "dispatcher_fixture.h"

namespace {

using ui_test::DispatchTest;
using ui_test::Recorder;

// Checks where a balloon is put and how long it lives. The placement cases call balloonPosition
// directly with a pointer position and a balloon size, both in units of a 100 by 100 screen. The
// dispatch cases drive pixel motions through the dispatcher and read the result from
// inputState.balloon; they need a motion onto an Opener first, because its enter handler is what
// creates the balloon.
struct PlaceCase {
  const char* what;
  float mx, my, w, h;
  float x, y;
};

class BalloonPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BalloonPlacement, StaysNextToThePointerInsideTheScreen) {
  const PlaceCase& c = GetParam();
  const UnitPoint p = balloonPosition(c.mx, c.my, c.w, c.h);
  EXPECT_FLOAT_EQ(p.x, c.x) << c.what;
  EXPECT_FLOAT_EQ(p.y, c.y) << c.what;
}

// Beside the pointer the gap is 0.5: 50 + 0.5 = 50.5 on the right, 95 - 20 - 0.5 = 74.5 on the
// left. At 88.9 the right edge comes to 99.4 and still fits. When neither side fits, x is 100 - 95
// - 0.5 = 4.5. A balloon lifted off the bottom ends at 99.5, so y is 100 - 5 - 0.5 = 94.5, not 99
// - 5 - 0.5 = 93.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalloonPlacement,
    ::testing::Values(
        PlaceCase{"right of and above the pointer", 50, 50, 10, 3, 50.5f, 46.5f},
        PlaceCase{"a wide balloon near the right edge goes left", 95, 50, 20, 3, 74.5f, 46.5f},
        PlaceCase{"just fitting on the right", 88.9f, 50, 10, 3, 89.4f, 46.5f},
        PlaceCase{"too wide for either side hugs the right edge", 10, 50, 95, 3, 4.5f, 46.5f},
        PlaceCase{"near the top goes below", 50, 2, 10, 2.5f, 50.5f, 2.5f},
        PlaceCase{"exactly no room above goes below", 50, 4, 10, 3, 50.5f, 4.5f},
        PlaceCase{"a tall balloon near the bottom is lifted", 50, 99, 10, 5, 50.5f, 94.5f},
        PlaceCase{"taller than the room both ways", 50, 20, 10, 90, 50.5f, 9.5f}));

class BalloonDispatch : public DispatchTest {
 protected:
  // A window that opens a 20 x 3 balloon when the pointer enters it, as list rows do.
  struct Opener : Recorder {
    using Recorder::Recorder;
    // Nothing resets this when the balloon goes, so compare it with inputState.balloon but do not
    // dereference it on its own.
    Window* opened = nullptr;
    void mouseEntered() override {
      Recorder::mouseEntered();
      // The null parent keeps the balloon out of the window tree. The position (0, 0) does not
      // last: the dispatcher places the balloon later in the same motion.
      opened = new Window(nullptr, 0, 0, 20, 3, "balloon");
      inputState.replaceBalloon(opened);
    }
  };
};

TEST_F(BalloonDispatch, IsPlacedInTheSameMotionThatOpenedItAndFollowsThePointer) {
  auto* a = new Opener(&log, &root, 80, 40, 20, 20, "A");
  moveToPixel(973, 384);  // 95.02 units across, 50 down
  ASSERT_NE(inputState.balloon, nullptr);
  EXPECT_EQ(inputState.balloon, a->opened);
  // On the right it would end at 95.02 + 0.5 + 20 = 115.52, past 100, so it goes left, to about
  // 74.52.
  EXPECT_FLOAT_EQ(inputState.balloon->x, static_cast<float>(973 / kPixelsPerUnitX) - 20.5f);
  EXPECT_FLOAT_EQ(inputState.balloon->y, 50 - 3.5f);
  // 920 pixels are 89.8 units, still between A's sides, but 20 pixels are 2.6 units, above its top
  // at 40.
  moveToPixel(920, 20);  // off A: the balloon goes with the hover change
  EXPECT_EQ(inputState.balloon, nullptr);
}

TEST_F(BalloonDispatch, FollowsThePointerWithinTheWindow) {
  new Opener(&log, &root, 10, 10, 50, 50, "A");
  moveTo(20, 20);
  Window* balloon = inputState.balloon;
  ASSERT_NE(balloon, nullptr);
  moveToPixel(pixelX(30), pixelY(12));
  // The same pointer shows that the balloon was moved, not opened again: motion inside A raises no
  // second enter.
  EXPECT_EQ(inputState.balloon, balloon);
  EXPECT_FLOAT_EQ(balloon->x, static_cast<float>(pixelX(30) / kPixelsPerUnitX) + 0.5f);
  EXPECT_FLOAT_EQ(balloon->y, static_cast<float>(pixelY(12) / kPixelsPerUnitY) - 3.5f);
}

struct DismissCase {
  const char* what;
  int button;
  bool dismissed;
};

class BalloonDismiss : public BalloonDispatch, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(BalloonDismiss, LeftAndRightPressesDismissItTheMiddleButtonDoesNot) {
  const DismissCase& c = GetParam();
  new Opener(&log, &root, 10, 10, 50, 50, "A");
  moveTo(20, 20);
  ASSERT_NE(inputState.balloon, nullptr);
  press(c.button);
  // Checked before the release, so the press alone must dismiss the balloon.
  EXPECT_EQ(inputState.balloon == nullptr, c.dismissed) << c.what;
  release(c.button);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BalloonDismiss,
                         ::testing::Values(DismissCase{"left", glfw2::kMouseButtonLeft, true},
                                           DismissCase{"right", glfw2::kMouseButtonRight, true},
                                           DismissCase{"middle", glfw2::kMouseButtonMiddle,
                                                       false}));

TEST_F(BalloonDispatch, AWindowLeftBehindByTheBalloonIsNotDisturbed) {
  // The balloon is outside the tree: it is never hit, so the hover stays on the window below.
  Opener* a = new Opener(&log, &root, 10, 10, 50, 50, "A");
  moveTo(20, 20);
  Window* balloon = inputState.balloon;
  ASSERT_NE(balloon, nullptr);
  // The balloon stands near (20.5, 16.5), so this point is on it and also inside A.
  moveTo(balloon->x + 1, balloon->y + 1);
  EXPECT_EQ(inputState.hovered, a);
}

}  // namespace
