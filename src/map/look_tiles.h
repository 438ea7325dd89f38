#pragma once
// The dark cells of another view's picture (MapDrawOptions::cellLook) that may be left out of it:
// black on the window's black, a dark cell changes a pixel only where it lies, on the screen,
// before something lit (a cell clear or dimmed, a figure on one, what overGround draws). The
// test is made on a coarse grid of tiles over the view, so it keeps every dark cell that may.
//
// The looks are listed per block as the map's drawing keeps them (map_draw.cpp): a CellLook's
// value, or one of the codes below for a dark cell.

#include <cstddef>
#include <cstdint>
#include <vector>

class Map;
struct MapDrawOptions;

// A dark cell whose neighbours are all dark: drawn without its outline, which, black on black,
// would show nowhere but along the rim of a dark prism standing before other cells.
inline constexpr uint8_t kDarkAmidDark = 3;
// A dark cell left out (omitHiddenDark).
inline constexpr uint8_t kDarkOmitted = 4;

// Marks as kDarkOmitted in `looks` (one list per block of `visible`, in cell order) the dark cells
// whose picture, with the projection and view `viewProjection` (column order), touches no tile that
// anything lit may touch. Everything drawn with the depth test stands on a cell shown (the
// figures, the walls) or lies in options.overGroundBoxes.
void omitHiddenDark(const Map& map, const std::vector<std::size_t>& visible,
                    std::vector<std::vector<uint8_t>>& looks, const float viewProjection[16],
                    const MapDrawOptions& options);
