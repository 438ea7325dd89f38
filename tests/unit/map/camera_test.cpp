// The camera's math: projection and view, moves, turns, rays, zoom, pan and orbit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "map/camera.h"

namespace {

constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Applies a column-major 4x4 matrix to (v, 1).
void transform(const float m[16], Vec3 v, float out[4]) {
  for (int row = 0; row < 4; ++row) {
    out[row] = m[row] * v.x + m[4 + row] * v.y + m[8 + row] * v.z + m[12 + row];
  }
}

// The map's own perspective for a viewport of w x h pixels.
void mapPerspective(Camera& camera, float w, float h) {
  camera.halfWidth = w / 2000;
  camera.halfHeight = -h / 2000;
  camera.near = 1;
  camera.far = 1000;
}

// Pixel offset from the viewport centre at which a map point appears (x right, y down).
void screenOffset(const Camera& camera, Vec3 v, float w, float h, float* px, float* py) {
  float view[16], proj[16], eye[4], clip[4];
  camera.viewMatrix(view);
  camera.projectionMatrix(proj);
  transform(view, v, eye);
  transform(proj, {eye[0], eye[1], eye[2]}, clip);
  // OpenGL's window y grows upwards; report it growing downwards as the screen does.
  *px = clip[0] / clip[3] * w / 2;
  *py = -clip[1] / clip[3] * h / 2;
}

TEST(Camera, StartsLookingStraightDown) {
  Camera camera(0, 0, 20);
  expectNear(camera.right.xyz(), {1, 0, 0});
  expectNear(camera.up.xyz(), {0, 1, 0});
  expectNear(camera.forward.xyz(), {0, 0, -1});
  expectNear(camera.location(), {0, 0, 20});
  EXPECT_EQ(camera.position.w, 1);
  EXPECT_EQ(&camera.position, &camera.frame[3]);
}

TEST(Camera, CopyKeepsItsOwnRows) {
  Camera a(1, 2, 3);
  Camera b(a);
  Camera c(0, 0, 0);
  c = a;
  b.translate(5, 0, 0, true, 1);
  c.translate(0, 5, 0, true, 1);
  expectNear(a.location(), {1, 2, 3});
  expectNear(b.location(), {6, 2, 3});
  expectNear(c.location(), {1, 7, 3});
  EXPECT_EQ(&b.position, &b.frame[3]);
  EXPECT_EQ(&c.right, &c.frame[0]);
}

TEST(Camera, ProjectionMatrixElements) {
  Camera camera(0, 0, 20);
  camera.halfWidth = 0.5f;
  camera.halfHeight = -0.25f;
  camera.near = 1;
  camera.far = 1000;
  float m[16];
  camera.projectionMatrix(m);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(m[i], 0) << i;
  EXPECT_FLOAT_EQ(m[0], 2);
  EXPECT_FLOAT_EQ(m[5], -4);
  EXPECT_FLOAT_EQ(m[10], 1001.0f / 999.0f);
  EXPECT_FLOAT_EQ(m[11], 1);
  EXPECT_FLOAT_EQ(m[14], -2000.0f / 999.0f);

  // The near plane maps to depth −1 and the far plane to +1.
  float clip[4];
  transform(m, {0, 0, 1}, clip);
  EXPECT_NEAR(clip[2] / clip[3], -1, kEps);
  transform(m, {0, 0, 1000}, clip);
  EXPECT_NEAR(clip[2] / clip[3], 1, kEps);
}

TEST(Camera, ViewIsTheInverseOfTheFrame) {
  Camera camera(3, -2, 15);
  camera.rotate(35, 0.3f, 1, 0.2f, false);
  camera.rotate(-70, 0, 0, 1, true);
  float m[16], eye[4];
  camera.viewMatrix(m);
  for (Vec3 v : {Vec3{0, 0, 0}, Vec3{3, -2, 15}, Vec3{10, 4, -1}}) {
    transform(m, v, eye);
    const Vec3 expected = camera.toEye(v);
    EXPECT_NEAR(eye[0], expected.x, kEps);
    EXPECT_NEAR(eye[1], expected.y, kEps);
    EXPECT_NEAR(eye[2], expected.z, kEps);
    EXPECT_NEAR(eye[3], 1, kEps);
    // Back through the frame: position + eye.x right + eye.y up + eye.z forward is v again.
    const Vec3 back = camera.location() + expected.x * camera.right.xyz() +
                      expected.y * camera.up.xyz() + expected.z * camera.forward.xyz();
    expectNear(back, v);
  }
}

TEST(Camera, StartViewScale) {
  // 1000 / z pixels per map unit: 50 pixels per metre at height 20, the ground point (0, 0) at
  // the centre, and larger map y lower on the screen.
  Camera camera(0, 0, 20);
  mapPerspective(camera, 808, 745);
  float px, py;
  screenOffset(camera, {0, 0, 0}, 808, 745, &px, &py);
  EXPECT_NEAR(px, 0, kEps);
  EXPECT_NEAR(py, 0, kEps);
  screenOffset(camera, {1, 2, 0}, 808, 745, &px, &py);
  EXPECT_NEAR(px, 50, 1e-3);
  EXPECT_NEAR(py, 100, 1e-3);
  // A cell top 10 metres up is twice as close: 100 pixels per metre.
  screenOffset(camera, {1, 0, 10}, 808, 745, &px, &py);
  EXPECT_NEAR(px, 100, 1e-3);
}

TEST(Camera, TranslateWorldAndLocal) {
  Camera camera(0, 0, 20);
  camera.translate(1, 2, 3, true, 2);
  expectNear(camera.location(), {2, 4, 26});
  camera.rotate(90, 0, 0, 1, true);  // right now −y, up +x
  camera.translate(1, 0, 0, false, 1);
  expectNear(camera.location(), {2, 3, 26});
  camera.translate(0, 1, 0, false, 1);
  expectNear(camera.location(), {3, 3, 26});
  camera.translate(0, 0, 0.5f, false, 2);  // forward is still straight down
  expectNear(camera.location(), {3, 3, 25});
}

TEST(Camera, RotateTurnsTheAxesOnly) {
  // The frame is post-multiplied by the rotation, and the frame is mirrored (right, up and
  // forward form a left-handed set), so a positive turn about the world vertical turns the axes
  // clockwise as seen from above in map coordinates.
  Camera camera(4, 5, 20);
  camera.rotate(90, 0, 0, 1, true);
  expectNear(camera.right.xyz(), {0, -1, 0});
  expectNear(camera.up.xyz(), {1, 0, 0});
  expectNear(camera.forward.xyz(), {0, 0, -1});
  expectNear(camera.location(), {4, 5, 20});

  // About the camera's own right axis: the view tilts.
  Camera tilt(0, 0, 20);
  tilt.rotate(90, 1, 0, 0, false);
  expectNear(tilt.right.xyz(), {1, 0, 0});
  expectNear(tilt.up.xyz(), {0, 0, -1});
  expectNear(tilt.forward.xyz(), {0, -1, 0});

  // The axis length does not matter; a zero axis turns nothing.
  Camera scaled(0, 0, 20);
  scaled.rotate(90, 0, 0, 7, true);
  expectNear(scaled.right.xyz(), {0, -1, 0});
  Camera none(0, 0, 20);
  none.rotate(45, 0, 0, 0, true);
  expectNear(none.right.xyz(), {1, 0, 0});
}

TEST(Camera, RotationKeepsTheFrameOrthonormal) {
  Camera camera(0, 0, 20);
  for (int i = 0; i < 200; ++i) {
    camera.rotate(7.3f, 0, 0, 1, true);
    camera.rotate(-3.1f, 1, 0, 0, false);
  }
  const Vec3 r = camera.right.xyz(), u = camera.up.xyz(), f = camera.forward.xyz();
  EXPECT_NEAR(dot(r, r), 1, 1e-3);
  EXPECT_NEAR(dot(u, u), 1, 1e-3);
  EXPECT_NEAR(dot(f, f), 1, 1e-3);
  EXPECT_NEAR(dot(r, u), 0, 1e-3);
  EXPECT_NEAR(dot(r, f), 0, 1e-3);
  EXPECT_NEAR(dot(u, f), 0, 1e-3);
}

TEST(Camera, RotateAroundKeepsThePivotInPlace) {
  Camera camera(2, 3, 20);
  camera.rotate(-25, 1, 0, 0, false);
  const Vec3 pivot{5, 9, 0.5f};
  const Vec3 before = camera.toEye(pivot);
  camera.rotateAround(&pivot, 40, 0, 0, 1, true);
  camera.rotateAround(&pivot, -15, 1, 0, 0, false);
  expectNear(camera.toEye(pivot), before);

  // Without a pivot it is a plain rotation: the position stays.
  Camera plain(2, 3, 20);
  plain.rotateAround(nullptr, 40, 0, 0, 1, true);
  expectNear(plain.location(), {2, 3, 20});
  expectNear(plain.right.xyz(), {std::cos(0.6981317f), -std::sin(0.6981317f), 0});
}

TEST(Camera, RayDirection) {
  Camera camera(0, 0, 20);
  camera.halfWidth = 0.4f;
  camera.halfHeight = -0.3f;
  expectNear(camera.rayDirection(0, 0), {0, 0, -1});
  // Right edge of the viewport, bottom edge (y downwards on the screen is +y on the map).
  expectNear(camera.rayDirection(1, 0), {0.4f, 0, -1});
  expectNear(camera.rayDirection(0, 1), {0, 0.3f, -1});
  expectNear(camera.rayDirection(-0.5f, -1), {-0.2f, -0.3f, -1});
}

TEST(Camera, PlanePoint) {
  Camera camera(1, 2, 20);
  expectNear(camera.planePoint({0.5f, 0, -1}, 0), {11, 2, 0});
  expectNear(camera.planePoint({0.5f, 0, -1}, 4), {9, 2, 4});
  // Parallel to the plane: no hit, the position comes back.
  expectNear(camera.planePoint({1, 0, 0}, 0), {1, 2, 20});
}

TEST(Camera, ZoomRules) {
  struct Case {
    float height;
    int delta;
    bool moves;
    float newHeight;
  };
  const Case cases[] = {
      {20, 1, true, 18},         // one step forward: a tenth of the way down
      {20, -1, true, 22},        // one step back
      {20, 3, true, 14},         // several steps at once
      {1.05f, 1, false, 1.05f},  // 0.945 would be below 1
      {999, -1, false, 999},     // 1098.9 would be above 1000
      {20, 10, false, 20},       // exactly to the ground: 0 is not above 1
      {20, 0, false, 20},
  };
  for (const Case& c : cases) {
    Camera camera(0, 0, c.height);
    EXPECT_EQ(camera.zoom({0, 0, -1}, c.delta), c.moves) << c.height << " " << c.delta;
    EXPECT_NEAR(camera.position.z, c.newHeight, 1e-3) << c.height << " " << c.delta;
  }
}

TEST(Camera, ZoomMovesTowardsThePointUnderThePointer) {
  Camera camera(0, 0, 20);
  const Vec3 d{0.3f, -0.2f, -1};
  const Vec3 target = camera.planePoint(d, 0);
  ASSERT_TRUE(camera.zoom(d, 1));
  EXPECT_NEAR(camera.position.z, 18, kEps);
  // The camera moved a tenth of the way along the ray: the same ground point stays on it.
  expectNear(camera.location(), {0.6f, -0.4f, 18});
  expectNear(camera.planePoint(d, 0), target);
}

TEST(Camera, PanKeepsTheGroundPointUnderThePointer) {
  Camera camera(0, 0, 20);
  camera.halfWidth = 0.4f;
  camera.halfHeight = -0.3f;
  const Vec3 a = camera.planePoint(camera.rayDirection(0.1f, 0.2f), 0);
  const Vec3 b = camera.planePoint(camera.rayDirection(0.3f, -0.1f), 0);
  camera.pan(a, b);
  expectNear(camera.planePoint(camera.rayDirection(0.3f, -0.1f), 0), a);
  EXPECT_NEAR(camera.position.z, 20, kEps);
}

TEST(Camera, OrbitThirtyPixelsTurnsTenDegrees) {
  Camera camera(0, 0, 20);
  const Vec3 pivot{3, 4, 0};
  const Vec3 before = camera.toEye(pivot);
  camera.orbit(&pivot, 30, 0);
  const float ten = 10 * 3.14159265f / 180;
  expectNear(camera.right.xyz(), {std::cos(ten), -std::sin(ten), 0});
  expectNear(camera.forward.xyz(), {0, 0, -1});
  expectNear(camera.toEye(pivot), before);
  // The turn is about the vertical through the pivot: the camera circles it at the same height.
  const Vec3 offset = camera.location() - pivot;
  EXPECT_NEAR(std::hypot(offset.x, offset.y), 5, kEps);
  EXPECT_NEAR(camera.position.z, 20, kEps);

  // Dragging up by 30 pixels tilts the view by 10 degrees about the camera's right axis.
  Camera tilt(0, 0, 20);
  tilt.orbit(&pivot, 0, -30);
  EXPECT_NEAR(dot(tilt.forward.xyz(), {0, 0, -1}), std::cos(ten), kEps);
  expectNear(tilt.right.xyz(), {1, 0, 0});
  expectNear(tilt.toEye(pivot), before);
}

}  // namespace

// The tilt stays between looking straight down and just above the ground, however far the
// pointer is dragged, and a drag back from a limit turns back at once.
TEST(Camera, OrbitTiltStopsAtStraightDownAndAtTheFlattestView) {
  const Vec3 pivot{3, 4, 0};
  struct Case {
    const char* what;
    std::vector<int> dys;  // successive pointer steps, each one orbit
    float tilt;            // degrees from straight down afterwards
  };
  const Case cases[] = {
      {"up 30 px", {-30}, 10},
      {"down from the start view", {30}, 0},
      {"far down", {900}, 0},
      {"far up", {-900}, Camera::kMaxTilt},
      {"up past the limit, then back", {-300, 30}, Camera::kMaxTilt - 10},
      {"down past straight down, then up", {60, -15}, 5},
      {"a hundred one-pixel steps", std::vector<int>(100, -1), 100.0f / 3},
  };
  for (const Case& c : cases) {
    Camera camera(0, 0, 20);
    const Vec3 before = camera.toEye(pivot);
    for (int dy : c.dys) camera.orbit(&pivot, 0, dy);
    EXPECT_NEAR(camera.tilt(), c.tilt, 1e-3) << c.what;
    EXPECT_NEAR(dot(camera.forward.xyz(), {0, 0, -1}), std::cos(c.tilt * 3.14159265f / 180), kEps)
        << c.what;
    expectNear(camera.right.xyz(), {1, 0, 0});
    expectNear(camera.toEye(pivot), before, 1e-2f);  // float rounding over many steps
    // The camera stays above the ground it orbits.
    EXPECT_GT(camera.position.z, 1.7f) << c.what;
  }
}

TEST(Camera, TiltIsMeasuredAfterAnyTurnAboutTheVertical) {
  const Vec3 pivot{1, 2, 0};
  Camera camera(0, 0, 20);
  camera.orbit(&pivot, 0, -60);  // 20 degrees
  for (int i = 0; i < 12; ++i) camera.orbit(&pivot, 45, 0);
  EXPECT_NEAR(camera.tilt(), 20, 1e-2);
  camera.orbit(&pivot, 90, -600);
  EXPECT_NEAR(camera.tilt(), Camera::kMaxTilt, 1e-2);
  EXPECT_NEAR(camera.right.z, 0, kEps) << "the right axis stays horizontal";
}

TEST(Camera, LookDownFromRestoresTheStartViewAndKeepsTheProjection) {
  Camera camera(0, 0, 20);
  mapPerspective(camera, 808, 745);
  const Vec3 pivot{2, 2, 0};
  camera.orbit(&pivot, 50, -70);
  camera.translate(3, 1, 2, true, 1);
  camera.lookDownFrom(0, 0, 20);
  const Camera start(0, 0, 20);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(camera.frame[row].x, start.frame[row].x);
    EXPECT_EQ(camera.frame[row].y, start.frame[row].y);
    EXPECT_EQ(camera.frame[row].z, start.frame[row].z);
    EXPECT_EQ(camera.frame[row].w, start.frame[row].w);
  }
  EXPECT_FLOAT_EQ(camera.halfWidth, 0.404f);
  EXPECT_FLOAT_EQ(camera.halfHeight, -0.3725f);
}
