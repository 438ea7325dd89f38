#pragma once
// The undo history of painting: one step per brush stroke, the latest first to go back. It keeps
// the last kStrokeHistoryDepth strokes; older ones are forgotten as new ones come. Steps name
// their cells by index, so the history belongs to one map and is emptied when the map changes.

#include <cstddef>
#include <deque>

#include "map/brush.h"

inline constexpr std::size_t kStrokeHistoryDepth = 200;

class StrokeHistory {
 public:
  explicit StrokeHistory(std::size_t depth = kStrokeHistoryDepth) : depth_(depth) {}

  // A finished stroke; one that changed nothing is no step.
  void push(StrokeRecord stroke);
  // Takes back the latest stroke on `map`. False when there is none.
  bool undo(Map& map, const BrushStroke::ChangeHandler& changed);
  bool canUndo() const { return !strokes_.empty(); }
  std::size_t size() const { return strokes_.size(); }
  void clear() { strokes_.clear(); }

 private:
  std::size_t depth_;
  std::deque<StrokeRecord> strokes_;
};
