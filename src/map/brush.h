#pragma once
// The brushes that paint a map: heights, terrain and walls, over the cells under the pointer.
//
// A stroke runs from the press of a button to its release. Each cell is painted at most once per
// stroke, however often the pointer passes over it, so a drag that wobbles over a cell raises it
// one step and not ten, and smoothing reads the heights as they stood when the stroke began. The
// stroke keeps every painted cell's values from before its first touch; that record is one step of
// the undo history (map/stroke_history.h).
//
// The area painted at a point is the disc of cells within `radius` steps of the cell under the
// pointer, or, with the fill area, the connected cells that carry the same value as that cell (the
// value the tool changes), reached without crossing a wall.
//
// Walls stand on both cells that share a side: a wall on side i of a cell is also one on side
// i + 3 of the neighbour across it, or the path search would cross it from one side only.
//
// Every change of a cell is told to `changed`, so that the drawing redraws that cell alone.

#include <cstdint>
#include <functional>
#include <vector>

#include "map/terrain_palette.h"
#include "rules/dice_code.h"

class Cell;
class Map;

enum class BrushTool {
  Raise,      // height + step
  Lower,      // height - step, not below the ground
  SetHeight,  // height = the value set
  Smooth,     // halfway toward the mean of the neighbours' heights
  Flatten,    // the height of the cell where the stroke began
  Preset,     // all five terrain values of a palette preset
  Value,      // one terrain value on its own
  Wall,       // the side nearest the pointer; the right button removes
  Room,       // walls around the outline of the painted area; the right button clears its walls
};

enum class TerrainField { Light, Cover, Protection, Hardness, Difficulty };

enum class BrushArea { Disc, Fill };

inline constexpr int kMaxBrushRadius = 5;
// Heights the brushes leave: a prism stands on the ground, and the camera never climbs past 1000.
inline constexpr float kMinPaintedHeight = 0;
inline constexpr float kMaxPaintedHeight = 999;

struct BrushSettings {
  BrushTool tool = BrushTool::Raise;
  BrushArea area = BrushArea::Disc;
  int radius = 0;
  float step = 0.5f;
  float height = 0;
  TerrainPreset preset;
  TerrainField field = TerrainField::Difficulty;
  int32_t value = 0;
};

// What a brush may change on a cell, to compare and to put back.
struct CellValues {
  DiceCode light;
  DiceCode cover;
  DiceCode protection;
  DiceCode hardness;
  int32_t difficulty = 0;
  bool walls[6] = {};
  float height = 0;

  static CellValues of(const Cell& cell);
  void applyTo(Cell& cell) const;
  friend bool operator==(const CellValues&, const CellValues&) = default;
};

// One stroke's changes: each changed cell (by its index in the map) with its values before.
struct StrokeRecord {
  struct Change {
    int32_t index;
    CellValues before;
  };
  std::vector<Change> changes;
  bool empty() const { return changes.empty(); }
};

// The value of a cell a terrain field names (dice only for the four codes).
int32_t terrainValue(const Cell& cell, TerrainField field);

// The side of `cell` nearest the ground point (x, y).
int nearestSide(const Cell& cell, float x, float y);

// The cells within `radius` steps of (column, row) on a hexagonal map, in cell order.
std::vector<Cell*> hexDisc(const Map& map, int column, int row, int radius);

class BrushStroke {
 public:
  using ChangeHandler = std::function<void(Cell&)>;

  // A stroke of `settings` on `map` (a hexagonal map: the disc and the sides follow its grid).
  // `removing` is the right button: walls come down instead of going up.
  BrushStroke(Map& map, const BrushSettings& settings, bool removing, ChangeHandler changed);

  // Paints the area at `cell` (the cell under the pointer, none off the map), the pointer on the
  // ground at (x, y).
  void paintAt(Cell* cell, float x, float y);
  // Ends the stroke (the room tool walls the outline of what was painted) and hands over its
  // record, empty when nothing changed. Nothing is painted after it.
  StrokeRecord finish();

  // The cells the stroke has painted so far, in the order it reached them.
  const std::vector<Cell*>& painted() const { return paintedCells_; }

 private:
  // The cells of the area at `cell`.
  std::vector<Cell*> areaAt(Cell& cell) const;
  // Whether `a` and `b` carry the same value for the stroke's tool (for the fill).
  bool sameValue(const Cell& a, const Cell& b) const;
  // Keeps `before`, the values of `cell` before its first change in this stroke.
  void remember(const Cell& cell, const CellValues& before);
  bool isPainted(const Cell& cell) const;
  void paintCell(Cell& cell);
  void setWall(Cell& cell, int side, bool standing);
  // The height of `cell` when the stroke began.
  float heightBefore(const Cell& cell) const;
  int32_t indexOf(const Cell& cell) const;

  Map& map_;
  BrushSettings settings_;
  bool removing_;
  ChangeHandler changed_;
  StrokeRecord record_;
  // Per cell index: 1 once the stroke has painted the cell's area.
  std::vector<uint8_t> painted_;
  // Per cell index: where the record keeps the cell's values from before the stroke, or -1.
  std::vector<int32_t> recordSlot_;
  std::vector<Cell*> paintedCells_;
  float flattenHeight_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

// Puts back the values a stroke recorded, last change first, telling `changed` of each cell.
void undoStroke(Map& map, const StrokeRecord& record, const BrushStroke::ChangeHandler& changed);
