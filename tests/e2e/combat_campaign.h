#pragma once
// What the end-to-end fights share: a small flat map, the screen place of its ground points at the
// start view, a campaign of fighters with no NPCs and no factions, and the gestures every fight
// makes: typing a roll into the dice roller and declaring a number of actions.
//
// The dialogues of the combat tool (which lies 3 units down) sit above the map where it shows no
// cells, only the tool's grey behind it, so their black title bars tell that they are open:
//   dice roller, 30 x 24 at (35, 39.5): title bar 39.5 to 42.5, typed-result field
//   (36, 60.5, 6 x 2), "Done" (44, 60.5);
//   "Number of Actions", 20 x 10 at (40, 46.5): title bar 46.5 to 49.5, number field
//   (41.5, 53, 4 x 2).

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e_helper.h"

namespace e2e_combat {

inline constexpr e2e::Pixel kGrey{178, 178, 178};
inline constexpr e2e::Pixel kWhite{255, 255, 255};

// Probes, in units of the screen: the roller's typed-result field and "Done", and a point of each
// dialogue's title bar that no other dialogue covers.
inline constexpr double kTypedX = 38, kTypedY = 61.5;
inline constexpr double kDoneX = 47, kDoneY = 61.5;
inline constexpr double kRollerTitleX = 62, kRollerTitleY = 41;
inline constexpr double kRequestTitleX = 58, kRequestTitleY = 48;

// Places of the combat tool's controls, in units: "Begin Combat" at (1, 43); the action window's
// "Reload" at (2, 29) and "Other" at (13, 29), each 6 x 3; "Undo" and "Resume Fight" at
// (9, 48.875), 11 x 2. The reaction request is centred: a point of its title bar, "Don't react"
// at (36.5, 52.5), 6 x 5; the attack dialogue's "OK" at (47.5, 62.5), 5 x 3.
inline constexpr double kBeginX = 10.5, kBeginY = 44.5;
inline constexpr double kReloadX = 5, kReloadY = 30.5;
inline constexpr double kOtherX = 16, kOtherY = 30.5;
inline constexpr double kUndoX = 14.5, kUndoY = 49.875;
inline constexpr double kReactionTitleX = 50, kReactionTitleY = 46;
inline constexpr double kDontReactX = 39.5, kDontReactY = 55;
inline constexpr double kOkX = 50, kOkY = 64;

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

// The file of a fighter with nothing but a Perception of `perception` dice (which orders the
// initiative) and Strength 3D.
inline std::string plainFighter(const std::string& perception) {
  return "[Stats]\nPerception|" + perception +
         "|0\nStrength|3|0\n[Health]\n0|0|0\n[Points]\n0|0|0\n"
         "[Penalties]\n[Inventory]\n[endInventory]\n";
}

// A fighter with a whole set of skills (Pistols 3D+2, Dodge 3D+1, Perception 3D) carrying
// `inventory` (item records, "" for none), and the pistol that the armed fighters carry.
inline const char* const kStats =
    "[Stats]\nDexterity|2|1\nRunning|3|0\nDodge|3|1\nPistols|3|2\nThrown Weapons|3|1\n"
    "Perception|3|0\nInvestigation|4|0\nBargain|3|2\nKnowledge|3|2\nLanguages|4|1\n"
    "Strength|2|0\nTechnical|4|0\nFirst Aid|5|1\nComputers|5|0\nDemolitions|4|2\n"
    "Security|4|1\nPresence|2|1\nDeception|3|0\n";
inline const char* const kPistol = "[Ranged Weapon]\nPistol|Pistols|3|0|0|6|6|3|10|30|60|100\n1\n";

inline std::string character(const std::string& inventory) {
  return std::string(kStats) + "[Health]\n0|0|0\n[Points]\n0|0|0\n[Penalties]\n[Inventory]\n" +
         inventory + "[endInventory]\n";
}

// The part of the saved fight after its last snapshot line: the fight as it is now.
inline std::string lastSnapshot(const e2e::Campaign& campaign) {
  const std::string saved = campaign.read("combat.sav").value_or("");
  const size_t at = saved.rfind("\nsnapshot|");
  return at == std::string::npos ? std::string() : saved.substr(at);
}

// Player characters (name and file text, in list order) on `map`, with no NPCs and no factions.
// The wound level `name` has in the text of a saved fight's snapshot (its "state" line right
// after its "character" line, which ends with the digest of its file); -1 when not found.
inline int woundLevelIn(const std::string& snapshot, const std::string& name) {
  const size_t at = snapshot.find("|" + name + "|");
  if (at == std::string::npos) return -1;
  const size_t state = snapshot.find('\n', at) + 1;
  if (snapshot.compare(state, 6, "state|") != 0) return -1;
  return std::atoi(snapshot.c_str() + state + 6);
}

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

// The dark (all channels up to 90) and white (all from 200) pixels of a screen rectangle.
struct Ink {
  int dark = 0;
  int white = 0;
};
inline Ink inkIn(const e2e::Image& image, double x, double y, double width, double height) {
  Ink ink;
  for (int py = e2e::pixelY(y); py < e2e::pixelY(y + height); ++py) {
    for (int px = e2e::pixelX(x); px < e2e::pixelX(x + width); ++px) {
      const e2e::Pixel p = image.at(px, py);
      if (p.r <= 90 && p.g <= 90 && p.b <= 90) ++ink.dark;
      if (p.r >= 200 && p.g >= 200 && p.b >= 200) ++ink.white;
    }
  }
  return ink;
}

inline bool rollerOpen(e2e::Program& program) {
  return program.pixelAt(kRollerTitleX, kRollerTitleY).near(e2e::kBlack);
}
// "Number of Actions", and no roller over it.
inline bool requestOpen(e2e::Program& program) {
  return program.pixelAt(kRequestTitleX, kRequestTitleY).near(e2e::kBlack) && !rollerOpen(program);
}

// Types `total` into the open dice roller and presses "Done".
inline void typeRoll(e2e::Program& program, const std::string& total) {
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(kTypedX - 1.5, kTypedY) == kWhite; }))
      << "a dice roller with its typed-result field, for " << total;
  program.click(kTypedX, kTypedY);
  program.typeText(total + "\n");
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(kTypedX - 1.5, kTypedY) == kGrey; }))
      << "rolled: the typed-result field is hidden";
  program.click(kDoneX, kDoneY);
}

// Answers "Number of Actions" with `actions` once it is open, and waits for it to close.
inline void declare(e2e::Program& program, const std::string& actions) {
  ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); })) << "\"Number of Actions\"";
  program.typeText(actions + "\n");
  ASSERT_TRUE(program.waitUntil([&] { return !requestOpen(program); }));
}

}  // namespace e2e_combat
