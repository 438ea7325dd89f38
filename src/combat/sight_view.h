#pragma once
// Sight in the fight, as the combat tool shows it.
//
// While the current combatant has the turn (and no dialogue of the fight is open), pointing at a
// cell where another figure stands draws the line of sight to it on the map (map/sight_overlay.h)
// and the panel says how it goes: "Line of sight: clear", "partly hidden (1 of 3)", "blocked by a
// wall" or "blocked by the ground". The "Sight" switch of the map toolbar shades the cells the
// current combatant does not see, for as long as anyone has the turn.
//
// Everything is worked out from the map when it is drawn: one line of sight costs well under a
// microsecond, so the hover is as quick as the path preview; the shade is made again only when the
// combatant stands elsewhere or the heights or walls changed (a copy of the terrain compared at
// every frame while the switch is on).
//
// The switch and the panel line are windows of the combat tool, which owns them.

#include <cstdint>
#include <string>

#include "map/sight_terrain.h"

class Combat;
class FittedLabel;
class Map;
class Switch;
struct SightAnswer;

// The panel line for an answer of the line of sight.
std::string sightLineText(const SightAnswer& answer);

class SightView {
 public:
  // Adds the "Sight" switch and the panel line to the combat tool.
  explicit SightView(Combat& combat);

  // Brings the map's line of sight and shade and the panel line up to date; called at every draw
  // of the combat tool.
  void refresh();

  Switch* sightSwitch = nullptr;
  FittedLabel* lineLabel = nullptr;

 private:
  void refreshLine(Map& map);
  void refreshShade(Map& map);

  Combat& combat_;
  // The terrain the shade was made on, and for whom: the map, its layout and the viewer's cell.
  SightTerrain terrain_;
  const Map* shadedMap_ = nullptr;
  uint64_t shadedRevision_ = 0;
  int32_t shadedFrom_ = -1;
};
