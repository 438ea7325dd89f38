#pragma once
// The texts the map shows over its picture (the figures' names and state words, a grenade's
// rounds, the length of a way or a ruler, a throw's range) gathered during the map's drawing,
// placed together so that none runs into another or covers a figure (map/label_placement.h), and
// drawn in screen units once the map's own matrices are gone.
//
// MapScreen turns a point of the map into a point of the screen, for the frame being drawn.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "map/camera.h"
#include "map/label_placement.h"

// The map's view of one frame: where a map point shows on the screen.
struct MapScreen {
  // The projection times the view, in OpenGL's column order.
  float viewProjection[16] = {};
  // The viewport in pixels from the window's top-left corner.
  float viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
  // The camera's right axis and its tilt from looking straight down, in degrees.
  Vec3 right{1, 0, 0};
  float tilt = 0;

  // The point in screen units, or none when it lies behind the camera or outside the view.
  std::optional<std::array<float, 2>> project(Vec3 point) const;
  // The view in screen units.
  Box view() const;
  // The screen box around the points that project, or none when none does.
  std::optional<Box> boxAround(const std::vector<Vec3>& points) const;
};

// An RGB colour, each part 0..1.
using LabelColour = std::array<float, 3>;

struct MapLabel {
  // What the label keeps clear of and sits beside: a figure's box, or a small box round a point.
  Box anchor;
  std::vector<std::string> lines;
  // One colour per line; lines beyond it take the last.
  std::vector<LabelColour> colours;
};

class MapLabels {
 public:
  // A label is placed in the order added: add first what matters most.
  void add(MapLabel label);
  // A box that no label may cover, with no text of its own (a figure whose name is not shown).
  void keepClear(const Box& box);
  // Places every label inside `view` and draws it, each line in its colour with a black rim one
  // pixel wide, at text size `size`. Needs screen-unit matrices (the window tree's) and draws
  // nothing when the font is not loaded.
  void draw(const Box& view, float size) const;
  // Where the labels go (no drawing), for tests.
  std::vector<PlacedLabel> place(const Box& view, float size) const;
  const std::vector<MapLabel>& labels() const { return labels_; }

 private:
  std::vector<MapLabel> labels_;
  std::vector<Box> clear_;
};
