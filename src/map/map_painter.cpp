#include "map/map_painter.h"

#include "map/cell.h"
#include "map/map.h"
#include "ui/input_state.h"

void MapPainter::attach(Map& map) {
  if (map_ != &map) {
    finish();
    history_.clear();
  }
  map_ = &map;
}

void MapPainter::detach() {
  finish();
  map_ = nullptr;
  hovered_ = {};
}

void MapPainter::forget(const Map& map) {
  if (map_ != &map) return;
  // The stroke's record names cells of the map that goes; nothing of it can be kept.
  stroke_.reset();
  history_.clear();
  map_ = nullptr;
  hovered_ = {};
}

bool MapPainter::takesRightButton() const {
  return settings.tool == BrushTool::Wall || settings.tool == BrushTool::Room;
}

MapPainter::Side MapPainter::highlightedSide() const {
  if (!painting() || settings.tool != BrushTool::Wall) return {};
  return hovered_;
}

void MapPainter::changed(Map& map, Cell& cell) {
  // Only the changed cells are drawn anew.
  map.cellChanged(cell);
  if (cellChanged) cellChanged(cell);
}

void MapPainter::begin(Map& map, bool removing) {
  finish();
  strokeRemoves_ = removing;
  stroke_.emplace(map, settings, removing, [this, &map](Cell& cell) { changed(map, cell); });
}

void MapPainter::paint(Cell* cell, Vec3 hit) {
  if (stroke_) stroke_->paintAt(cell, hit.x, hit.y);
}

void MapPainter::finish() {
  if (!stroke_) return;
  StrokeRecord record = stroke_->finish();
  stroke_.reset();
  const bool changed = !record.empty();
  history_.push(std::move(record));
  if (changed && mapChanged) mapChanged();
}

bool MapPainter::pointerMoved(Map& map, Cell* cell, Vec3 hit, bool leftDown, bool rightDown) {
  if (!painting() || &map != map_) {
    finish();
    return false;
  }
  hovered_ = cell != nullptr ? Side{cell, nearestSide(*cell, hit.x, hit.y)} : Side{};
  const bool rightBrush = rightDown && takesRightButton();
  if (!leftDown && !rightBrush) {
    // The button went up somewhere the map did not see (off the map): the stroke is over.
    finish();
    return false;
  }
  const bool removing = !leftDown;
  if (!stroke_ || strokeRemoves_ != removing) {
    begin(map, removing);
    // The stroke begins where the button went down, which the first motion has already left.
    Vec3 pressHit;
    Cell* pressCell = map.pickCell(static_cast<float>(inputState.pressX),
                                   static_cast<float>(inputState.pressY), pressHit);
    paint(pressCell, pressHit);
  }
  paint(cell, hit);
  return true;
}

bool MapPainter::leftClicked(Map& map, Cell* cell, Vec3 hit) {
  if (!painting() || &map != map_) return false;
  if (!stroke_ || strokeRemoves_) begin(map, false);
  paint(cell, hit);
  finish();
  return true;
}

bool MapPainter::rightClicked(Map& map, Cell* cell, Vec3 hit) {
  if (!painting() || &map != map_ || !takesRightButton()) return false;
  if (!stroke_ || !strokeRemoves_) begin(map, true);
  paint(cell, hit);
  finish();
  return true;
}

bool MapPainter::undo() {
  finish();
  if (!painting()) return false;
  Map& map = *map_;
  if (!history_.undo(map, [this, &map](Cell& cell) { changed(map, cell); })) return false;
  if (mapChanged) mapChanged();
  return true;
}
