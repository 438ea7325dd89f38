#pragma once
// The fog of war drawn over a map's cells (map/party_sight.h), in map space, from the map's
// drawing (Map::overGround, MapDrawOptions::overGround): each cell never seen and each cell seen
// before but not now is covered again, top and sides, in black at its shade.
//
// On the players' screen a cell never seen is covered whole, a little above its top, so that
// nothing drawn on it (its walls, the grid) shows; on the game master's map both shades are light
// tints over the cells as they are.

class Map;
class PartySight;

struct FogShades {
  // The opacity of the black over a cell never seen, and over one seen before.
  float unseen = 0;
  float remembered = 0;
  // Whether a cell never seen is covered above everything drawn on it.
  bool coverUnseen = false;
  // Whether the walls of the cells seen (now or before) are drawn, in red at their tops: a view
  // that must not show the walls in the dark draws its walls here rather than with the map's
  // "Walls" switch, whose lines the cover of a lower neighbour would not hide.
  bool wallsOfSeenCells = false;
};

void drawFog(const Map& map, const PartySight& sight, const FogShades& shades);

// The cover of the cells never seen alone, opaque black a little above their tops, with the depth
// test on. Drawn before the map, it also spares the drawing of everything it hides: the faces
// below it fail the depth test before they are shaded.
void drawFogCover(const Map& map, const PartySight& sight);
