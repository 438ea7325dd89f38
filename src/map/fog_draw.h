#pragma once
// The fog of war drawn over a map's cells (map/party_sight.h), in map space, from the map's
// drawing (Map::overGround, MapDrawOptions::overGround): each cell never seen and each cell seen
// before but not now is covered again, top and sides, in black at its shade. The game master's
// map shows both shades as light tints over the cells as they are.
//
// The players' screen draws its fog with the map's own faces instead (MapDrawOptions::cellLook:
// cells never seen black, cells seen before dimmed), and only the walls here.

class Map;
class PartySight;

struct FogShades {
  // The opacity of the black over a cell never seen, and over one seen before.
  float unseen = 0;
  float remembered = 0;
  // Whether the walls of the cells seen (now or before) are drawn, in red at their tops: a view
  // that must not show the walls in the dark draws its walls here rather than with the map's
  // "Walls" switch, whose lines lie over the dark cells too.
  bool wallsOfSeenCells = false;
};

void drawFog(const Map& map, const PartySight& sight, const FogShades& shades);
