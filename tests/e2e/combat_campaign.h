#pragma once
// What the end-to-end fights share: a small flat map, the screen place of its ground points at the
// start view, and a campaign of fighters with no NPCs and no factions.

#include <string>
#include <utility>
#include <vector>

#include "e2e_helper.h"

namespace e2e_combat {

// The screen unit showing the ground point (x, y) of the map at the start view: ground point
// (0, 0) lies at the middle of the map's viewport, one map unit is 50 pixels.
inline double unitX(double x) {
  return (619 + 50 * x) / e2e::kPixelsPerUnitX;
}
inline double unitY(double y) {
  return (395.5 + 50 * y) / e2e::kPixelsPerUnitY;
}

// The screen units showing the middle of cell (c, r) of a hexagonal map (odd columns half a row
// lower).
inline double cellX(int c) {
  return unitX(0.75 * c + 0.5);
}
inline double cellY(int c, int r) {
  return unitY(r + 0.5 + ((c & 1) != 0 ? 0.5 : 0.0));
}

// An 8 x 5 map of flat cells with no walls, every cell of the given movement difficulty.
inline std::string flatMap(int difficulty = 0) {
  std::string text = "6|8|5|0|0|back.dds\n";
  for (int i = 0; i < 8 * 5; ++i) {
    text += "0|0|0|0|" + std::to_string(difficulty) + "|1|1|1|1|1|1|0\n";
  }
  return text;
}

// Player characters (name and file text, in list order) on `map`, with no NPCs and no factions.
inline void writeFighters(e2e::Campaign& campaign,
                          const std::vector<std::pair<std::string, std::string>>& fighters,
                          const std::string& map) {
  std::string index;
  for (const auto& [name, text] : fighters) {
    index += name + "\n";
    campaign.write(name + ".chr", text);
  }
  campaign.write("characters.idx", index);
  campaign.write("npcs.idx", "");
  campaign.write("factions.dat", "");
  campaign.write("korvan.map6", map);
}

}  // namespace e2e_combat
