#pragma once
// A compact copy of what sight depends on in a hexagonal map: every cell's height and the walls
// between cells, in cell order. The field of view walks many lines over it, and a few bytes per
// cell in two arrays are read far faster than the map's own cells.
//
// The copy is brought up to date by comparing it with the map (sync), the way the map's drawing
// keeps its buffers: every writer of heights and walls (the map file, the cell editor, a test that
// sets values directly) is seen without having to report its change.

#include <cstddef>
#include <cstdint>
#include <vector>

class Cell;
class HexMap;

class SightTerrain {
 public:
  // Makes the copy agree with the map: the layout, every height and every wall. Answers whether
  // anything differed; each change counts up revision().
  bool sync(const HexMap& map);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  std::size_t cellCount() const { return heights_.size(); }
  // Counts up with every sync that found a change.
  uint64_t revision() const { return revision_; }

  double height(int32_t index) const { return heights_[static_cast<std::size_t>(index)]; }
  // Whether the cell carries a wall on that side.
  bool wallOn(int32_t index, int side) const {
    return ((ownWalls_[static_cast<std::size_t>(index)] >> side) & 1) != 0;
  }
  // Bit s: whether a wall stands between the cell and the next one across side s.
  uint8_t wallsAround(int32_t index) const { return walls_[static_cast<std::size_t>(index)]; }
  // Whether a wall stands between the cell and the next one across `side`, on either of them.
  bool walled(int32_t index, int side, int32_t /*next*/) const {
    return ((walls_[static_cast<std::size_t>(index)] >> side) & 1) != 0;
  }

 private:
  void joinWalls(int32_t index);

  const Cell* const* layout_ = nullptr;
  int columns_ = 0;
  int rows_ = 0;
  uint64_t revision_ = 0;
  std::vector<float> heights_;
  // Bit s: a wall on side s of this cell; and (walls_) on side s of this cell or on the matching
  // side of its neighbour.
  std::vector<uint8_t> ownWalls_;
  std::vector<uint8_t> walls_;
};

// Whether a figure standing on cell `viewer` sees one standing on `target` (cell indices of the
// terrain): the rule of map/sight.h on the copy, the same answer as standingSight on the map.
bool standingSight(const SightTerrain& terrain, int32_t viewer, int32_t target);
