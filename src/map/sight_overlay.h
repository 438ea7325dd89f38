#pragma once
// What the map shows of sight over its cells: the line of sight from a viewer to a hovered figure,
// coloured by how much of the figure is seen (green all, amber some, red none) with the wall or
// cell in its way outlined, and a shade over the cells a viewer does not see.
//
// The overlay keeps plain geometry (points in map space and the shaded triangles), never links
// to cells, so it stays safe to draw whatever happens to the cells after it was set. Whoever sets
// it (the combat tool) keeps it current; the map draws it over its cells and the path.

#include <cstdint>
#include <vector>

#include "map/camera.h"
#include "map/sight.h"

class Cell;
class FieldOfView;
class Map;

class SightOverlay {
 public:
  // The line from the eye above `viewer` to the middle of a figure on `target`, as `answer` tells
  // (map/sight.h), with the blocker outlined when no point is seen.
  void showLine(const Cell& viewer, const Cell& target, const SightAnswer& answer);
  void hideLine();
  bool lineShown() const { return lineShown_; }
  // How many of the target's points the shown line sees.
  int pointsSeen() const { return pointsSeen_; }

  // Shades every cell of `map` that `seen` (a set of the map's size) does not hold.
  void shadeUnseen(const Map& map, const FieldOfView& seen);
  void clearShade();
  bool shading() const { return shading_; }

  // Draws in the map's space, the map's camera and viewport set up; called by the map's draw.
  void draw() const;

  // The colours of the line, by the points seen: none, some, all.
  static constexpr float kBlocked[3] = {0.9f, 0.1f, 0.1f};
  static constexpr float kPartly[3] = {1.0f, 0.7f, 0.0f};
  static constexpr float kClear[3] = {0.1f, 0.85f, 0.1f};

 private:
  bool lineShown_ = false;
  int pointsSeen_ = 0;
  Vec3 eye_;
  Vec3 target_;
  // The blocker's outline, as a closed loop; empty when nothing is outlined.
  std::vector<Vec3> outline_;
  bool shading_ = false;
  // Triangles over the unseen cells' tops: x, y, z per corner.
  std::vector<float> shade_;
};
