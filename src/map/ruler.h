#pragma once
// Distances on the map: the ruler that a drag with Shift held lays between two cells, and the
// length of the way shown under the pointer with the speed it needs.

#include <string>

#include "map/camera.h"

class Cell;
class MapLabels;
struct MapScreen;

struct Ruler {
  // Shown from the moment the drag reaches a second cell until the button and Shift are both up.
  bool shown = false;
  // The middles of the two cells at their heights.
  Vec3 from;
  Vec3 to;
  // The distance between the two cells, as every distance of the fight is measured.
  float length = 0;

  // The ruler from `start` to `end`: shown once they differ.
  void measure(const Cell& start, const Cell& end);
  void clear() { shown = false; }
};

// Whether either Shift key is held.
bool shiftHeld();

// "%.1fm".
std::string rulerText(float length);
// "%.1fm, %s speed" with the speed's name ("6.5m, normal speed"); only the length for a speed
// outside the table.
std::string wayText(float length, int speed);

// Draws the ruler's line over everything and adds its label at its far end.
void drawRuler(const Ruler& ruler, const MapScreen& screen, MapLabels& labels);
// Adds the way's label at the cell it leads to.
void addWayLabel(const Cell& end, const std::string& text, const MapScreen& screen,
                 MapLabels& labels);
