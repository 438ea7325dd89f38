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
// The geometry of the cells is kept between frames in vertex buffers, one set per block of the
// grid (Map::forEachCellOfBlock), and drawn kind by kind (all walls, all base faces, all outlines,
// each overlay, the markers), each kind with one set of GL state. That gives the same picture as
// drawing cell after cell: the comparisons above decide every pixel by depth alone, faces and
// lines never meet at equal depth (the offset), a wall and an outline at equal depth leave the
// wall whichever comes first ("less or equal" against "less"), and the translucent overlays of two
// cells never cover the same pixel, since each passes only where its own cell's face is the
// nearest thing drawn; so neither the order of the blocks nor that of the cells within an
// overlay's colour groups shows.
//
// A frame costs what is in view, not what the map holds. A block whose bounding box lies wholly
// outside the view is neither drawn nor built; a block's buffers are made when it first comes into
// view, rebuilt only when the map was told that one of its cells changed (Map::cellChanged), and
// given up, the longest unseen first, when those out of view take more memory than a bound.
// The occupants' markers are drawn from the characters, which are few.

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "map/camera_keys.h"
#include "map/display_switches.h"
#include "map/label_drawing.h"
#include "map/look_tiles.h"
#include "map/map.h"
#include "map/map_painter.h"
#include "rules/character.h"
#include "rules/dice_code.h"
#include "rules/faction.h"
#include "ui/input_state.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"

namespace {

// The side a wall brush would paint: a thick yellow line, over the walls and outlines.
constexpr float kHighlightWidth = 3;

constexpr float kOverlayAlphaPerDie = 0.15f;
constexpr float kDifficultyAlpha = 0.5f;
constexpr float kPathAlpha = 0.75f;
constexpr float kPathWidth = 3;

// The texts over the map (names, state words, lengths): small, with a black rim.
constexpr float kNameSize = 1.5f;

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

// A range of an index buffer, in indices.
struct Range {
  uint32_t begin = 0, end = 0;
};

// The box a block of cells takes up, from the ground to the highest top.
struct Bounds {
  float min[3] = {0, 0, 0};
  float max[3] = {0, 0, 0};
};

// Whether the box lies wholly on the outer side of one plane of the view volume, given the
// combined projection and view matrix (column order).
bool outsideView(const float m[16], const Bounds& block) {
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

// Cells of one overlay colour within a block's overlay index list.
struct OverlayGroup {
  std::array<float, 4> rgba;
  Range range;
};

// A square block of cells (kMapBlockSide on a side; see Map::forEachCellOfBlock). Its buffers are
// made when it first comes into view and kept until a cell of it changes or the memory is
// wanted for blocks in view; the overlays' lists are made when their switch is on.
struct Block {
  Bounds bounds;
  bool built = false;
  // Per vertex x, y, z and the texture coordinate; per cell its top corners, then its bottom
  // corners when it has side walls. Indices are 16-bit: a block has at most 256 cells of 12
  // vertices.
  GLuint vertices = 0;
  GLuint indices = 0;  // the faces, the outlines, then the walls
  Range faces, lines, walls;
  GLuint overlayIndices[kOverlayCount] = {};
  bool overlayBuilt[kOverlayCount] = {};
  std::vector<OverlayGroup> overlayGroups[kOverlayCount];
  // Its faces and outlines once more for another view, by the cells' looks
  // (MapDrawOptions::cellLook): the looks they were made for (kDarkAmidDark below), then the
  // faces of the clear, dimmed and dark cells and the outlines of all but the dark amid dark.
  std::vector<uint8_t> looks;
  bool looksBuilt = false;
  GLuint lookIndices = 0;
  Range clear, dimmed, dark, lookLines;
  std::size_t lookBytes = 0;
  // What its buffers take, and the last frame that drew it.
  std::size_t bytes = 0;
  uint64_t lastDrawn = 0;
};

void deleteBuffer(GLuint& name) {
  if (name != 0) glDeleteBuffers(1, &name);
  name = 0;
}

template <class T>
GLuint uploadBuffer(GLenum target, const std::vector<T>& data) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(target, name);
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)),
               data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
  glBindBuffer(target, 0);
  return name;
}

// What the buffers of the blocks that were not drawn in the last frame may take together before
// the oldest of them are given up: about a hundred and fifty thousand cells' worth.
constexpr std::size_t kKeptBufferBytes = std::size_t{64} << 20;

// Per vertex x, y, z, the texture coordinate (the ground's x and y: the texture matrix lays the
// picture on its rectangle, map/map_picture.h) and the cell's ground colour as four bytes, shown
// where the map has no picture.
constexpr GLsizei kVertexStride = 6 * sizeof(float);
constexpr std::uintptr_t kColourOffset = 5 * sizeof(float);

// The colour of a cell on a map without a picture. Cells of one terrain share a colour, and
// different terrains differ (the hue follows the five values, so every preset of the palette has
// its own); open ground is green going to sand with height. Higher cells are lighter.
std::array<uint8_t, 4> groundColour(const Cell& cell) {
  const float lift = std::clamp(cell.height / 8, 0.0f, 1.0f);
  float r = 0.55f + 0.35f * lift, g = 0.68f + 0.2f * lift, b = 0.45f + 0.3f * lift;
  if (cell.light.dice != 0 || cell.cover.dice != 0 || cell.protection.dice != 0 ||
      cell.hardness.dice != 0 || cell.difficulty != 0) {
    uint32_t h = 2166136261u;
    for (int32_t value : {cell.light.dice, cell.cover.dice, cell.protection.dice,
                          cell.hardness.dice, cell.difficulty}) {
      h = (h ^ static_cast<uint32_t>(value)) * 16777619u;
    }
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const float hue = static_cast<float>(h % 360) / 60;
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    float rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue) % 6;
    const int big[6] = {0, 1, 1, 2, 2, 0}, small[6] = {1, 0, 2, 1, 0, 2};
    rgb[big[sector]] = 1;
    rgb[small[sector]] = x;
    const float base = 0.35f + 0.25f * lift;
    r = base + 0.5f * rgb[0];
    g = base + 0.5f * rgb[1];
    b = base + 0.5f * rgb[2];
  }
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {byte(r), byte(g), byte(b), 255};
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
  // The layout the blocks were made for.
  uint32_t layout = 0;
  bool laidOut = false;
  std::vector<Block> blocks;
  std::size_t builtBytes = 0;
  uint64_t frame = 0;
  Map::DrawCounts counts;

  std::vector<Cell*> occupied;
  // The character whose turn it is. It is not watched (observed): a list row raises the first
  // observer of its record as the open editor and opens none when that observer is no window,
  // so a watch would keep the character's sheet from opening. The rosters tell whether it exists.
  const Character* turn = nullptr;

  ~MapDrawCache() {
    for (Block& block : blocks) release(block);
  }

  // Takes in the changes the map was told of and finds the occupants.
  void sync(Map& map);
  void measure(const Map& map, std::size_t index);
  void build(const Map& map, std::size_t index);
  void buildOverlay(const Map& map, std::size_t index, Overlay overlay);
  std::vector<uint8_t> lookCodes(const Map& map, std::size_t index,
                                 const MapDrawOptions& options) const;
  void syncLooks(const Map& map, std::size_t index, std::vector<uint8_t> looks);
  void release(Block& block);
  void releaseLooks(Block& block);
  void draw(const Map& map, const float viewProjection[16], bool textured,
            const MapDrawOptions* other);
  void giveUpUnseen();
};

void MapDrawCacheDeleter::operator()(MapDrawCache* cache) const {
  delete cache;
}

void MapDrawCache::release(Block& block) {
  deleteBuffer(block.vertices);
  deleteBuffer(block.indices);
  for (int o = 0; o < kOverlayCount; ++o) {
    deleteBuffer(block.overlayIndices[o]);
    block.overlayBuilt[o] = false;
    block.overlayGroups[o].clear();
  }
  releaseLooks(block);
  builtBytes -= block.bytes;
  block.bytes = 0;
  block.built = false;
}

void MapDrawCache::releaseLooks(Block& block) {
  deleteBuffer(block.lookIndices);
  block.looks.clear();
  block.looksBuilt = false;
  block.bytes -= block.lookBytes;
  builtBytes -= block.lookBytes;
  block.lookBytes = 0;
}

void MapDrawCache::sync(Map& map) {
  if (!laidOut || layout != map.layoutVersion_) {
    // A new layout (or every cell changed): the cells the old blocks and occupants named may be
    // gone. Only the bounds are measured now; buffers are made for the blocks that come into view.
    for (Block& block : blocks) release(block);
    blocks.assign(map.blockCount(), Block{});
    for (std::size_t b = 0; b < blocks.size(); ++b) measure(map, b);
    occupied.clear();
    layout = map.layoutVersion_;
    laidOut = true;
    map.forgetChanges();
  }
  for (uint32_t b : map.changedBlocks_) {
    if (b >= blocks.size()) continue;
    release(blocks[b]);
    measure(map, b);
  }
  map.forgetChanges();

  // The markers follow the characters: every character is in a roster from its construction to
  // its destruction, and the one a cell of this map names as its occupant, and that names the
  // cell back, stands there. A character destroyed while it stood here is not told of its cell,
  // so the cells that had an occupant at the last frame are looked at once more, and a link to a
  // character that is gone is dropped before a marker, a click or a hover would follow it.
  for (Cell* cell : occupied) {
    if (cell->occupant != nullptr && !stillExists(cell->occupant)) cell->occupant = nullptr;
  }
  occupied.clear();
  bool turnSeen = false;
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* character : *roster) {
      Cell* cell = character->cell;
      if (cell == nullptr || cell->occupant != character || !map.ownsCell(cell)) continue;
      occupied.push_back(cell);
      turnSeen = turnSeen || character == turn;
    }
  }
  // In cell order, as the cells were once walked: a name drawn later lies over an earlier one.
  std::sort(occupied.begin(), occupied.end());
  // The turn character is gone, left the map or was killed: nobody's marker is outlined until
  // the next turn is set.
  if (turn != nullptr &&
      (!stillExists(turn) || !turnSeen || turn->woundLevel == WoundLevel::Killed)) {
    turn = nullptr;
  }
}

void MapDrawCache::measure(const Map& map, std::size_t index) {
  Bounds& bounds = blocks[index].bounds;
  bool first = true;
  map.forEachCellOfBlock(index, [&](std::size_t, const Cell& cell) {
    const float h = cell.height;
    const int n = sidesOf(cell);
    for (int i = 0; i < n; ++i) {
      const Vec3& p = cell.corners[i];
      const float low[3] = {p.x, p.y, std::min(0.0f, h)};
      const float high[3] = {p.x, p.y, std::max(0.0f, h)};
      for (int axis = 0; axis < 3; ++axis) {
        bounds.min[axis] = first ? low[axis] : std::min(bounds.min[axis], low[axis]);
        bounds.max[axis] = first ? high[axis] : std::max(bounds.max[axis], high[axis]);
      }
      first = false;
    }
  });
}

void MapDrawCache::build(const Map& map, std::size_t index) {
  Block& block = blocks[index];
  std::vector<float> data;
  std::vector<uint32_t> faces, lines, walls;
  uint32_t vertexCount = 0;
  float colour = 0;  // the four colour bytes of the cell in hand
  auto vertex = [&](const Vec3& corner, float z) {
    data.insert(data.end(), {corner.x, corner.y, z, corner.x, corner.y, colour});
    ++vertexCount;
  };
  map.forEachCellOfBlock(index, [&](std::size_t, const Cell& cell) {
    const std::array<uint8_t, 4> rgba = groundColour(cell);
    std::memcpy(&colour, rgba.data(), sizeof colour);
    const int n = sidesOf(cell);
    const float h = cell.height;
    const bool tall = h != 0;
    const uint32_t top = vertexCount;
    for (int i = 0; i < n; ++i) vertex(cell.corners[i], h);
    // A flat cell's vertical outline lines run from its top corners to themselves.
    const uint32_t bottom = tall ? vertexCount : top;
    if (tall) {
      for (int i = 0; i < n; ++i) vertex(cell.corners[i], 0);
    }
    appendPrismFaces(faces, top, bottom, n, tall);
    const uint32_t count = static_cast<uint32_t>(n);
    // The loop through the top corners (a loop of one corner draws nothing), then one vertical
    // line per corner.
    if (n >= 2) {
      for (uint32_t i = 0; i < count; ++i)
        lines.insert(lines.end(), {top + i, top + (i + 1) % count});
    }
    for (uint32_t i = 0; i < count; ++i) lines.insert(lines.end(), {bottom + i, top + i});
    for (uint32_t i = 0; i < count; ++i) {
      if (cell.walls[i]) walls.insert(walls.end(), {top + i, top + (i + 1) % count});
    }
  });
  std::vector<uint16_t> all;
  all.reserve(faces.size() + lines.size() + walls.size());
  auto append = [&all](const std::vector<uint32_t>& list, Range& range) {
    range.begin = static_cast<uint32_t>(all.size());
    for (uint32_t i : list) all.push_back(static_cast<uint16_t>(i));
    range.end = static_cast<uint32_t>(all.size());
  };
  append(faces, block.faces);
  append(lines, block.lines);
  append(walls, block.walls);
  block.vertices = uploadBuffer(GL_ARRAY_BUFFER, data);
  block.indices = uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, all);
  block.bytes = data.size() * sizeof(float) + all.size() * sizeof(uint16_t);
  builtBytes += block.bytes;
  block.built = true;
  ++counts.blocksBuilt;
}

void MapDrawCache::buildOverlay(const Map& map, std::size_t index, Overlay overlay) {
  // The faces of the cells that have the overlay, listed once more as for the base prism and
  // grouped by colour, so that each group is drawn in one colour.
  Block& block = blocks[index];
  struct Face {
    std::array<float, 4> rgba;
    uint32_t top, bottom;
    int n;
    bool tall;
  };
  std::vector<Face> cells;
  uint32_t vertexCount = 0;
  map.forEachCellOfBlock(index, [&](std::size_t, const Cell& cell) {
    const int n = sidesOf(cell);
    const bool tall = cell.height != 0;
    const uint32_t top = vertexCount;
    vertexCount += static_cast<uint32_t>(tall ? 2 * n : n);
    std::array<float, 4> rgba;
    if (n < 3 || !overlayOf(cell, overlay, rgba)) return;
    cells.push_back({rgba, top, tall ? top + static_cast<uint32_t>(n) : top, n, tall});
  });
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Face& a, const Face& b) { return a.rgba < b.rgba; });
  std::vector<uint32_t> list;
  std::vector<OverlayGroup>& groups = block.overlayGroups[overlay];
  groups.clear();
  for (const Face& face : cells) {
    if (groups.empty() || groups.back().rgba != face.rgba) {
      groups.push_back({face.rgba, {static_cast<uint32_t>(list.size()), 0}});
    }
    appendPrismFaces(list, face.top, face.bottom, face.n, face.tall);
    groups.back().range.end = static_cast<uint32_t>(list.size());
  }
  const std::vector<uint16_t> small(list.begin(), list.end());
  block.overlayIndices[overlay] = small.empty() ? 0 : uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, small);
  block.overlayBuilt[overlay] = true;
  const std::size_t bytes = small.size() * sizeof(uint16_t);
  block.bytes += bytes;
  builtBytes += bytes;
}

std::vector<uint8_t> MapDrawCache::lookCodes(const Map& map, std::size_t index,
                                             const MapDrawOptions& options) const {
  const Cell* first = map.cells.empty() ? nullptr : map.cells.front();
  auto dark = [&](const Cell* cell) {
    return cell == nullptr || !map.ownsCell(cell) ||
           options.cellLook(static_cast<std::size_t>(cell - first)) == CellLook::Dark;
  };
  std::vector<uint8_t> looks;
  map.forEachCellOfBlock(index, [&](std::size_t i, const Cell& cell) {
    const CellLook look = options.cellLook(i);
    bool amidDark = look == CellLook::Dark;
    for (int side = 0; amidDark && side < sidesOf(cell); ++side) {
      amidDark = dark(cell.neighbours[side]);
    }
    looks.push_back(amidDark ? kDarkAmidDark : static_cast<uint8_t>(look));
  });
  return looks;
}

void MapDrawCache::syncLooks(const Map& map, std::size_t index, std::vector<uint8_t> looks) {
  // The block's faces as for the base prism and its outlines as build() lists them, sorted by
  // look; made again only when a look changed.
  Block& block = blocks[index];
  if (block.looksBuilt && looks == block.looks) return;
  releaseLooks(block);
  std::vector<uint32_t> lists[4];
  uint32_t vertexCount = 0;
  std::size_t k = 0;
  map.forEachCellOfBlock(index, [&](std::size_t, const Cell& cell) {
    const int n = sidesOf(cell);
    const bool tall = cell.height != 0;
    const uint32_t top = vertexCount;
    vertexCount += static_cast<uint32_t>(tall ? 2 * n : n);
    const uint32_t bottom = tall ? top + static_cast<uint32_t>(n) : top;
    const uint8_t look = looks[k++];
    if (look == kDarkOmitted) return;
    appendPrismFaces(lists[std::min<uint8_t>(look, 2)], top, bottom, n, tall);
    if (look == kDarkAmidDark) return;
    const uint32_t count = static_cast<uint32_t>(n);
    if (n >= 2) {
      for (uint32_t i = 0; i < count; ++i)
        lists[3].insert(lists[3].end(), {top + i, top + (i + 1) % count});
    }
    for (uint32_t i = 0; i < count; ++i) lists[3].insert(lists[3].end(), {bottom + i, top + i});
  });
  std::vector<uint16_t> all;
  Range* ranges[4] = {&block.clear, &block.dimmed, &block.dark, &block.lookLines};
  for (int i = 0; i < 4; ++i) {
    ranges[i]->begin = static_cast<uint32_t>(all.size());
    for (uint32_t v : lists[i]) all.push_back(static_cast<uint16_t>(v));
    ranges[i]->end = static_cast<uint32_t>(all.size());
  }
  block.lookIndices = uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, all);
  block.looks = std::move(looks);
  block.looksBuilt = true;
  block.lookBytes = all.size() * sizeof(uint16_t);
  block.bytes += block.lookBytes;
  builtBytes += block.lookBytes;
}

namespace {

void drawRange(GLenum mode, const Range& range) {
  if (range.end <= range.begin) return;
  glDrawElements(
      mode, static_cast<GLsizei>(range.end - range.begin), GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.begin) * sizeof(uint16_t)));
}

void bindVertices(const Block& block, bool textured, bool coloured = false) {
  glBindBuffer(GL_ARRAY_BUFFER, block.vertices);
  glVertexPointer(3, GL_FLOAT, kVertexStride, nullptr);
  if (textured) {
    glTexCoordPointer(
        2, GL_FLOAT, kVertexStride,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(3 * sizeof(float))));
  }
  if (coloured) {
    glColorPointer(4, GL_UNSIGNED_BYTE, kVertexStride,
                   reinterpret_cast<const void*>(kColourOffset));
  }
}

}  // namespace

void MapDrawCache::draw(const Map& map, const float viewProjection[16], bool textured,
                        const MapDrawOptions* other) {
  const bool looked = other != nullptr && other->cellLook;
  ++frame;
  std::vector<std::size_t> visible;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (!outsideView(viewProjection, blocks[b].bounds)) visible.push_back(b);
  }
  for (std::size_t b : visible) {
    if (!blocks[b].built) build(map, b);
    blocks[b].lastDrawn = frame;
    for (int o = 0; o < kOverlayCount; ++o) {
      if (switchOn(static_cast<Overlay>(o)) && !blocks[b].overlayBuilt[o]) {
        buildOverlay(map, b, static_cast<Overlay>(o));
      }
    }
  }
  bool overlays = false;
  for (int o = 0; o < kOverlayCount; ++o) overlays = overlays || switchOn(static_cast<Overlay>(o));
  if (looked) {
    std::vector<std::vector<uint8_t>> looks;
    for (std::size_t b : visible) looks.push_back(lookCodes(map, b, *other));
    // A dark cell also covers the overlays blended over it, so then every one is drawn.
    if (!overlays) omitHiddenDark(map, visible, looks, viewProjection, *other);
    for (std::size_t v = 0; v < visible.size(); ++v)
      syncLooks(map, visible[v], std::move(looks[v]));
  }
  counts.blocksDrawn += visible.size();
  if (!visible.empty()) {
    glEnableClientState(GL_VERTEX_ARRAY);

    if (displaySwitches.walls) {
      glLineWidth(1);
      glColor4f(1, 0, 0, 1);
      for (std::size_t b : visible) {
        const Block& block = blocks[b];
        if (block.walls.end <= block.walls.begin) continue;
        bindVertices(block, false);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.indices);
        drawRange(GL_LINES, block.walls);
      }
    }

    // The prisms in white, which with texturing shows the background image; without a picture
    // each in the colour of its ground.
    glColor4f(1, 1, 1, 1);
    if (textured) {
      glEnable(GL_TEXTURE_2D);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
      glEnableClientState(GL_COLOR_ARRAY);
    }
    // Another view's looks: a dimmed cell is dimmed at once where the picture is modulated and
    // nothing is blended over it later, else tinted after the overlays; a dark cell is black.
    const float dim = looked ? std::clamp(other->dimmedBrightness, 0.0f, 1.0f) : 1;
    const bool dimNow = textured && !overlays;
    auto drawLooks = [&](Range Block::*range) {
      for (std::size_t b : visible) {
        const Block& block = blocks[b];
        bindVertices(block, false);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.lookIndices);
        drawRange(GL_TRIANGLES, block.*range);
      }
    };
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (std::size_t b : visible) {
      const Block& block = blocks[b];
      bindVertices(block, textured, !textured);
      if (!looked) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.indices);
        drawRange(GL_TRIANGLES, block.faces);
        continue;
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.lookIndices);
      drawRange(GL_TRIANGLES, block.clear);
      if (dimNow) glColor4f(dim, dim, dim, 1);
      drawRange(GL_TRIANGLES, block.dimmed);
      glColor4f(1, 1, 1, 1);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (textured) {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_TEXTURE_2D);
    } else {
      glDisableClientState(GL_COLOR_ARRAY);
    }
    if (looked) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glColor4f(0, 0, 0, 1);
      drawLooks(&Block::dark);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glDepthFunc(GL_LESS);
    glColor4f(0, 0, 0, 1);
    for (std::size_t b : visible) {
      const Block& block = blocks[b];
      bindVertices(block, false);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, looked ? block.lookIndices : block.indices);
      drawRange(GL_LINES, looked ? block.lookLines : block.lines);
    }
    glDepthFunc(GL_LEQUAL);

    // The overlays, blended over the base faces at their depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (int o = 0; o < kOverlayCount; ++o) {
      if (!switchOn(static_cast<Overlay>(o))) continue;
      for (std::size_t b : visible) {
        const Block& block = blocks[b];
        if (block.overlayIndices[o] == 0) continue;
        bindVertices(block, false);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.overlayIndices[o]);
        for (const OverlayGroup& group : block.overlayGroups[o]) {
          glColor4f(group.rgba[0], group.rgba[1], group.rgba[2], group.rgba[3]);
          drawRange(GL_TRIANGLES, group.range);
        }
      }
    }
    if (looked) {
      // The overlays blended over dark cells are covered again, and those over dimmed ones
      // dimmed with their cells.
      glColor4f(0, 0, 0, 1);
      if (overlays) drawLooks(&Block::dark);
      if (!dimNow && dim < 1) {
        glEnable(GL_BLEND);
        glColor4f(0, 0, 0, 1 - dim);
        drawLooks(&Block::dimmed);
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  if (builtBytes > kKeptBufferBytes) giveUpUnseen();
}

void MapDrawCache::giveUpUnseen() {
  // The blocks out of view longest go first; those of this frame stay, however many they are.
  std::vector<std::size_t> unseen;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (blocks[b].bytes != 0 && blocks[b].lastDrawn != frame) unseen.push_back(b);
  }
  std::sort(unseen.begin(), unseen.end(), [this](std::size_t a, std::size_t b) {
    return blocks[a].lastDrawn < blocks[b].lastDrawn;
  });
  for (std::size_t b : unseen) {
    if (builtBytes <= kKeptBufferBytes) break;
    release(blocks[b]);
  }
}

namespace {

// The grenades lying about where `shows` says (unset: all of them).
void drawLyingGrenades(const Map& map, const MapScreen& screen, MapLabels& labels,
                       const std::function<bool(float, float)>& shows = nullptr) {
  if (!map.lyingGrenades) return;
  for (const LyingGrenade& grenade : map.lyingGrenades()) {
    if (shows && !shows(grenade.x, grenade.y)) continue;
    const Cell* under = map.cellAt(grenade.x, grenade.y);
    drawLyingGrenade(grenade, under != nullptr ? under->height : 0, screen, labels);
  }
}

// The grenades lying about, then the throw or the way under the pointer, then the ruler.
void drawMarks(const Map& map, const MapScreen& screen, MapLabels& labels) {
  drawLyingGrenades(map, screen, labels);
  if (const auto shown = map.shownThrow()) {
    drawThrowPreview(*shown, screen, labels);
  } else if (map.previewLength != 0 && map.showPath && !map.preview.empty() &&
             map.preview.back().cell != nullptr) {
    const Character* turn = map.turnCharacter();
    addWayLabel(
        *map.preview.back().cell,
        wayText(map.previewLength, turn != nullptr ? speedFor(*turn, map.previewLength) : -1),
        screen, labels);
  }
  if (map.ruler.shown) drawRuler(map.ruler, screen, labels);
}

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

Map::DrawCounts Map::drawCounts() const {
  return drawCache_ ? drawCache_->counts : DrawCounts{};
}

const Character* Map::turnCharacter() const {
  if (!drawCache_ || drawCache_->turn == nullptr || !stillExists(drawCache_->turn)) return nullptr;
  return drawCache_->turn;
}

void Map::draw(float) {
  if (inputState.keyboardFocus == this && drawOptions_ == nullptr) {
    // The next frame steps again: the loop must not sleep while a key is held.
    if (stepCameraByKeys(camera, [](int key) { return inputState.keyDown[key]; }))
      inputState.redrawWanted = true;
  }
  // The ruler goes once its drag is over and Shift is let go.
  if (ruler.shown && !inputState.leftDown && !shiftHeld()) ruler.clear();
  if (!(viewportWidth >= 1 && viewportHeight >= 1)) return;
  if (!drawCache_) drawCache_.reset(new MapDrawCache);
  MapDrawCache& cache = *drawCache_;

  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
               GL_TEXTURE_BIT | GL_SCISSOR_BIT);
  const MapDrawOptions* other = drawOptions_;
  const float screenHeight =
      other != nullptr ? static_cast<float>(other->screenHeight) : kScreenHeight;
  const GLint vx = toPixels(viewportX), vy = toPixels(screenHeight - viewportHeight - viewportY);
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
    // The texture coordinates are the ground's x and y; the texture matrix maps the rectangle the
    // picture lies on onto the image.
    const GroundRectangle lies = pictureRectangle(picture, columns, rows);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    if (lies.width != 0 && lies.height != 0) {
      glScalef(1 / lies.width, 1 / lies.height, 1);
      glTranslatef(-lies.left, -lies.top, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    cache.draw(*this, viewProjection, textured, other);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }
  if (const auto& over = other != nullptr ? other->overGround : overGround) over();

  // The side a wall brush would paint now.
  if (painter != nullptr && other == nullptr) {
    const MapPainter::Side side = painter->highlightedSide();
    if (side.cell != nullptr && ownsCell(side.cell)) {
      const Vec3 a = side.cell->corners[side.side];
      const Vec3 b = side.cell->corners[(side.side + 1) % side.cell->sideCount];
      glLineWidth(kHighlightWidth);
      glColor4f(1, 1, 0, 1);
      glBegin(GL_LINES);
      glVertex3f(a.x, a.y, side.cell->height);
      glVertex3f(b.x, b.y, side.cell->height);
      glEnd();
      glLineWidth(1);
    }
  }

  // The figures (map/figure_drawing.h); their texts, and those of the marks below, are placed
  // together and drawn once the map's matrices are gone.
  MapScreen screen;
  std::copy(viewProjection, viewProjection + 16, screen.viewProjection);
  screen.viewportX = viewportX;
  screen.viewportY = viewportY;
  screen.viewportWidth = viewportWidth;
  screen.viewportHeight = viewportHeight;
  screen.right = camera.right.xyz();
  screen.tilt = camera.tilt();
  MapLabels labels;
  const int scissor[4] = {vx, vy, vw, vh};
  if (other == nullptr) {
    drawFigures(cache.occupied, cache.turn, screen, scissor, figureOptions, labels);
  } else {
    drawFigures(other->figuresOf(cache.occupied), cache.turn, screen, scissor, other->figures,
                labels);
  }

  if (previewLength != 0 && showPath && other == nullptr) {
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
  if (other == nullptr) {
    sightOverlay.draw();
    drawMarks(*this, screen, labels);
  } else {
    drawLyingGrenades(*this, screen, labels, other->showsPoint);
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
  glViewport(0, 0, other != nullptr ? other->screenWidth : kScreenWidth,
             other != nullptr ? other->screenHeight : kScreenHeight);

  // The texts, in screen units over the map and cut to its viewport.
  if (textFont.loaded) {
    const float savedSize = textFont.textSize;
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    labels.draw(screen.view(), kNameSize);
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
    textFont.textSize = savedSize;
  }
  glPopAttrib();
}
