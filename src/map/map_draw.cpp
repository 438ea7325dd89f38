// Drawing of the map and the camera controls that do not depend on the pointer's buttons: the
// placement of the map's viewport, the keyboard camera and the wheel zoom.
//
// Depth order within the map's own viewport. Faces are drawn with a polygon offset that pushes
// them slightly away from the viewer, so every line and the occupant markers, drawn at the same
// depth without offset, win against them. The depth comparison is chosen per kind of drawing:
// - faces use "less or equal", so an overlay drawn again at the depth of its cell's base prism
//   shows over it;
// - the red wall lines use "less or equal" as well and the black outlines plain "less", so a wall
//   stays red where a side is also outlined, whichever of the two cells sharing that side is drawn
//   first;
// - the path line uses "less or equal" and shows over the marker of the cell it starts from.
//
// Only the base prism faces are textured. Lines, markers and overlays are drawn in their own
// colour: with the texture left on they would be modulated by whatever texel their last texture
// coordinate names.
//
// The geometry of the cells is kept between frames in vertex buffers and drawn kind by kind (all
// walls, all base faces, all outlines, each overlay, the markers), each kind with one set of GL
// state. That gives the same picture as drawing cell after cell: the comparisons above decide
// every pixel by depth alone, faces and lines never meet at equal depth (the offset), a wall and
// an outline at equal depth leave the wall whichever comes first ("less or equal" against
// "less"), and the translucent overlays of two cells never cover the same pixel, since each
// passes only where its own cell's face is the nearest thing drawn.
//
// The buffers are rebuilt only when what they show changes. Each frame compares the cell values
// that drawing depends on with a snapshot taken at the last build, so every writer (the map file
// reader, the cell editor's fields, tests that set values directly) is seen without having to
// report its change. The cells are grouped in blocks of the grid; a block whose bounding box lies
// wholly outside the view is not drawn.

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "map/display_switches.h"
#include "map/map.h"
#include "rules/character.h"
#include "rules/dice_code.h"
#include "rules/faction.h"
#include "ui/input_state.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"

namespace {

// The background image covers the ground square x 0 .. 26.5, y 0.5 .. 27 metres, whatever the
// size of the grid.
constexpr float kImageSize = 26.5f;
constexpr float kImageTop = 0.5f;

constexpr float kOverlayAlphaPerDie = 0.15f;
constexpr float kDifficultyAlpha = 0.5f;
constexpr float kPathAlpha = 0.75f;
constexpr float kPathWidth = 3;

// Half extents of an occupant's marker around the middle of its cell.
constexpr float kMarkerHalfX = 0.3f;
constexpr float kMarkerHalfY = 0.35f;

// The outline of the marker of the character whose turn it is: a white line on a wider black one,
// so that it stands out on any faction colour and any ground, a little outside the marker.
constexpr float kTurnOutlineGap = 0.08f;
constexpr float kTurnOutlineOuterWidth = 5;
constexpr float kTurnOutlineInnerWidth = 2;

// The name beside a marker: small text, right of the marker and centred on it, in white (grey for
// a character out of the fight) with a black rim one pixel wide.
constexpr float kNameSize = 1.5f;
constexpr float kNameGap = 0.18f;
constexpr float kPixelUnitX = 1 / 10.24f;
constexpr float kPixelUnitY = 1 / 7.68f;

// The marker of a character that is out of the fight keeps a trace of its faction colour over
// a mid grey.
constexpr float kGreyedColourShare = 0.3f;
constexpr float kGreyLevel = 0.55f;

// The side of the square blocks of cells that are drawn or skipped together.
constexpr int kBlockSide = 16;

// The keyboard camera: a step per drawn frame along (right, up, forward) for each held key.
struct KeyMove {
  int key;
  float right, up, forward;
};
constexpr std::array<KeyMove, 6> kKeyMoves = {{
    {glfw2::kKeyLeft, -0.2f, 0, 0},
    {glfw2::kKeyRight, 0.2f, 0, 0},
    {glfw2::kKeyPageUp, 0, -0.2f, 0},
    {glfw2::kKeyPageDown, 0, 0.2f, 0},
    {glfw2::kKeyDown, 0, 0, -0.2f},
    {glfw2::kKeyUp, 0, 0, 0.2f},
}};

// The four overlays, in the order they are drawn over a cell.
enum Overlay { kLight, kSmoke, kProtection, kDifficulty, kOverlayCount };

// A pixel count for glViewport: cut to an integer, and clamped first so that a wild window
// geometry cannot make the conversion undefined.
GLint toPixels(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<GLint>(std::clamp(value, -1e7f, 1e7f));
}

int sidesOf(const Cell& cell) {
  return std::clamp(cell.sideCount, 0, Cell::kMaxSides);
}

// Colour of the "Difficulty" overlay: green at difficulty 1 and below, yellow at 16, red at 31
// and above; in between the larger component is always 1. Computed in double so that no
// difficulty number can overflow.
std::array<float, 3> difficultyColour(int32_t difficulty) {
  const double t = (static_cast<double>(difficulty) - 1) / 30;
  const double m = std::max(t, 1 - t);
  return {static_cast<float>(t / m), static_cast<float>((1 - t) / m), 0};
}

bool switchOn(Overlay overlay) {
  switch (overlay) {
    case kLight:
      return displaySwitches.light;
    case kSmoke:
      return displaySwitches.smoke;
    case kProtection:
      return displaySwitches.protection;
    default:
      return displaySwitches.difficulty;
  }
}

// Whether the cell has that overlay, and its colour.
bool overlayOf(const Cell& cell, Overlay overlay, std::array<float, 4>& rgba) {
  switch (overlay) {
    case kLight:
      rgba = {0, 0, 0, static_cast<float>(cell.light.dice) * kOverlayAlphaPerDie};
      return !isZero(cell.light);
    case kSmoke:
      rgba = {1, 1, 1, static_cast<float>(cell.cover.dice) * kOverlayAlphaPerDie};
      return !isZero(cell.cover);
    case kProtection:
      rgba = {0, 1, 0, static_cast<float>(cell.protection.dice) * kOverlayAlphaPerDie};
      return !isZero(cell.protection);
    default: {
      const auto colour = difficultyColour(cell.difficulty);
      rgba = {colour[0], colour[1], colour[2], kDifficultyAlpha};
      return true;
    }
  }
}

// The values of a cell that its drawing depends on, as they were at the last build. Its corners
// are fixed by the layout (a new layout is noticed by the table's size and address).
struct CellKey {
  uint32_t heightBits = 0;
  int32_t sides = 0;
  uint32_t walls = 0;
  DiceCode light, cover, protection;
  int32_t difficulty = 0;

  static CellKey of(const Cell& cell) {
    CellKey key;
    std::memcpy(&key.heightBits, &cell.height, sizeof key.heightBits);
    key.sides = cell.sideCount;
    for (int i = 0; i < Cell::kMaxSides; ++i) key.walls |= (cell.walls[i] ? 1u : 0u) << i;
    key.light = cell.light;
    key.cover = cell.cover;
    key.protection = cell.protection;
    key.difficulty = cell.difficulty;
    return key;
  }
  bool sameShape(const CellKey& o) const { return heightBits == o.heightBits && sides == o.sides; }
  bool sameOverlay(const CellKey& o, int overlay) const {
    switch (overlay) {
      case kLight:
        return light == o.light;
      case kSmoke:
        return cover == o.cover;
      case kProtection:
        return protection == o.protection;
      default:
        return difficulty == o.difficulty;
    }
  }
};

// A range of an index buffer, in indices.
struct Range {
  uint32_t begin = 0, end = 0;
};

// A square block of cells: its bounding box and where its cells lie in each index buffer.
struct Block {
  float min[3] = {0, 0, 0};
  float max[3] = {0, 0, 0};
  std::vector<uint32_t> cells;  // indices into Map::cells, in cell order
  Range faces, lines, walls;
  Range overlays[kOverlayCount];
};

// Index lists in GL buffers, drawn by ranges of blocks.
struct IndexBuffer {
  GLuint name = 0;
  std::vector<uint32_t> indices;  // kept only until uploaded

  void upload() {
    if (name == 0) glGenBuffers(1, &name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indices.clear();
    indices.shrink_to_fit();
  }
  void release() {
    if (name != 0) glDeleteBuffers(1, &name);
    name = 0;
  }
};

void deleteBuffer(GLuint& name) {
  if (name != 0) glDeleteBuffers(1, &name);
  name = 0;
}

// Whether the box lies wholly on the outer side of one plane of the view volume, given the
// combined projection and view matrix (column order).
bool outsideView(const float m[16], const Block& block) {
  float clip[8][4];
  for (int corner = 0; corner < 8; ++corner) {
    const float x = (corner & 1) ? block.max[0] : block.min[0];
    const float y = (corner & 2) ? block.max[1] : block.min[1];
    const float z = (corner & 4) ? block.max[2] : block.min[2];
    for (int row = 0; row < 4; ++row) {
      clip[corner][row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    bool allBelow = true, allAbove = true;
    for (const auto& c : clip) {
      allBelow = allBelow && c[axis] < -c[3];
      allAbove = allAbove && c[axis] > c[3];
    }
    if (allBelow || allAbove) return true;
  }
  return false;
}

void multiply(const float a[16], const float b[16], float out[16]) {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      out[column * 4 + row] = sum;
    }
  }
}

bool outOfTheFight(const Character& character) {
  const int level = character.woundLevel;
  return level == WoundLevel::Incapacitated || level == WoundLevel::MortallyWounded ||
         level == WoundLevel::Killed;
}

// The faces of a cell's prism as triangles of its vertices (top corners from `top`, bottom
// corners from `bottom`): the top face as the fan through the corners in reverse order, then the
// side walls as the triangles of the strip (bottom i, top i) for i = 0 .. n with the strip's
// alternating order, so that every face keeps the winding it has when drawn as fan and strip.
// Face culling is on and the projection mirrors the image, so each face is given clockwise as
// seen from outside the prism in map coordinates; the mirror turns that into a front face. A
// cell at height 0 has no side walls to show.
void appendPrismFaces(std::vector<uint32_t>& f, uint32_t top, uint32_t bottom, int n, bool tall) {
  if (n < 3) return;
  const uint32_t last = static_cast<uint32_t>(n - 1);
  for (uint32_t j = 1; j + 1 < static_cast<uint32_t>(n); ++j) {
    f.insert(f.end(), {top + last, top + last - j, top + last - j - 1});
  }
  if (!tall) return;
  auto strip = [&](int k) {
    const uint32_t i = static_cast<uint32_t>((k / 2) % n);
    return (k % 2 == 0 ? bottom : top) + i;
  };
  for (int k = 0; k < 2 * n; ++k) {
    if (k % 2 == 0)
      f.insert(f.end(), {strip(k), strip(k + 1), strip(k + 2)});
    else
      f.insert(f.end(), {strip(k + 1), strip(k), strip(k + 2)});
  }
}

}  // namespace

// Whether the character still exists: every character stands in one of the two rosters from its
// construction to its destruction. Answers by address alone, so a character that is gone is
// never touched.
bool stillExists(const Character* character) {
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    if (std::find(roster->begin(), roster->end(), character) != roster->end()) return true;
  }
  return false;
}

struct MapDrawCache {
  // The layout the buffers were built for.
  const Cell* const* table = nullptr;
  std::size_t cellCount = 0;
  int32_t columns = 0, rows = 0;
  bool built = false;
  std::vector<CellKey> keys;

  // Per vertex x, y, z and the texture coordinate; per cell its top corners, then its bottom
  // corners when it has side walls.
  GLuint vertices = 0;
  std::vector<uint32_t> firstVertex;  // by cell index
  uint32_t vertexTotal = 0;
  IndexBuffer faces, lines, walls;
  IndexBuffer overlays[kOverlayCount];
  GLuint overlayColours[kOverlayCount] = {};
  bool wallsStale = true;
  bool overlayStale[kOverlayCount] = {true, true, true, true};
  std::vector<Block> blocks;

  std::vector<const Cell*> occupied;
  // The character whose turn it is. It is not watched (observed): a list row raises the first
  // observer of its record as the open editor and opens none when that observer is no window,
  // so a watch would keep the character's sheet from opening. The rosters tell whether it exists.
  const Character* turn = nullptr;

  ~MapDrawCache() { releaseBuffers(); }

  void releaseBuffers() {
    deleteBuffer(vertices);
    faces.release();
    lines.release();
    walls.release();
    for (int i = 0; i < kOverlayCount; ++i) {
      overlays[i].release();
      deleteBuffer(overlayColours[i]);
    }
  }

  // Compares the map with what was built and rebuilds what changed; collects the occupants.
  void sync(const Map& map);
  void buildShape(const Map& map);
  void buildWalls(const Map& map);
  void buildOverlay(const Map& map, Overlay overlay);
  void draw(const Map& map, const float viewProjection[16], bool textured);
};

void MapDrawCacheDeleter::operator()(MapDrawCache* cache) const {
  delete cache;
}

void MapDrawCache::sync(const Map& map) {
  const bool sameLayout = built && table == map.cells.data() && cellCount == map.cells.size() &&
                          columns == map.columns && rows == map.rows;
  bool shapeStale = !sameLayout;
  if (!sameLayout) {
    keys.assign(map.cells.size(), CellKey{});
    wallsStale = true;
    for (bool& stale : overlayStale) stale = true;
  }
  occupied.clear();
  bool turnSeen = false;
  for (std::size_t i = 0; i < map.cells.size(); ++i) {
    Cell* cell = map.cells[i];
    if (cell == nullptr) continue;
    // A character destroyed while it stands here (deleted from its list) is not told of its cell,
    // so its link is dropped here, before the marker, a click or a hover would follow it.
    if (cell->occupant != nullptr && !stillExists(cell->occupant)) cell->occupant = nullptr;
    if (cell->occupant != nullptr) {
      occupied.push_back(cell);
      turnSeen = turnSeen || cell->occupant == turn;
    }
    const CellKey key = CellKey::of(*cell);
    CellKey& old = keys[i];
    if (!key.sameShape(old)) shapeStale = true;
    if (key.walls != old.walls) wallsStale = true;
    for (int o = 0; o < kOverlayCount; ++o) {
      if (!key.sameOverlay(old, o)) overlayStale[o] = true;
    }
    old = key;
  }
  // The turn character is gone, left the map or was killed: nobody's marker is outlined until
  // the next turn is set.
  if (turn != nullptr &&
      (!stillExists(turn) || !turnSeen || turn->woundLevel == WoundLevel::Killed)) {
    turn = nullptr;
  }
  if (shapeStale) {
    table = map.cells.data();
    cellCount = map.cells.size();
    columns = map.columns;
    rows = map.rows;
    buildShape(map);
    built = true;
    // Every index list refers to the vertices just made.
    wallsStale = true;
    for (bool& stale : overlayStale) stale = true;
  }
  if (wallsStale && displaySwitches.walls) {
    buildWalls(map);
    wallsStale = false;
  }
  for (int o = 0; o < kOverlayCount; ++o) {
    if (overlayStale[o] && switchOn(static_cast<Overlay>(o))) {
      buildOverlay(map, static_cast<Overlay>(o));
      overlayStale[o] = false;
    }
  }
}

void MapDrawCache::buildShape(const Map& map) {
  // Blocks of kBlockSide x kBlockSide cells, row after row of blocks; within a block the cells
  // keep their order.
  blocks.clear();
  const std::size_t blockColumns =
      static_cast<std::size_t>((map.columns + kBlockSide - 1) / kBlockSide);
  const std::size_t blockRows = static_cast<std::size_t>((map.rows + kBlockSide - 1) / kBlockSide);
  if (map.columns > 0 && map.rows > 0 && blockColumns * blockRows > 0 &&
      static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows) ==
          map.cells.size()) {
    blocks.resize(blockColumns * blockRows);
    for (int r = 0; r < map.rows; ++r) {
      for (int c = 0; c < map.columns; ++c) {
        Block& block = blocks[static_cast<std::size_t>(r / kBlockSide) * blockColumns +
                              static_cast<std::size_t>(c / kBlockSide)];
        block.cells.push_back(static_cast<uint32_t>(r) * static_cast<uint32_t>(map.columns) +
                              static_cast<uint32_t>(c));
      }
    }
  } else if (!map.cells.empty()) {
    // A table that is not a full grid: one block of everything.
    blocks.resize(1);
    for (std::size_t i = 0; i < map.cells.size(); ++i)
      blocks[0].cells.push_back(static_cast<uint32_t>(i));
  }

  std::vector<float> data;
  firstVertex.assign(map.cells.size(), 0);
  uint32_t vertexCount = 0;
  auto vertex = [&](const Vec3& corner, float z) {
    data.insert(data.end(), {corner.x, corner.y, z, corner.x / kImageSize,
                             (corner.y - kImageTop) / kImageSize});
    ++vertexCount;
  };
  for (Block& block : blocks) {
    block.faces.begin = static_cast<uint32_t>(faces.indices.size());
    block.lines.begin = static_cast<uint32_t>(lines.indices.size());
    bool first = true;
    for (uint32_t index : block.cells) {
      const Cell* cell = map.cells[index];
      if (cell == nullptr) continue;
      const int n = sidesOf(*cell);
      const float h = cell->height;
      const bool tall = h != 0;
      const uint32_t top = vertexCount;
      firstVertex[index] = top;
      for (int i = 0; i < n; ++i) vertex(cell->corners[i], h);
      // A flat cell's vertical outline lines run from its top corners to themselves.
      const uint32_t bottom = tall ? vertexCount : top;
      if (tall) {
        for (int i = 0; i < n; ++i) vertex(cell->corners[i], 0);
      }
      for (int i = 0; i < n; ++i) {
        const Vec3& p = cell->corners[i];
        const float low[3] = {p.x, p.y, std::min(0.0f, h)};
        const float high[3] = {p.x, p.y, std::max(0.0f, h)};
        for (int axis = 0; axis < 3; ++axis) {
          block.min[axis] = first ? low[axis] : std::min(block.min[axis], low[axis]);
          block.max[axis] = first ? high[axis] : std::max(block.max[axis], high[axis]);
        }
        first = false;
      }
      appendPrismFaces(faces.indices, top, bottom, n, tall);
      std::vector<uint32_t>& l = lines.indices;
      const uint32_t count = static_cast<uint32_t>(n);
      // The loop through the top corners (a loop of one corner draws nothing), then one vertical
      // line per corner.
      if (n >= 2) {
        for (uint32_t i = 0; i < count; ++i) l.insert(l.end(), {top + i, top + (i + 1) % count});
      }
      for (uint32_t i = 0; i < count; ++i) l.insert(l.end(), {bottom + i, top + i});
    }
    block.faces.end = static_cast<uint32_t>(faces.indices.size());
    block.lines.end = static_cast<uint32_t>(lines.indices.size());
  }
  vertexTotal = vertexCount;

  if (vertices == 0) glGenBuffers(1, &vertices);
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
               data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  faces.upload();
  lines.upload();
}

void MapDrawCache::buildWalls(const Map& map) {
  for (Block& block : blocks) {
    block.walls.begin = static_cast<uint32_t>(walls.indices.size());
    for (uint32_t index : block.cells) {
      const Cell* cell = map.cells[index];
      if (cell == nullptr) continue;
      const uint32_t n = static_cast<uint32_t>(sidesOf(*cell));
      const uint32_t top = firstVertex[index];
      for (uint32_t i = 0; i < n; ++i) {
        if (cell->walls[i]) walls.indices.insert(walls.indices.end(), {top + i, top + (i + 1) % n});
      }
    }
    block.walls.end = static_cast<uint32_t>(walls.indices.size());
  }
  walls.upload();
}

void MapDrawCache::buildOverlay(const Map& map, Overlay overlay) {
  // Every vertex of a cell with the overlay gets the overlay's colour; the cell's faces are
  // listed once more, as for the base prism.
  std::vector<float> colours(4 * static_cast<std::size_t>(vertexTotal), 0);
  IndexBuffer& list = overlays[overlay];
  for (Block& block : blocks) {
    Range& range = block.overlays[overlay];
    range.begin = static_cast<uint32_t>(list.indices.size());
    for (uint32_t index : block.cells) {
      const Cell* cell = map.cells[index];
      if (cell == nullptr) continue;
      std::array<float, 4> rgba;
      if (!overlayOf(*cell, overlay, rgba)) continue;
      const int n = sidesOf(*cell);
      if (n < 3) continue;
      const bool tall = cell->height != 0;
      const uint32_t top = firstVertex[index];
      const uint32_t bottom = tall ? top + static_cast<uint32_t>(n) : top;
      const uint32_t end = top + static_cast<uint32_t>(tall ? 2 * n : n);
      for (uint32_t v = top; v < end; ++v) {
        std::copy(rgba.begin(), rgba.end(), colours.begin() + 4 * static_cast<std::ptrdiff_t>(v));
      }
      appendPrismFaces(list.indices, top, bottom, n, tall);
    }
    range.end = static_cast<uint32_t>(list.indices.size());
  }
  list.upload();
  if (overlayColours[overlay] == 0) glGenBuffers(1, &overlayColours[overlay]);
  glBindBuffer(GL_ARRAY_BUFFER, overlayColours[overlay]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours.size() * sizeof(float)),
               colours.empty() ? nullptr : colours.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

// Draws the ranges of the visible blocks, joining neighbouring ranges into one call.
template <class Pick>
void drawRanges(GLenum mode, const std::vector<const Block*>& visible, Pick pick) {
  uint32_t begin = 0, end = 0;
  auto flush = [&] {
    if (end > begin) {
      glDrawElements(
          mode, static_cast<GLsizei>(end - begin), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(begin) * sizeof(uint32_t)));
    }
  };
  for (const Block* block : visible) {
    const Range& range = pick(*block);
    if (range.begin == end) {
      end = range.end;
    } else {
      flush();
      begin = range.begin;
      end = range.end;
    }
  }
  flush();
}

constexpr GLsizei kVertexStride = 5 * sizeof(float);

}  // namespace

void MapDrawCache::draw(const Map&, const float viewProjection[16], bool textured) {
  std::vector<const Block*> visible;
  visible.reserve(blocks.size());
  for (const Block& block : blocks) {
    if (!outsideView(viewProjection, block)) visible.push_back(&block);
  }
  if (visible.empty() || vertices == 0) return;

  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, kVertexStride, nullptr);

  if (displaySwitches.walls && walls.name != 0) {
    glLineWidth(1);
    glColor4f(1, 0, 0, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, walls.name);
    drawRanges(GL_LINES, visible, [](const Block& b) -> const Range& { return b.walls; });
  }

  // The prisms in white, which with texturing shows the background image.
  glColor4f(1, 1, 1, 1);
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(
        2, GL_FLOAT, kVertexStride,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(3 * sizeof(float))));
  }
  glEnable(GL_POLYGON_OFFSET_FILL);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, faces.name);
  drawRanges(GL_TRIANGLES, visible, [](const Block& b) -> const Range& { return b.faces; });
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (textured) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
  }

  glDepthFunc(GL_LESS);
  glColor4f(0, 0, 0, 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines.name);
  drawRanges(GL_LINES, visible, [](const Block& b) -> const Range& { return b.lines; });
  glDepthFunc(GL_LEQUAL);

  // The overlays, blended over the base faces at their depth.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnableClientState(GL_COLOR_ARRAY);
  for (int o = 0; o < kOverlayCount; ++o) {
    if (!switchOn(static_cast<Overlay>(o)) || overlays[o].name == 0 || overlayColours[o] == 0)
      continue;
    glBindBuffer(GL_ARRAY_BUFFER, overlayColours[o]);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlays[o].name);
    drawRanges(GL_TRIANGLES, visible,
               [o](const Block& b) -> const Range& { return b.overlays[o]; });
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_POLYGON_OFFSET_FILL);

  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

// The marker's colour: its faction's, black without a faction, greyed for a character that is out
// of the fight.
std::array<float, 3> markerColour(const Character& occupant) {
  std::array<float, 3> colour = {0, 0, 0};
  if (occupant.faction != nullptr) {
    colour = {occupant.faction->colour[0], occupant.faction->colour[1],
              occupant.faction->colour[2]};
  }
  if (outOfTheFight(occupant)) {
    for (float& c : colour) c = kGreyedColourShare * c + (1 - kGreyedColourShare) * kGreyLevel;
  }
  return colour;
}

void markerQuad(float x, float y, float h, float grow) {
  const float hx = kMarkerHalfX + grow, hy = kMarkerHalfY + grow;
  glVertex3f(x + hx, y + hy, h);
  glVertex3f(x + hx, y - hy, h);
  glVertex3f(x - hx, y - hy, h);
  glVertex3f(x - hx, y + hy, h);
}

// A name to draw beside a marker: its top-left corner in screen units.
struct NameLabel {
  const Character* character;
  float x, y;
};

}  // namespace

Vec3 Map::rayThrough(float px, float py) const {
  // An empty viewport has no extent to measure in; its rays all go through the middle.
  const float nx = viewportWidth > 0 ? 2 * (px - viewportX) / viewportWidth - 1 : 0;
  const float ny = viewportHeight > 0 ? 2 * (py - viewportY) / viewportHeight - 1 : 0;
  return camera.rayDirection(nx, ny);
}

void Map::planeHit(float px, float py, Vec3& out, float z) {
  out = camera.planePoint(rayThrough(px, py), z);
}

void Map::setGeometry(float newX, float newY, float w, float h) {
  setPosition(newX, newY);
  setSize(w, h);
}

void Map::setPosition(float newX, float newY) {
  x = newX;
  y = newY;
  const UnitPoint absolute = absolutePosition();
  viewportX = static_cast<float>(absolute.x * kPixelsPerUnitX);
  viewportY = static_cast<float>(absolute.y * kPixelsPerUnitY);
}

void Map::setSize(float w, float h) {
  width = w;
  height = h;
  viewportWidth = static_cast<float>(w * kPixelsPerUnitX);
  viewportHeight = static_cast<float>(h * kPixelsPerUnitY);
  // The projection is rebuilt on every draw; setting its extent here as well lets the pointer
  // pick and zoom correctly before the first frame has been drawn.
  camera.halfWidth = viewportWidth / 2000;
  camera.halfHeight = -viewportHeight / 2000;
}

void Map::mouseWheel(int delta) {
  camera.zoom(
      rayThrough(static_cast<float>(inputState.pointerX), static_cast<float>(inputState.pointerY)),
      delta);
}

void Map::setTurnCharacter(const Character* character) {
  if (!drawCache_) drawCache_.reset(new MapDrawCache);
  drawCache_->turn = character;
}

const Character* Map::turnCharacter() const {
  if (!drawCache_ || drawCache_->turn == nullptr || !stillExists(drawCache_->turn)) return nullptr;
  return drawCache_->turn;
}

void Map::draw(float) {
  if (inputState.keyboardFocus == this) {
    for (const KeyMove& move : kKeyMoves) {
      if (!inputState.keyDown[move.key]) continue;
      camera.translate(move.right, move.up, move.forward, false, 1);
      // The next frame steps again: the loop must not sleep while the key is held.
      inputState.redrawWanted = true;
    }
  }
  if (!(viewportWidth >= 1 && viewportHeight >= 1)) return;
  if (!drawCache_) drawCache_.reset(new MapDrawCache);
  MapDrawCache& cache = *drawCache_;

  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
               GL_TEXTURE_BIT | GL_SCISSOR_BIT);
  const GLint vx = toPixels(viewportX), vy = toPixels(kScreenHeight - viewportHeight - viewportY);
  const GLint vw = toPixels(viewportWidth), vh = toPixels(viewportHeight);
  glViewport(vx, vy, vw, vh);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  camera.setPerspective(viewportWidth / 2000, -viewportHeight / 2000, 1, 1000);
  camera.loadView();
  float projection[16], view[16], viewProjection[16];
  camera.projectionMatrix(projection);
  camera.viewMatrix(view);
  multiply(projection, view, viewProjection);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glPolygonOffset(1, 0.5f);
  const bool textured = backgroundTexture != 0;
  if (textured) glBindTexture(GL_TEXTURE_2D, backgroundTexture);
  // Vertex buffers need the extension loader to have run, which it does wherever a context was
  // made; without one there is nothing to draw into anyway.
  if (glGenBuffers != nullptr) {
    cache.sync(*this);
    cache.draw(*this, viewProjection, textured);
  }

  // The occupants' markers, the outline of the one whose turn it is, and where their names go.
  std::vector<NameLabel> labels;
  labels.reserve(cache.occupied.size());
  const Cell* turnCell = nullptr;
  glBegin(GL_QUADS);
  for (const Cell* cell : cache.occupied) {
    const Character& occupant = *cell->occupant;
    const auto colour = markerColour(occupant);
    glColor4f(colour[0], colour[1], colour[2], 1);
    markerQuad(cell->centre.x, cell->centre.y, cell->height, 0);
    if (&occupant == cache.turn) turnCell = cell;
    // The name's anchor: right of the marker, level with its middle, projected to the screen.
    const float ax = cell->centre.x + kMarkerHalfX + kNameGap, ay = cell->centre.y;
    float clip[4];
    for (int row = 0; row < 4; ++row) {
      clip[row] = viewProjection[row] * ax + viewProjection[4 + row] * ay +
                  viewProjection[8 + row] * cell->height + viewProjection[12 + row];
    }
    if (!(clip[3] > 0) || occupant.name.empty()) continue;
    const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    if (!(std::abs(nx) <= 1 && std::abs(ny) <= 1 && clip[2] / clip[3] <= 1)) continue;
    const float px = viewportX + (nx + 1) / 2 * viewportWidth;
    const float py = viewportY + (1 - ny) / 2 * viewportHeight;
    labels.push_back({&occupant, px * kPixelUnitX, py * kPixelUnitY - kNameSize / 2});
  }
  glEnd();
  if (turnCell != nullptr) {
    // Scissored to the viewport: a wide line near its edge would reach into the windows around.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    const float widths[2] = {kTurnOutlineOuterWidth, kTurnOutlineInnerWidth};
    for (int pass = 0; pass < 2; ++pass) {
      glLineWidth(widths[pass]);
      const float c = static_cast<float>(pass);
      glColor4f(c, c, c, 1);
      glBegin(GL_LINE_LOOP);
      markerQuad(turnCell->centre.x, turnCell->centre.y, turnCell->height, kTurnOutlineGap);
      glEnd();
    }
    glLineWidth(1);
    glDisable(GL_SCISSOR_TEST);
  }
  glColor4f(0, 0, 0, 1);

  if (previewLength != 0 && showPath) {
    glLineWidth(kPathWidth);
    glBegin(GL_LINE_STRIP);
    for (const PathStep& step : path) {
      if (step.cell == nullptr) continue;
      glColor4f(step.red, step.green, step.blue, kPathAlpha);
      glVertex3f(step.cell->centre.x, step.cell->centre.y, step.cell->height);
    }
    for (const PathStep& step : preview) {
      if (step.cell == nullptr) continue;
      glColor4f(step.red, step.green, step.blue, kPathAlpha);
      glVertex3f(step.cell->centre.x, step.cell->centre.y, step.cell->height);
    }
    glEnd();
    glLineWidth(1);
  }

  // The viewport's frame, over everything drawn in it.
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(0, 0, 0, 1);
  glBegin(GL_LINE_LOOP);
  glVertex2f(-1, -1);
  glVertex2f(-1, 1);
  glVertex2f(1, 1);
  glVertex2f(1, -1);
  glEnd();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glViewport(0, 0, static_cast<GLsizei>(kScreenWidth), static_cast<GLsizei>(kScreenHeight));

  // The names, in screen units over the map and cut to its viewport. Each is drawn in black at
  // the eight pixel steps around it first, which keeps it readable on any ground.
  if (!labels.empty() && textFont.loaded) {
    const float savedSize = textFont.textSize;
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    static constexpr float kRim[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const NameLabel& label : labels) {
      const std::string& name = label.character->name;
      glColor4f(0, 0, 0, 1);
      for (const auto& step : kRim) {
        textFont.drawWrapped(name, label.x + step[0] * kPixelUnitX, label.y + step[1] * kPixelUnitY,
                             1e9f, kNameSize, kNameSize);
      }
      const float level = outOfTheFight(*label.character) ? 0.7f : 1.0f;
      glColor4f(level, level, level, 1);
      textFont.drawWrapped(name, label.x, label.y, 1e9f, kNameSize, kNameSize);
    }
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
    textFont.textSize = savedSize;
  }
  glPopAttrib();
}
