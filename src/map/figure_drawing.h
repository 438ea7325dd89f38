#pragma once
// The figures on the map: for every character standing on a cell, a flat marker in its faction's
// colour on the cell's top, a small standee of the same colour that stands up facing the camera
// once the view is tilted (so a figure does not vanish when the map is seen from the side; its
// place is map/standee.h's, which the map's picking shares), a ring round its foot in the colour
// of its state, a cross over the killed, the bold outline of the figure whose turn it is, and its
// label: the name and, under it, the state's word (map/figure_marks.h).
//
// The drawing is a function of the cells, the turn and an options struct, so that another view
// of the same map (the players' window) can draw the figures with its own labels.

#include <functional>
#include <string>
#include <vector>

#include "map/label_drawing.h"

class Cell;
class Character;

struct FigureDrawOptions {
  // The first line of a figure's label. Unset: the character's name. An empty answer leaves the
  // figure without a label (its box is still kept clear of the others).
  std::function<std::string(const Character&)> labelText;
  // Whether the state's word is shown under the name.
  bool stateWords = true;
};

// Draws the figures standing on `occupied` (each cell's occupant) in the map's view: the map's
// matrices and viewport are loaded and the depth test is on. `scissor` is the viewport in
// OpenGL's pixels (x, y from the bottom, width, height), which the wide outlines are cut to. The
// labels go to `labels`, the turn's first.
void drawFigures(const std::vector<Cell*>& occupied, const Character* turn, const MapScreen& screen,
                 const int scissor[4], const FigureDrawOptions& options, MapLabels& labels);

// The colour a figure is drawn in: its faction's, black without one, greyed when it is out of
// the fight.
std::array<float, 3> figureColour(const Character& character);
