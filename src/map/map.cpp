#include "map/map.h"
#include "map/map_painter.h"

#include "map/hex_grid.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "rules/character.h"

bool isBuildableMapSize(int64_t columns, int64_t rows) {
  return columns >= 0 && rows >= 0 && columns <= kMaxMapSide && rows <= kMaxMapSide &&
         columns * rows <= kMaxMapCells;
}

Map::Map(Window* parent) : Window(parent, 0, 0, 1, 1, ""), camera(0, 0, 20) {}

Map::~Map() {
  // The painter keeps strokes that name this map's cells.
  if (painter != nullptr) painter->forget(*this);
  releaseCells();
}

void Map::releaseCells() {
  // The characters outlive the map (they belong to the rosters); a link into freed cells would be
  // followed by the next distance or move. The rosters are searched rather than the occupants:
  // every character in a roster is alive, while an occupant may already be gone (a character is
  // not told when it leaves a cell by being destroyed), and a character replaced on its cell by a
  // drop still names that cell without being its occupant.
  for (auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* character : *roster) {
      if (ownsCell(character->cell)) character->cell = nullptr;
    }
  }
  path.clear();
  preview.clear();
  hoveredCell = nullptr;
  cells.clear();
  columns = 0;
  rows = 0;
  ++layoutVersion_;
  changedBlocks_.clear();
  blockChanged_.clear();
  // Destroying the cells closes their editors.
  cellBlock_.reset();
}

namespace {

// Large blocks are aligned to and padded to whole huge pages and marked for the kernel to back
// them with such pages where it can: a map of a million cells is a quarter of a gigabyte, and
// faulting that in 4 KiB pages costs more than reading the map file.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t blockBytes(std::size_t count) {
  std::size_t bytes = count * sizeof(Cell);
  if (bytes < kHugePage) return bytes;
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void CellBlockRelease::operator()(Cell* block) const {
  std::destroy_n(block, count);
  if (bytes >= kHugePage) {
    std::free(block);
  } else {
    ::operator delete (block, std::align_val_t{alignof(Cell)});
  }
}

bool Map::allocateCells(int32_t newColumns, int32_t newRows) {
  releaseCells();
  if (!isBuildableMapSize(newColumns, newRows)) return false;
  std::size_t count = static_cast<std::size_t>(newColumns) * static_cast<std::size_t>(newRows);
  const std::size_t bytes = blockBytes(count);
  void* memory = nullptr;
  if (bytes >= kHugePage) {
    memory = std::aligned_alloc(kHugePage, bytes);
#ifdef MADV_HUGEPAGE
    if (memory != nullptr) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  } else if (count != 0) {
    memory = ::operator new (bytes, std::align_val_t{alignof(Cell)}, std::nothrow);
  }
  if (memory == nullptr && count != 0) return false;
  // The cells are made in place; from here on the block owns them and their memory.
  Cell* first = static_cast<Cell*>(memory);
  std::uninitialized_default_construct_n(first, count);
  std::unique_ptr<Cell[], CellBlockRelease> block(first, CellBlockRelease{count, bytes});
  try {
    cells.resize(count);
  } catch (const std::bad_alloc&) {
    cells.clear();
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) cells[i] = &block[i];
  cellBlock_ = std::move(block);
  columns = newColumns;
  rows = newRows;
  searchGeneration_ = 0;
  ++layoutVersion_;
  blockChanged_.assign(blockCount(), 0);
  return true;
}

bool Map::isFullGrid() const {
  return columns > 0 && rows > 0 &&
         static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) == cells.size();
}

std::size_t Map::blockCount() const {
  constexpr std::size_t side = kMapBlockSide;
  if (isFullGrid()) {
    return (static_cast<std::size_t>(columns) + side - 1) / side *
           ((static_cast<std::size_t>(rows) + side - 1) / side);
  }
  return (cells.size() + side * side - 1) / (side * side);
}

std::size_t Map::blockOf(std::size_t cellIndex) const {
  constexpr std::size_t side = kMapBlockSide;
  if (isFullGrid()) {
    const auto width = static_cast<std::size_t>(columns);
    const std::size_t blockColumns = (width + side - 1) / side;
    return cellIndex / width / side * blockColumns + cellIndex % width / side;
  }
  return cellIndex / (side * side);
}

void Map::cellChanged(const Cell& cell) {
  if (!ownsCell(&cell)) return;
  if (valuesChanged) valuesChanged();
  const auto index = static_cast<std::size_t>(&cell - &cellBlock_[0]);
  const std::size_t block = blockOf(index);
  if (blockChanged_.size() != blockCount()) blockChanged_.assign(blockCount(), 0);
  if (block >= blockChanged_.size() || blockChanged_[block] != 0) return;
  blockChanged_[block] = 1;
  changedBlocks_.push_back(static_cast<uint32_t>(block));
}

void Map::allCellsChanged() {
  if (valuesChanged) valuesChanged();
  ++layoutVersion_;
  forgetChanges();
}

void Map::forgetChanges() {
  for (uint32_t block : changedBlocks_) {
    if (block < blockChanged_.size()) blockChanged_[block] = 0;
  }
  changedBlocks_.clear();
}

bool Map::layOutSquares(int32_t newColumns, int32_t newRows) {
  if (!allocateCells(newColumns, newRows)) return false;
  // Sides top, right, bottom, left: the same turning sense as the hexagons' corners, so that the
  // faces come out with the same winding.
  static constexpr int kNeighbourOffset[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  static constexpr float kCornerOffset[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Cell& cell = *cellAtIndex(c, r);
      cell.sideCount = 4;
      cell.centre = {c + 0.5f, r + 0.5f};
      for (int side = 0; side < 4; ++side) {
        cell.neighbours[side] =
            cellAtIndex(c + kNeighbourOffset[side][0], r + kNeighbourOffset[side][1]);
        cell.corners[side] = {c + kCornerOffset[side][0], r + kCornerOffset[side][1], 0};
      }
    }
  }
  return true;
}

bool Map::ownsCell(const Cell* cell) const {
  if (cell == nullptr || cells.empty()) return false;
  // Compared as addresses: the cell may belong to another map's block.
  auto address = reinterpret_cast<std::uintptr_t>(cell);
  auto first = reinterpret_cast<std::uintptr_t>(&cellBlock_[0]);
  return address >= first && address < first + cells.size() * sizeof(Cell);
}

Cell* Map::cellAtIndex(int column, int row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return nullptr;
  return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column)];
}

void Map::mapSpare() {}

Cell* Map::cellAt(float x, float y) const {
  // Each cell is the unit square [c, c + 1) x [r, r + 1). A negative coordinate (also one
  // between -1 and 0, which truncation alone would take to 0) and NaN name no cell; testing the
  // range before converting keeps the conversion defined.
  if (!(x >= 0 && y >= 0)) return nullptr;
  if (!(x < static_cast<float>(columns) && y < static_cast<float>(rows))) return nullptr;
  return cellAtIndex(static_cast<int>(x), static_cast<int>(y));
}

Cell* Map::lineBlocker(Cell* from, Cell* to) const {
  if (from == nullptr || to == nullptr) return nullptr;
  Vec3 p{from->centre.x, from->centre.y, from->height};
  Vec3 d = Vec3{to->centre.x, to->centre.y, to->height} - p;
  Cell* current = from;
  // A straight walk enters every cell at most once; the bound only guards against a walk that
  // float rounding keeps from making progress.
  for (std::size_t visited = 0; visited <= cells.size(); ++visited) {
    int exitSide = -1;
    float t = 0;
    int sides = current->sideCount;
    for (int i = 0; i < sides; ++i) {
      float ti = crossEdge(p, d, current->corners[i], current->corners[(i + 1) % sides]);
      if (ti > 0.01f) {
        exitSide = i;
        t = ti;
        break;
      }
    }
    if (exitSide < 0) return nullptr;
    p = p + t * d;
    if (p.z < current->height) return current;
    Cell* next = current->neighbours[exitSide];
    if (next == to) return to;
    if (next == nullptr) return nullptr;
    current = next;
  }
  return nullptr;
}

HexMap::HexMap(Window* parent) : Map(parent) {}

bool HexMap::layOutHexagons(int32_t newColumns, int32_t newRows) {
  if (!allocateCells(newColumns, newRows)) return false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Cell& cell = *cellAtIndex(c, r);
      cell.centre = {hexCentreX<float>(c), hexCentreY<float>(c, r)};
      for (int side = 0; side < 6; ++side) {
        const HexGridPosition n = hexNeighbour(c, r, side);
        cell.neighbours[side] = cellAtIndex(n.column, n.row);
      }
      setHexCorners(cell, c, r);
    }
  }
  return true;
}

void HexMap::setHexCorners(Cell& cell, int column, int row) const {
  float x = cell.centre.x;
  float y = cell.centre.y;
  float z = cell.height;
  for (int i = 0; i < 6; ++i) cell.corners[i] = {x + kHexCorners[i].x, y + kHexCorners[i].y, z};
  // Clipped to the map rectangle x 0.25 .. 0.75 * columns, y 0.5 .. rows; the middle stays.
  bool odd = (column & 1) != 0;
  if (row == 0 && !odd) cell.corners[0].y = cell.corners[1].y = 0.5f;
  if (row == rows - 1 && odd) cell.corners[3].y = cell.corners[4].y = static_cast<float>(rows);
  if (column == 0) cell.corners[5].x = 0.25f;
  if (column == columns - 1) cell.corners[2].x = 0.75f * static_cast<float>(columns);
}

Cell* HexMap::cellAt(float x, float y) const {
  // Written so that NaN fails the test as well, before any conversion to int.
  if (!(x >= 0.25f && x <= 0.75f * static_cast<float>(columns) && y >= 0.5f &&
        y <= static_cast<float>(rows))) {
    return nullptr;
  }
  const HexGridPosition at = hexGridPositionAt(x, y);
  return cellAtIndex(at.column, at.row);
}
