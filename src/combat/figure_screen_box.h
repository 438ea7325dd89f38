#pragma once
// Where a figure shows on the screen, so that a dialogue about it can open elsewhere.

#include <optional>

#include "ui/placement.h"

class Cell;
class Map;

// The box around the figure standing on `cell` (its marker in the middle of the cell and an
// upright figure above it) as the map's camera shows it in its viewport, in screen units less
// `origin` (the absolute position of the window the box is wanted in). None when the map has no
// viewport yet or no part of the figure is in view.
std::optional<Box> figureScreenBox(const Map& map, const Cell& cell, UnitPoint origin);
