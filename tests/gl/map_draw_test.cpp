// The map drawn into its viewport, probed pixel by pixel: the start view, textured prisms, walls,
// overlays, occupant markers, the path line, the viewport frame and the keyboard camera.
//
// The map sits where the combat tool puts it: x 20.99609375, y 3 (the combat tool's own y),
// 78.90625 x 97.00521 units, which is the viewport 215, 23, 808 x 745 pixels. The start camera
// at (0, 0, 20) shows a map point (x, y) at height h at pixel
// (619 + x * k, 395.5 + y * k) with k = 1000 / (20 - h).
//
// The background is a test texture whose texel (i, j) is (i, j, 128) over 256 x 256 texels, read
// with nearest filtering, so every pixel of an image-covered face tells which map point it shows.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "map/cell_editor.h"
#include "map/display_switches.h"
#include "map/map.h"
#include "map/map_file.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "ui/num_edit.h"
#include "ui/switch.h"

namespace {

using gl_test::Rgba;

constexpr float kCentreX = 619;
constexpr float kCentreY = 395.5f;

struct Colour3 {
  float r, g, b;  // 0..255
};

// The texel the background shows at map point (x, y).
Colour3 imageAt(float x, float y) {
  return {std::floor(x / 26.5f * 256), std::floor((y - 0.5f) / 26.5f * 256), 128};
}

Colour3 mix(Colour3 over, float alpha, Colour3 under) {
  return {over.r * alpha + under.r * (1 - alpha), over.g * alpha + under.g * (1 - alpha),
          over.b * alpha + under.b * (1 - alpha)};
}

::testing::AssertionResult looksLike(const Rgba& actual, Colour3 expected, int tolerance = 4) {
  if (std::abs(actual[0] - expected.r) <= tolerance &&
      std::abs(actual[1] - expected.g) <= tolerance &&
      std::abs(actual[2] - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected ("
         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

bool isBlack(const Rgba& c) {
  return c[0] < 8 && c[1] < 8 && c[2] < 8;
}
bool isRed(const Rgba& c) {
  return c[0] > 200 && c[1] < 60 && c[2] < 60;
}

class MapDraw : public gl_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    displaySwitches = DisplaySwitches{};
    map = new HexMap(&root);
    ASSERT_TRUE(map->layOutHexagons(8, 5));
    map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);

    texture = gl_test::coordinateTexture();
    map->backgroundTexture = texture;
  }
  void TearDown() override {
    root.destroyChildren();
    if (texture != 0) glDeleteTextures(1, &texture);
    displaySwitches = DisplaySwitches{};
    GlTest::TearDown();
  }

  Cell& cell(int column, int row) { return *map->cellAtIndex(column, row); }

  // The pixel showing map point (x, y) at height h from the start camera.
  static Rgba at(float x, float y, float h = 0) {
    const float k = 1000 / (20 - h);
    return gl_test::pixel(static_cast<int>(std::floor(kCentreX + x * k)),
                          static_cast<int>(std::floor(kCentreY + y * k)));
  }

  // Whether any pixel within `radius` pixels of the one showing (x, y) satisfies the test.
  template <class Test>
  static bool anyNear(float x, float y, int radius, Test test) {
    const int px = static_cast<int>(std::floor(kCentreX + x * 50));
    const int py = static_cast<int>(std::floor(kCentreY + y * 50));
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        if (test(gl_test::pixel(px + dx, py + dy))) return true;
      }
    }
    return false;
  }

  HexMap* map = nullptr;  // owned by root
  GLuint texture = 0;
};

TEST_F(MapDraw, StartViewPutsTheGroundOriginInTheViewportCentre) {
  drawFrame();
  // The map rectangle begins at (0.25, 0.5): 12.5 pixels right of and 25 pixels below the
  // viewport's centre, which shows the ground point (0, 0).
  struct Probe {
    int dx, dy;  // pixel offset from the centre pixel (619, 395)
    bool onMap;
  };
  const Probe probes[] = {
      {9, 35, false},   // x 0.19: left of the map
      {16, 35, true},   // x 0.33
      {30, 22, false},  // y 0.46: above the map
      {30, 28, true},   // y 0.56
      {-19, -15, false},
  };
  for (const Probe& p : probes) {
    const int px = 619 + p.dx, py = 395 + p.dy;
    const Rgba c = gl_test::pixel(px, py);
    if (p.onMap) {
      EXPECT_TRUE(looksLike(c, imageAt((px + 0.5f - kCentreX) / 50, (py + 0.5f - kCentreY) / 50)))
          << p.dx << ", " << p.dy;
    } else {
      EXPECT_TRUE(isBlack(c)) << p.dx << ", " << p.dy;
    }
  }
  // Larger y lies lower on the screen: the image's green grows downwards.
  EXPECT_TRUE(looksLike(at(1.4f, 4.2f), imageAt(1.4f, 4.2f)));
  EXPECT_GT(at(1.4f, 4.2f)[1], at(1.4f, 1.2f)[1] + 20);
}

TEST_F(MapDraw, PrismTopsAndSidesShowTheImage) {
  setCellHeight(cell(2, 1), 3);
  drawFrame();
  // Tops at height 0 and at height 3 (three metres closer: 1000 / 17 pixels per metre).
  for (auto [x, y] : {std::pair{3.4f, 3.3f}, std::pair{5.1f, 2.2f}, std::pair{0.6f, 4.6f}}) {
    EXPECT_TRUE(looksLike(at(x, y), imageAt(x, y))) << x << ", " << y;
  }
  EXPECT_TRUE(looksLike(at(2.1f, 1.6f, 3), imageAt(2.1f, 1.6f)));
  // The wall of side 0 faces the camera: seen between its top and bottom edges, half-way up, it
  // shows the image along the side's line y = 1.
  EXPECT_TRUE(looksLike(at(2.05f, 1, 1.5f), imageAt(2.05f, 1), 5));
}

TEST_F(MapDraw, UntexturedWithoutABackground) {
  map->backgroundTexture = 0;
  drawFrame();
  // Without a picture a cell shows the colour of its ground: open ground at height 0 is green.
  EXPECT_TRUE(looksLike(at(3.4f, 3.3f), {140, 173, 115}));
}

TEST_F(MapDraw, WallsShowRedOnlyWithTheWallsSwitch) {
  // A wall on side 0 of (2, 1), whose neighbour (2, 0) was drawn earlier, and on side 3 of
  // (4, 2), whose neighbour (4, 3) is drawn later: each side is also the neighbour's outline.
  cell(2, 1).walls[0] = true;
  cell(4, 2).walls[3] = true;
  const struct { float x, y; } walls[] = {{2.0f, 1.0f}, {3.5f, 3.0f}};

  drawFrame();
  for (auto w : walls) {
    EXPECT_FALSE(anyNear(w.x, w.y, 2, isRed)) << w.x << ", " << w.y;
    EXPECT_TRUE(anyNear(w.x, w.y, 1, isBlack)) << "outline at " << w.x << ", " << w.y;
  }

  displaySwitches.walls = true;
  drawFrame();
  for (auto w : walls) EXPECT_TRUE(anyNear(w.x, w.y, 1, isRed)) << w.x << ", " << w.y;
  // Only the sides with a wall: the neighbouring side 1 of (2, 1) stays black.
  EXPECT_FALSE(anyNear(2.375f, 1.25f, 1, isRed));
}

TEST_F(MapDraw, OverlaysFollowTheirSwitches) {
  Cell& c = cell(3, 2);  // middle (2.75, 3.0)
  c.light = {2, 0};
  c.cover = {3, 0};
  c.protection = {4, 0};
  c.difficulty = 16;
  const float x = 2.85f, y = 3.1f;
  const Colour3 image = imageAt(x, y);

  struct Case {
    const char* what;
    bool DisplaySwitches::*flag;
    Colour3 expected;
  };
  const Case cases[] = {
      {"Light: black at 2 x 0.15", &DisplaySwitches::light, mix({0, 0, 0}, 0.3f, image)},
      {"Smoke: white at 3 x 0.15", &DisplaySwitches::smoke, mix({255, 255, 255}, 0.45f, image)},
      {"Protection: green at 4 x 0.15", &DisplaySwitches::protection,
       mix({0, 255, 0}, 0.6f, image)},
      {"Difficulty 16: yellow at half transparency", &DisplaySwitches::difficulty,
       mix({255, 255, 0}, 0.5f, image)},
  };
  drawFrame();
  EXPECT_TRUE(looksLike(at(x, y), image)) << "all switches off";
  for (const Case& test : cases) {
    displaySwitches = DisplaySwitches{};
    displaySwitches.*test.flag = true;
    drawFrame();
    EXPECT_TRUE(looksLike(at(x, y), test.expected)) << test.what;
    // A cell without that value shows no overlay, except for the difficulty, which always has one.
    if (test.flag != &DisplaySwitches::difficulty) {
      EXPECT_TRUE(looksLike(at(3.5f, 1.6f), imageAt(3.5f, 1.6f))) << test.what;
    }
  }
}

TEST_F(MapDraw, DifficultyColoursRunFromGreenToRed) {
  displaySwitches.difficulty = true;
  struct Case {
    int difficulty;
    Colour3 colour;
  };
  const Case cases[] = {
      {1, {0, 255, 0}},
      {-2147483647 - 1, {0, 255, 0}},  // far below: clamped to green, without overflow
      {16, {255, 255, 0}},
      {31, {255, 0, 0}},
      {2147483647, {255, 0, 0}},
      {11, {255 * 0.5f, 255, 0}},  // t = 1/3: (0.5, 1, 0)
  };
  for (const Case& c : cases) {
    cell(3, 2).difficulty = c.difficulty;
    map->cellChanged(cell(3, 2));
    drawFrame();
    const float x = 2.85f, y = 3.1f;
    EXPECT_TRUE(looksLike(at(x, y), mix(c.colour, 0.5f, imageAt(x, y)))) << c.difficulty;
  }
}

TEST_F(MapDraw, OccupantMarkersInFactionColour) {
  Faction faction("Red Hand", 0.2f, 0.4f, 0.9f);
  Character member(false);
  Character loner(false);
  EXPECT_TRUE(addMember(faction, &member));
  placeCharacter(member, cell(2, 1));  // middle (2.0, 1.5)
  placeCharacter(loner, cell(5, 2));   // middle (4.25, 3.0)
  displaySwitches.difficulty = true;   // the marker lies over the overlays
  drawFrame();
  EXPECT_TRUE(looksLike(at(2.1f, 1.6f), {51, 102, 229.5f}));
  EXPECT_TRUE(looksLike(at(2.25f, 1.8f), {51, 102, 229.5f})) << "0.3 x 0.35 around the middle";
  EXPECT_TRUE(isBlack(at(4.3f, 3.1f))) << "no faction: black";
  EXPECT_FALSE(looksLike(at(2.4f, 1.5f), {51, 102, 229.5f})) << "beyond the marker";
  root.destroyChildren();  // the map goes before its occupants
}

TEST_F(MapDraw, PathLineInStepColours) {
  // Down column 0 from (0, 1) to (0, 3): the line runs along x 0.5.
  map->path = {PathStep{&cell(0, 1), 0, 0, 1}, PathStep{&cell(0, 2), 0, 0, 1}};
  map->preview = {PathStep{&cell(0, 2), 1, 1, 0}, PathStep{&cell(0, 3), 1, 1, 0}};
  map->previewLength = 2;
  drawFrame();
  // Each vertex has its step's colour at alpha 0.75; a segment blends between its two ends.
  EXPECT_TRUE(looksLike(at(0.5f, 2.2f), mix({0, 0, 255}, 0.75f, imageAt(0.5f, 2.2f)), 6));
  EXPECT_TRUE(looksLike(at(0.5f, 3.3f), mix({255, 255, 0}, 0.75f, imageAt(0.5f, 3.3f)), 6));
  // Three pixels wide.
  const int row = static_cast<int>(kCentreY + 2.2f * 50);
  int wide = 0;
  for (int px = 634; px <= 654; ++px) {
    wide += looksLike(gl_test::pixel(px, row), mix({0, 0, 255}, 0.75f, imageAt(0.5f, 2.2f)), 8);
  }
  EXPECT_EQ(wide, 3);

  map->showPath = false;
  drawFrame();
  EXPECT_TRUE(looksLike(at(0.5f, 2.2f), imageAt(0.5f, 2.2f)));

  map->showPath = true;
  map->previewLength = 0;  // no preview length: no line
  drawFrame();
  EXPECT_TRUE(looksLike(at(0.5f, 2.2f), imageAt(0.5f, 2.2f)));
}

TEST_F(MapDraw, ViewportFrameAndTheRestOfTheScreen) {
  // A white window under the map: the map draws only into its viewport, framed in black.
  root.destroyChildren();
  auto* under = new Window(&root, 0, 0, 100, 100);
  under->background = {1, 1, 1, 1};
  map = new HexMap(under);
  map->layOutHexagons(8, 5);
  map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);
  drawFrame();
  const int row = 600;
  EXPECT_TRUE(looksLike(gl_test::pixel(200, row), {255, 255, 255})) << "left of the viewport";
  bool framed = false;
  for (int px = 214; px <= 216; ++px) framed = framed || isBlack(gl_test::pixel(px, row));
  EXPECT_TRUE(framed) << "the frame's left edge";
  EXPECT_TRUE(looksLike(gl_test::pixel(300, row), {255, 255, 255})) << "no cells there";
  // The OpenGL state is the toolkit's again: the viewport is the whole window, the depth test
  // and texturing are off.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(MapDraw, KeyboardCameraWhileFocused) {
  struct Case {
    std::vector<int> keys;
    Vec3 move;  // per frame
  };
  const Case cases[] = {
      {{glfw2::kKeyLeft}, {-0.2f, 0, 0}},   {{glfw2::kKeyRight}, {0.2f, 0, 0}},
      {{glfw2::kKeyPageUp}, {0, -0.2f, 0}}, {{glfw2::kKeyPageDown}, {0, 0.2f, 0}},
      {{glfw2::kKeyDown}, {0, 0, 0.2f}},  // backwards: away from the ground
      {{glfw2::kKeyUp}, {0, 0, -0.2f}},     {{glfw2::kKeyLeft, glfw2::kKeyUp}, {-0.2f, 0, -0.2f}},
  };
  for (const Case& c : cases) {
    map->camera = Camera(0, 0, 20);
    inputState.keyDown = {};
    for (int key : c.keys) inputState.keyDown[key] = true;
    inputState.keyboardFocus = map;
    drawFrame();
    drawFrame();
    EXPECT_NEAR(map->camera.position.x, 2 * c.move.x, 1e-4);
    EXPECT_NEAR(map->camera.position.y, 2 * c.move.y, 1e-4);
    EXPECT_NEAR(map->camera.position.z, 20 + 2 * c.move.z, 1e-4);
  }
  // Without the focus the keys do nothing.
  map->camera = Camera(0, 0, 20);
  inputState.keyboardFocus = nullptr;
  drawFrame();
  EXPECT_NEAR(map->camera.position.x, 0, 1e-6);
  inputState.keyDown = {};
}

}  // namespace

namespace {

bool isWhite(const Rgba& c) {
  return c[0] > 215 && c[1] > 215 && c[2] > 215;
}

// Counts the pixels of a pixel rectangle that pass the test.
template <class Test>
int countIn(int left, int top, int right, int bottom, Test test) {
  int count = 0;
  for (int py = top; py <= bottom; ++py)
    for (int px = left; px <= right; ++px) count += test(gl_test::pixel(px, py));
  return count;
}

// The marker of (2, 1) covers x 1.7 .. 2.3, y 1.15 .. 1.85: pixels 704 .. 734, 453 .. 488. Its
// name begins right of it, level with its middle (row 470); the turn outline runs 4 pixels
// outside it.
TEST_F(MapDraw, MarkersCarryNamesTheTurnIsOutlinedAndTheFallenAreGreyed) {
  Faction faction("Red Hand", 0.2f, 0.4f, 0.9f);
  Character ana(false);
  ana.name = "Ana Vell";
  Character fallen(false);
  fallen.name = "Bors";
  EXPECT_TRUE(addMember(faction, &ana));
  EXPECT_TRUE(addMember(faction, &fallen));
  placeCharacter(ana, cell(2, 1));     // middle (2.0, 1.5)
  placeCharacter(fallen, cell(5, 2));  // middle (4.25, 3.0)

  drawFrame();
  const Rgba plain = gl_test::pixel(719, 449);
  EXPECT_FALSE(isWhite(plain)) << "no outline without a turn";
  if (fontLoaded()) {
    const int white = countIn(742, 462, 800, 478, isWhite);
    const int rim = countIn(742, 462, 800, 478, isBlack);
    EXPECT_GT(white, 15) << "the name in white";
    EXPECT_GT(rim, white) << "on a black rim";
    EXPECT_EQ(countIn(742, 440, 800, 455, isWhite), 0) << "one line of small text";
  }

  map->setTurnCharacter(&ana);
  EXPECT_TRUE(ana.observers.empty()) << "a list row must still open Ana's sheet";
  drawFrame();
  EXPECT_TRUE(isWhite(gl_test::pixel(719, 449))) << "the outline's white line above the marker";
  EXPECT_TRUE(isWhite(gl_test::pixel(738, 470))) << "and right of it";
  EXPECT_TRUE(anyNear(2.0f, 1.07f, 3, isBlack)) << "on a black line";
  EXPECT_TRUE(looksLike(at(2.1f, 1.6f), {51, 102, 229.5f})) << "the marker itself is unchanged";

  // Out of the fight: a grey trace of the faction colour.
  fallen.woundLevel = WoundLevel::Incapacitated;
  drawFrame();
  EXPECT_TRUE(looksLike(at(4.3f, 3.1f), {113.5f, 128.8f, 167.1f})) << "greyed";
  fallen.woundLevel = WoundLevel::Wounded;
  drawFrame();
  EXPECT_TRUE(looksLike(at(4.3f, 3.1f), {51, 102, 229.5f})) << "wounded is still in the fight";

  // The turn is forgotten when the character leaves the map, and when it is destroyed.
  cell(2, 1).occupant = nullptr;
  drawFrame();
  EXPECT_EQ(map->turnCharacter(), nullptr);
  EXPECT_FALSE(isWhite(gl_test::pixel(719, 449)));
  {
    Character passing(false);
    placeCharacter(passing, cell(3, 3));
    map->setTurnCharacter(&passing);
    drawFrame();
    EXPECT_EQ(map->turnCharacter(), &passing);
    cell(3, 3).occupant = nullptr;
  }
  EXPECT_EQ(map->turnCharacter(), nullptr);
  root.destroyChildren();  // the map goes before its occupants
}

// A character destroyed while standing on the map (deleted from its list) leaves the cell empty
// at the next frame instead of a link to freed memory.
TEST_F(MapDraw, ADestroyedOccupantLeavesItsCell) {
  auto* gone = new Character(false);
  gone->name = "Gone";
  Character stays(false);
  placeCharacter(*gone, cell(2, 1));
  placeCharacter(stays, cell(5, 2));
  drawFrame();
  EXPECT_TRUE(isBlack(at(2.1f, 1.6f))) << "its marker";
  delete gone;
  drawFrame();
  EXPECT_EQ(cell(2, 1).occupant, nullptr);
  EXPECT_TRUE(looksLike(at(2.1f, 1.6f), imageAt(2.1f, 1.6f))) << "no marker any more";
  EXPECT_EQ(cell(5, 2).occupant, &stays);
  root.destroyChildren();  // the map goes before its occupants
}

// The cells are drawn in blocks that are skipped outside the view: cells far from the start
// view show once the camera gets there, also after a change made while they were out of view.
TEST_F(MapDraw, DistantCellsShowWhenTheCameraGetsThere) {
  root.destroyChildren();
  map = new HexMap(&root);
  ASSERT_TRUE(map->layOutHexagons(60, 50));
  map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);
  drawFrame();
  // The far corner cell (59, 49), middle (44.75, 50.0), and a wall on it.
  Cell& far = *map->cellAtIndex(59, 49);
  far.walls[1] = true;
  map->cellChanged(far);
  displaySwitches.walls = true;
  map->camera.translate(44.75f, 49.75f, 0, true, 1);
  drawFrame();
  EXPECT_TRUE(looksLike(gl_test::pixel(619, 395), {140, 173, 115}))
      << "the corner cell's top, in the colour of open ground without a picture";
  EXPECT_TRUE(isBlack(gl_test::pixel(619 + 60, 395 + 60))) << "beyond the map's corner";
  // Side 1, cut by the map's right edge, runs down x 45 from y 49.5 to 50: pixel column 631.
  EXPECT_TRUE(anyNear(0.25f, 0, 1, isRed));
}

}  // namespace

namespace {

// Every writer of a cell's drawn values tells the map, and the next frame shows the change while
// rebuilding only the block of the changed cell. A camera at height 60 over (15, 12) sees the
// whole 40 x 30 map, six blocks of 16 x 16 cells. The changed cell (25, 20), middle
// (19.25, 21.0), lies in the block of the second column and row.
class MapChanges : public MapDraw {
 protected:
  void SetUp() override {
    MapDraw::SetUp();
    if (IsSkipped()) return;
    root.destroyChildren();
    map = new HexMap(&root);
    ASSERT_TRUE(map->layOutHexagons(40, 30));
    map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);
    map->backgroundTexture = texture;
    map->camera = Camera(15, 12, 60);
  }

  // The pixel showing map point (x, y) at height h from this camera.
  static Rgba seen(float x, float y, float h = 0) {
    const float k = 1000 / (60 - h);
    return gl_test::pixel(static_cast<int>(std::floor(kCentreX + (x - 15) * k)),
                          static_cast<int>(std::floor(kCentreY + (y - 12) * k)));
  }
  uint64_t built() const { return map->drawCounts().blocksBuilt; }
  Cell& changed() { return cell(25, 20); }
  DirectNumEdit* field(Window* editor, std::size_t index) {
    std::vector<DirectNumEdit*> fields;
    for (Window* child : editor->children) {
      if (auto* f = dynamic_cast<DirectNumEdit*>(child)) fields.push_back(f);
    }
    return index < fields.size() ? fields[index] : nullptr;
  }
};

bool redderThanGreen(const Rgba& c) {
  return c[0] > c[1] + 60;
}

enum class Writer { kDifficultyField, kWallSwitch, kPainter, kMove };

struct WriterCase {
  const char* name;
  Writer writer;
  uint64_t rebuilt;  // blocks built again by the frame after the change
  friend void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }
};

class MapChangesByWriter : public MapChanges, public ::testing::WithParamInterface<WriterCase> {
 protected:
  // Turns on what the change needs to be seen.
  void turnOnSwitches(Writer writer) {
    if (writer == Writer::kDifficultyField) displaySwitches.difficulty = true;
    if (writer == Writer::kWallSwitch) displaySwitches.walls = true;
  }
  void change(Writer writer) {
    switch (writer) {
      case Writer::kDifficultyField: {
        Window* editor = EditWindow<Cell>::open(&root, changed(), *map);
        DirectNumEdit* difficulty = field(editor, 4);
        ASSERT_NE(difficulty, nullptr);
        difficulty->keyPressed('3');
        difficulty->keyPressed('1');  // 0 -> 3 -> 31: green to red
        break;
      }
      case Writer::kWallSwitch: {
        auto* editor =
            dynamic_cast<EditWindow<Cell>*>(EditWindow<Cell>::open(&root, changed(), *map));
        ASSERT_NE(editor, nullptr);
        editor->sideSwitches[0]->clicked();
        break;
      }
      case Writer::kPainter:
        setCellHeight(changed(), 4);
        map->cellChanged(changed());
        break;
      case Writer::kMove: {
        Character* runner = cell(5, 5).occupant;
        ASSERT_NE(runner, nullptr);
        placeCharacter(*runner, changed());
        break;
      }
    }
  }
  bool shows(Writer writer) {
    switch (writer) {
      case Writer::kDifficultyField:
        return redderThanGreen(seen(19.3f, 21.1f));
      case Writer::kWallSwitch:
        // Side 0 runs along y 20.5 from x 19.0 to 19.5.
        for (int dy = -1; dy <= 1; ++dy) {
          const Rgba p =
              gl_test::pixel(static_cast<int>(std::floor(kCentreX + 4.25f * 1000 / 60)),
                             static_cast<int>(std::floor(kCentreY + 8.5f * 1000 / 60)) + dy);
          if (isRed(p)) return true;
        }
        return false;
      case Writer::kPainter:
        // The top, four metres up, shows the image of its ground point.
        return looksLike(seen(19.3f, 21.1f, 4), imageAt(19.3f, 21.1f));
      case Writer::kMove:
        return isBlack(seen(19.3f, 21.1f)) && !isBlack(seen(4.3f, 6.1f)) &&
               cell(5, 5).occupant == nullptr;
    }
    return false;
  }
};

TEST_P(MapChangesByWriter, TheNextFrameShowsItAndRebuildsOnlyItsBlock) {
  const WriterCase& c = GetParam();
  Character runner(false);
  placeCharacter(runner, cell(5, 5));  // middle (4.25, 6.0)
  turnOnSwitches(c.writer);
  drawFrame();
  EXPECT_EQ(built(), 6u) << "every block in view, once";
  EXPECT_FALSE(shows(c.writer)) << "before the change";
  drawFrame();
  EXPECT_EQ(built(), 6u) << "a frame without changes builds nothing";

  change(c.writer);
  drawFrame();
  EXPECT_TRUE(shows(c.writer));
  EXPECT_EQ(built(), 6u + c.rebuilt);
  drawFrame();
  EXPECT_EQ(built(), 6u + c.rebuilt) << "and nothing more at the next";
  root.destroyChildren();  // the map and its editors go before the runner
}

INSTANTIATE_TEST_SUITE_P(Writers, MapChangesByWriter,
                         ::testing::Values(WriterCase{"DifficultyField", Writer::kDifficultyField,
                                                      1},
                                           WriterCase{"WallSwitch", Writer::kWallSwitch, 1},
                                           WriterCase{"Painter", Writer::kPainter, 1},
                                           WriterCase{"Move", Writer::kMove, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change to the whole map at once (a painter's fill) is told once and rebuilds every block.
TEST_F(MapChanges, EveryCellChangedRebuildsEveryBlock) {
  drawFrame();
  EXPECT_EQ(built(), 6u);
  setCellHeight(changed(), 4);
  setCellHeight(cell(3, 3), 4);  // middle (2.75, 4.0), in the first block
  map->allCellsChanged();
  drawFrame();
  EXPECT_EQ(built(), 12u);
  EXPECT_TRUE(looksLike(seen(19.3f, 21.1f, 4), imageAt(19.3f, 21.1f)));
  EXPECT_TRUE(looksLike(seen(2.8f, 4.1f, 4), imageAt(2.8f, 4.1f)));
}

// A map read from its file is drawn afresh: its values show at the first frame, and nothing is
// built again after it.
TEST_F(MapChanges, AMapReadFromItsFileShowsAtTheFirstFrame) {
  root.destroyChildren();
  std::string text = "6|40|30|0|0|back.dds\n";
  for (int i = 0; i < 40 * 30; ++i)
    text += i == 20 * 40 + 25 ? "0|0|0|0|31|1|1|1|1|1|1|0\n" : "0|0|0|0|1|1|1|1|1|1|1|0\n";
  map = readMap(text, &root, [this](const std::string&) { return texture; });
  ASSERT_NE(map, nullptr);
  map->setGeometry(20.99609375f, 3, 78.90625f, 97.00521f);
  map->camera = Camera(15, 12, 60);
  displaySwitches.difficulty = true;
  drawFrame();
  EXPECT_TRUE(redderThanGreen(seen(19.3f, 21.1f))) << "difficulty 31";
  EXPECT_FALSE(redderThanGreen(seen(12.3f, 21.1f))) << "difficulty 1";
  EXPECT_EQ(built(), 6u);
  drawFrame();
  EXPECT_EQ(built(), 6u);
}

}  // namespace
