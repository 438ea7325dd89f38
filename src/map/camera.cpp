/*
 * Keeps a camera as three axes and a position in one frame, and derives OpenGL matrices and
 * picking rays from it. Moves and turns change only the frame, so loadView must run again before
 * drawing, whereas setPerspective loads its projection at once. Orbiting builds on rotateAround,
 * which turns the axes through rotate and then corrects the position.
 */
#include "map/camera.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

Camera::Camera(float x, float y, float z)
    : right(frame[0]), up(frame[1]), forward(frame[2]), position(frame[3]) {
  lookDownFrom(x, y, z);
}

void Camera::lookDownFrom(float x, float y, float z) {
  frame[0] = {1, 0, 0, 0};
  frame[1] = {0, 1, 0, 0};
  frame[2] = {0, 0, -1, 0};
  frame[3] = {x, y, z, 1};
}

// The named axes refer into frame, so a copy must bind them to its own array; copied references
// would still point into the other camera.
Camera::Camera(const Camera& other)
    : right(frame[0]),
      up(frame[1]),
      forward(frame[2]),
      position(frame[3]),
      halfWidth(other.halfWidth),
      halfHeight(other.halfHeight),
      near(other.near),
      far(other.far) {
  for (int i = 0; i < 4; ++i) frame[i] = other.frame[i];
}

Camera& Camera::operator=(const Camera& other) {
  halfWidth = other.halfWidth;
  halfHeight = other.halfHeight;
  near = other.near;
  far = other.far;
  for (int i = 0; i < 4; ++i) frame[i] = other.frame[i];
  return *this;
}

// The half extents are measured at distance 1, not at the near plane. Modelview is left current
// because loadView loads into whichever matrix is selected.
void Camera::setPerspective(float newHalfWidth, float newHalfHeight, float newNear, float newFar) {
  halfWidth = newHalfWidth;
  halfHeight = newHalfHeight;
  near = newNear;
  far = newFar;
  float m[16];
  projectionMatrix(m);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
}

void Camera::loadView() const {
  float m[16];
  viewMatrix(m);
  glLoadMatrixf(m);
}

void Camera::projectionMatrix(float out[16]) const {
  for (int i = 0; i < 16; ++i) out[i] = 0;
  out[0] = 1 / halfWidth;
  out[5] = 1 / halfHeight;
  // Eye z grows forward and becomes w, so depth comes out as -1 at near and 1 at far.
  out[10] = (far + near) / (far - near);
  out[11] = 1;
  out[14] = 2 * far * near / (near - far);
}

// Column-major inverse of the frame, valid only while the axes are perpendicular and of unit
// length.
void Camera::viewMatrix(float out[16]) const {
  const Vec3 r = right.xyz(), u = up.xyz(), f = forward.xyz(), p = location();
  const float m[16] = {r.x, u.x, f.x, 0, r.y,        u.y,        f.y,        0,
                       r.z, u.z, f.z, 0, -dot(r, p), -dot(u, p), -dot(f, p), 1};
  for (int i = 0; i < 16; ++i) out[i] = m[i];
}

Vec3 Camera::toEye(Vec3 v) const {
  const Vec3 rel = v - location();
  return {dot(right.xyz(), rel), dot(up.xyz(), rel), dot(forward.xyz(), rel)};
}

void Camera::translate(float dx, float dy, float dz, bool world, float scale) {
  Vec3 move = world ? Vec3{dx, dy, dz} : dx * right.xyz() + dy * up.xyz() + dz * forward.xyz();
  position.set(location() + scale * move);
}

void Camera::rotate(float degrees, float ax, float ay, float az, bool world) {
  Vec3 a{ax, ay, az};
  // The matrix below works in camera coordinates, so a world axis is converted first.
  if (world) a = {dot(right.xyz(), a), dot(up.xyz(), a), dot(forward.xyz(), a)};
  const float length = std::sqrt(dot(a, a));
  if (!(length > 0)) return;
  a = (1 / length) * a;

  // The rotation matrix R of glRotate about the camera-coordinate axis a. The frame, seen as the
  // matrix whose columns are the axes, is post-multiplied by R: new axis j = sum over i of
  // R[i][j] × old axis i.
  const float radians = degrees * std::numbers::pi_v<float> / 180;
  const float c = std::cos(radians), s = std::sin(radians), k = 1 - c;
  const float R[3][3] = {
      {a.x * a.x * k + c, a.x * a.y * k - a.z * s, a.x * a.z * k + a.y * s},
      {a.y * a.x * k + a.z * s, a.y * a.y * k + c, a.y * a.z * k - a.x * s},
      {a.z * a.x * k - a.y * s, a.z * a.y * k + a.x * s, a.z * a.z * k + c},
  };
  // Copied first, because the loop overwrites the axes it reads from.
  const Vec3 old[3] = {right.xyz(), up.xyz(), forward.xyz()};
  for (int j = 0; j < 3; ++j) {
    frame[j].set(R[0][j] * old[0] + R[1][j] * old[1] + R[2][j] * old[2]);
  }
}

void Camera::rotateAround(const Vec3* pivot, float degrees, float ax, float ay, float az,
                          bool world) {
  if (pivot == nullptr) {
    rotate(degrees, ax, ay, az, world);
    return;
  }
  // The pivot's eye coordinates are taken before the turn and restored after it, so the pivot
  // stays put in the view.
  const Vec3 l = toEye(*pivot);
  rotate(degrees, ax, ay, az, world);
  position.set(*pivot - (l.x * right.xyz() + l.y * up.xyz() + l.z * forward.xyz()));
}

// Not normalised: the forward part is 1, and ny counts against the up axis.
Vec3 Camera::rayDirection(float nx, float ny) const {
  return forward.xyz() + (halfWidth * nx) * right.xyz() + (-halfHeight * ny) * up.xyz();
}

Vec3 Camera::planePoint(Vec3 d, float z) const {
  const Vec3 p = location();
  // A ray parallel to the plane gives back the camera's own position.
  if (d.z == 0) return p;
  const float t = -(p.z - z) / d.z;
  return p + t * d;
}

bool Camera::zoom(Vec3 d, int delta) {
  if (delta == 0 || d.z == 0) return false;
  const float height = position.z;
  // Each unit of delta changes the height by a tenth: from 20, delta 1 gives 18 and -1 gives 22. A
  // step beyond the limits is refused whole, not clamped.
  const float t = -static_cast<float>(delta) * height / (10 * d.z);
  const float newHeight = height + t * d.z;
  if (!(newHeight > kMinHeight && newHeight < kMaxHeight)) return false;
  translate(d.x, d.y, d.z, true, t);
  return true;
}

// With both points at the same height, the one at from ends up where to was seen.
void Camera::pan(Vec3 from, Vec3 to) {
  position.x += from.x - to.x;
  position.y += from.y - to.y;
}

// Gives 0 looking straight down and 90 at the horizon, provided the right axis is level, as both
// turns in orbit keep it.
float Camera::tilt() const {
  // The horizontal direction towards the bottom of the screen: the up axis as it is while the
  // camera looks straight down.
  const Vec3 r = right.xyz();
  const Vec3 down{-r.y, r.x, 0};
  const Vec3 f = forward.xyz();
  return std::atan2(-dot(f, down), -f.z) * 180 / std::numbers::pi_v<float>;
}

void Camera::orbit(const Vec3* pivot, int dx, int dy) {
  rotateAround(pivot, static_cast<float>(dx) / 3, 0, 0, 1, true);
  if (dy == 0) return;
  // Turning about the right axis by a changes the tilt by exactly a, so the clamped turn lands
  // on the limit.
  const float from = tilt();
  // Three units of drag make one degree: at tilt 10, dy 60 asks for -10, is clamped to 0 and turns
  // by -10.
  const float to = std::clamp(from - static_cast<float>(dy) / 3, 0.0f, kMaxTilt);
  if (to != from) rotateAround(pivot, to - from, 1, 0, 0, false);
}
