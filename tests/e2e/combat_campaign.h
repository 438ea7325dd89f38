#pragma once
// What the end-to-end fights share: a small flat map, the screen place of its ground points at the
// start view, a campaign of fighters with no NPCs and no factions, the combat tool's dialogues
// found on screen, and the gestures every fight makes: typing a roll into the dice roller and
// declaring a number of actions.
//
// A fight's dialogues open where they cover neither the current combatant nor the fighters they
// are about, so a fight finds each one on screen (e2e::findDialogue) and probes and clicks at
// offsets from its top-left corner. Where they open when nobody stands under them, in screen
// units (the combat tool lies 3 units down): the dice roller 30 x 24 at (35, 39.5); the action
// dialogues 30 x 30 at (35, 36.5); "Reaction Request" 29 x 14 at (35.5, 44.5); "Number of
// Actions" 20 x 10 at (40, 46.5); "Set Timer" 10 x 10 at (45, 46.5); "No Line of Sight" 30 x 12
// at (35, 45.5); message boxes 35 x 15 at (35, 39.5).

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e_helper.h"

namespace e2e_combat {

inline constexpr e2e::Pixel kGrey{178, 178, 178};
inline constexpr e2e::Pixel kWhite{255, 255, 255};

// Places of the combat tool's controls, in units: "Begin Combat" at (1, 43); the action window's
// "Reload" at (2, 29) and "Other" at (13, 29), each 6 x 3; "Undo" and "Resume Fight" at
// (9, 48.875), 11 x 2.
inline constexpr double kBeginX = 10.5, kBeginY = 44.5;
inline constexpr double kReloadX = 5, kReloadY = 30.5;
inline constexpr double kOtherX = 16, kOtherY = 30.5;
inline constexpr double kUndoX = 14.5, kUndoY = 49.875;

// A kind of dialogue of the combat tool: its size, where it opens when no fighter lies under that
// place, and what tells it from the other kinds of its width (none when no other has it).
struct DialogueKind {
  double width;
  double height;
  e2e::UnitPlace usual;
  e2e::DialogueFeature feature;
};

// White ink in the title bar from 9.5 to 12.5 units in: "Dice Roller" ends before it, the second
// word of "Resolving Attack" (Movement, Throw, Blast) and of "No Line of Sight" lies there.
inline bool longTitle(const e2e::Image& image, e2e::UnitPlace at) {
  return e2e::anyNear(image, at.x + 9.5, at.y + 0.5, 3, 2, kWhite, 60);
}

inline const DialogueKind kRoller{
    30, 24, {35, 39.5}, [](const e2e::Image& image, e2e::UnitPlace at) {
      return !longTitle(image, at);
    }};
inline const DialogueKind kActionDialogue{30, 30, {35, 36.5}, longTitle};
inline const DialogueKind kSightQuestion{30, 12, {35, 45.5}, longTitle};
inline const DialogueKind kReactionRequest{29, 14, {35.5, 44.5}, nullptr};
inline const DialogueKind kNumberRequest{20, 10, {40, 46.5}, nullptr};
inline const DialogueKind kTimer{10, 10, {45, 46.5}, nullptr};
// Its height grows with a long message.
inline const DialogueKind kMessageBox{35, 15, {35, 39.5}, nullptr};

// Offsets from a dialogue's corner, in units.
// The dice roller: its typed-result field (1, 21, 6 x 2), probed near its left end and clicked
// inside; its main button ("Roll", then "Done") at (9, 21), 6 x 2; its result field at (7.5, 13),
// 4 x 2; the typed entry's reason on the line at (1, 19).
inline constexpr e2e::UnitPlace kTypedProbe{1.5, 22}, kTypedField{3, 22}, kMainButton{12, 22},
    kResultField{9.5, 14}, kTypedReason{1, 19};
// "Reaction Request": its buttons, 6 x 5, at y 8: "Don't react" at x 1, "Extra action" at 15,
// "Fully react" at 22.
inline constexpr e2e::UnitPlace kDontReact{4, 10.5}, kExtraAction{18, 10.5}, kFullyReact{25, 10.5};
// An action dialogue's "OK", 5 x 3 at (12.5, 26).
inline constexpr e2e::UnitPlace kOk{15, 27.5};
// "Set Timer": "Impact" at (1, 4), 6 x 2.5; the fuse's number field at (1, 7.25), 2.5 x 2.
inline constexpr e2e::UnitPlace kImpact{4, 5.25}, kFuseField{2.25, 8.25};
// "No Line of Sight": "Attack" at (3, 7.5) and "Cancel" at (17, 7.5), each 10 x 3.
inline constexpr e2e::UnitPlace kCancel{22, 9};
// A message box's "OK" at (13, 11), 7 x 3, lower by what the box grew.
inline constexpr e2e::UnitPlace kMessageOk{16.5, 12.5};

// A place given as an offset from a dialogue's corner.
inline e2e::UnitPlace operator+(e2e::UnitPlace at, e2e::UnitPlace offset) {
  return {at.x + offset.x, at.y + offset.y};
}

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

// Where a dialogue of `kind` shows whole, or none.
inline std::optional<e2e::UnitPlace> find(const e2e::Image& image, const DialogueKind& kind) {
  return e2e::findDialogue(image, kind.width, kind.usual, kind.feature);
}
inline std::optional<e2e::UnitPlace> find(e2e::Program& program, const DialogueKind& kind) {
  return find(program.capture(), kind);
}
inline bool isOpen(e2e::Program& program, const DialogueKind& kind) {
  return find(program, kind).has_value();
}
// Waits until a dialogue of `kind` shows (and has `also`, when given); its corner, or none when
// it did not show in time.
inline std::optional<e2e::UnitPlace> waitOpen(e2e::Program& program, const DialogueKind& kind,
                                              const e2e::DialogueFeature& also = nullptr) {
  std::optional<e2e::UnitPlace> at;
  program.waitUntil([&] {
    const e2e::Image image = program.capture();
    at = find(image, kind);
    if (at && also && !also(image, *at)) at.reset();
    return at.has_value();
  });
  return at;
}

inline void click(e2e::Program& program, e2e::UnitPlace at) {
  program.click(at.x, at.y);
}
inline e2e::Pixel pixelAt(e2e::Program& program, e2e::UnitPlace at) {
  return program.pixelAt(at.x, at.y);
}

inline bool rollerOpen(e2e::Program& program) {
  return isOpen(program, kRoller);
}
// "Number of Actions", and no roller over it.
inline bool requestOpen(e2e::Program& program) {
  const e2e::Image image = program.capture();
  return find(image, kNumberRequest) && !find(image, kRoller);
}

// A roller ready for a typed entry: its typed-result field shows.
inline bool typedFieldShown(const e2e::Image& image, e2e::UnitPlace at) {
  return image.at(e2e::pixelX(at.x + kTypedProbe.x), e2e::pixelY(at.y + kTypedProbe.y)) == kWhite;
}

// Waits for a roller ready for a typed entry, types `total` into it and waits until it has
// rolled (the field hidden); its corner, for its "Done".
inline std::optional<e2e::UnitPlace> typeIntoRoller(e2e::Program& program,
                                                    const std::string& total) {
  const auto at = waitOpen(program, kRoller, typedFieldShown);
  EXPECT_TRUE(at) << "a dice roller with its typed-result field, for " << total;
  if (!at) return at;
  click(program, *at + kTypedField);
  program.typeText(total + "\n");
  const bool rolled =
      program.waitUntil([&] { return pixelAt(program, *at + kTypedProbe) == kGrey; });
  EXPECT_TRUE(rolled) << "rolled: the typed-result field is hidden";
  if (!rolled) return std::nullopt;
  return at;
}

// Types `total` into the open dice roller and presses "Done".
inline void typeRoll(e2e::Program& program, const std::string& total) {
  const auto at = typeIntoRoller(program, total);
  ASSERT_TRUE(at);
  click(program, *at + kMainButton);
}

// Answers "Number of Actions" with `actions` once it is open, and waits for it to close.
inline void declare(e2e::Program& program, const std::string& actions) {
  ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); })) << "\"Number of Actions\"";
  program.settle();
  program.typeText(actions + "\n");
  ASSERT_TRUE(program.waitUntil([&] { return !requestOpen(program); }));
}

// Waits for the reaction request and presses `button` in it.
inline void react(e2e::Program& program, e2e::UnitPlace button) {
  const auto at = waitOpen(program, kReactionRequest);
  ASSERT_TRUE(at) << "\"Reaction Request\"";
  program.settle();
  click(program, *at + button);
}

// Waits until no roller is open and presses the action dialogue's "OK".
inline void ok(e2e::Program& program) {
  ASSERT_TRUE(program.waitUntil([&] { return !rollerOpen(program); }));
  const auto at = waitOpen(program, kActionDialogue);
  ASSERT_TRUE(at) << "an action dialogue";
  program.settle();
  click(program, *at + kOk);
}

}  // namespace e2e_combat
