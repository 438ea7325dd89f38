#pragma once
// The map's free camera: a frame of three axes and a position in map space (x right, y along the
// rows, z up; one unit is one metre), with the perspective projection and the view that OpenGL
// receives. All of the camera arithmetic lives here and is plain math, so the zoom, pan and orbit
// rules can be tested without an OpenGL context; only setPerspective and loadView touch OpenGL.

// A point or vector in map space. The map geometry (cell corners, hit points) uses it as well.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
  friend float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

// One row of the camera frame: an axis (w 0) or the position (w 1).
struct FrameRow {
  float x = 0, y = 0, z = 0, w = 0;

  Vec3 xyz() const { return {x, y, z}; }
  void set(Vec3 v) {
    x = v.x;
    y = v.y;
    z = v.z;
  }
};

class Camera {
 public:
  // Named views of the frame rows. They always refer to this camera's own frame, also after a
  // copy or an assignment (which copy the numbers, never rebind to another camera's rows).
  FrameRow& right;
  FrameRow& up;
  FrameRow& forward;
  FrameRow& position;

  // Extent of the view at distance 1. halfHeight is negative, which mirrors the image so that map
  // y grows downwards on the screen; the map's faces are wound for that mirror.
  float halfWidth = 1;
  float halfHeight = -1;
  float near = 1;
  float far = 1000;

  // Row 0 right axis, row 1 up axis, row 2 forward axis, row 3 position. Loaded into OpenGL as
  // it stands, each row becomes a column: the matrix that takes camera coordinates to map space.
  FrameRow frame[4];

  // Looks straight down at the ground plane from (x, y, z): right +x, up +y, forward −z.
  Camera(float x, float y, float z);
  Camera(const Camera& other);
  Camera& operator=(const Camera& other);

  Vec3 location() const { return position.xyz(); }

  // Stores the four values and loads projectionMatrix into OpenGL's projection matrix; the
  // model-view matrix is selected again afterwards.
  void setPerspective(float halfWidth, float halfHeight, float near, float far);
  // Loads viewMatrix into OpenGL's current (model-view) matrix.
  void loadView() const;

  // OpenGL column order. Eye depth grows along the forward axis (positive in front).
  void projectionMatrix(float out[16]) const;
  // The inverse of the frame: a point v gets eye coordinates (right·(v−p), up·(v−p),
  // forward·(v−p)).
  void viewMatrix(float out[16]) const;
  // Eye coordinates of a map-space point, as viewMatrix gives them.
  Vec3 toEye(Vec3 v) const;

  // world true: moves by scale × (dx, dy, dz) in map space; false: along right, up and forward.
  void translate(float dx, float dy, float dz, bool world, float scale);
  // Turns the three axes by `degrees` about an axis through the position. With world true the
  // axis is given in map space, otherwise in camera coordinates. A zero axis turns nothing.
  void rotate(float degrees, float ax, float ay, float az, bool world);
  // rotate, then moves the position so that the pivot keeps its eye coordinates (it stays at its
  // place on the screen). A null pivot is rotate alone.
  void rotateAround(const Vec3* pivot, float degrees, float ax, float ay, float az, bool world);

  // Direction of the ray through a viewport point in normalised coordinates (−1..1, y
  // downwards); not normalised: its forward component is 1.
  Vec3 rayDirection(float nx, float ny) const;
  // Where the ray from the position along d meets the horizontal plane at height z. A ray
  // parallel to the plane has no such point; the answer is then the position itself.
  Vec3 planePoint(Vec3 d, float z) const;

  // One wheel zoom of `delta` steps along the ray d (positive delta: towards the ground). Each step
  // covers a tenth of the height; the move is refused unless the new height lies strictly between
  // 1 and 1000. Answers whether the camera moved.
  bool zoom(Vec3 d, int delta);
  // Drags the ground: the point `from` that was under the pointer is brought to where `to` now
  // lies under it, moving the position in x and y only.
  void pan(Vec3 from, Vec3 to);
  // Orbits by a pointer movement of (dx, dy) pixels about the pivot: dx / 3 degrees about the
  // vertical through it, then −dy / 3 degrees about the camera's right axis through it. The tilt
  // is held between looking straight down (0) and kMaxTilt, so the camera can neither turn over
  // nor dive under the ground: a drag beyond either limit tilts only up to it.
  void orbit(const Vec3* pivot, int dx, int dy);
  // The angle in degrees between the view and straight down, positive when the view leans
  // towards the top of the screen (where dragging upwards tilts it). The turns of `orbit` keep
  // the right axis horizontal, which is what this measures against.
  float tilt() const;
  // Back to the start view from (x, y, z): looking straight down, right +x. The projection
  // fields stay, so picking works before the next draw.
  void lookDownFrom(float x, float y, float z);

  // Lowest and highest height the zoom keeps the camera strictly between.
  static constexpr float kMinHeight = 1;
  static constexpr float kMaxHeight = 1000;
  // The flattest tilt the orbit allows: a camera 20 m from its pivot stays 1.7 m above it.
  static constexpr float kMaxTilt = 85;
};
