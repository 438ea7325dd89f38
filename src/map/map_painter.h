#pragma once
// Painting on the map with the mouse: while painting is on, the left button is the brush of
// map/brush.h over the cells under the pointer, and for the wall and room tools the right button
// is the brush that takes walls down (for the other tools it still drags the view and opens the
// editors). One stroke runs from the first motion with a button held (or a plain click) to the
// button's release and is one step of the painter's undo history.
//
// The map tells the painter of pointer motion, clicks and keys (map_interaction.cpp) when one is
// attached to it; the painter changes cells only through its strokes, and reports every changed
// cell to `cellChanged` and every finished change of the map to `mapChanged`.
//
// Ownership: the painter belongs to whoever offers painting (the combat tool's map toolbar); it
// points at the map it paints, which it does not own, and is detached before that map goes.

#include <functional>
#include <optional>

#include "map/brush.h"
#include "map/camera.h"
#include "map/stroke_history.h"

class Cell;
class Map;

class MapPainter {
 public:
  // Painting on `map`; the undo history stays while it is the same map, and starts afresh on
  // another one.
  void attach(Map& map);
  // Painting off: a stroke still running is finished first.
  void detach();
  // The map is going (or being replaced): forgets it and its history.
  void forget(const Map& map);
  Map* map() const { return map_; }
  bool painting() const { return map_ != nullptr && (!allowed || allowed()); }

  // From the map's pointer handling; each answers whether the painter took the event (the map
  // then does nothing else with it). `hit` is the point under the pointer on `cell`.
  bool pointerMoved(Map& map, Cell* cell, Vec3 hit, bool leftDown, bool rightDown);
  bool leftClicked(Map& map, Cell* cell, Vec3 hit);
  bool rightClicked(Map& map, Cell* cell, Vec3 hit);

  // Takes back the latest stroke (a stroke still running is finished first). False when there
  // is none, or while the painter does not paint.
  bool undo();
  bool canUndo() const { return history_.canUndo(); }

  // Whether the right button is a brush with the tool chosen now.
  bool takesRightButton() const;

  // The side a wall tool would paint now, for the drawing to highlight; cell none for none.
  struct Side {
    const Cell* cell = nullptr;
    int side = 0;
  };
  Side highlightedSide() const;

  BrushSettings settings;
  // Whether painting may happen now (for example: not during a fight). Unset: always.
  std::function<bool()> allowed;
  // Told of every cell a stroke or an undo changes, as it changes.
  BrushStroke::ChangeHandler cellChanged;
  // Told when a stroke that changed something has finished, and after an undo.
  std::function<void()> mapChanged;

 private:
  void begin(Map& map, bool removing);
  void changed(Map& map, Cell& cell);
  void paint(Cell* cell, Vec3 hit);
  void finish();

  Map* map_ = nullptr;
  StrokeHistory history_;
  std::optional<BrushStroke> stroke_;
  bool strokeRemoves_ = false;
  Side hovered_;
};
