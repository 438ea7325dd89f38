#pragma once
// Who can see whom across the hexagonal map: the line of sight between two cells over the cells'
// heights and the walls on their sides. Plain functions over the grid; nothing here draws.
//
// The rule. The eye stands `eyeHeight` above the viewer's cell (kStandingEyeHeight for a standing
// figure). The target has three points above its cell: feet, middle and head (kSightPointHeights).
// A point is seen when the straight line from the eye to it
//   - crosses no side with a wall on it (a wall on either of the two cells that share the side),
//   - and runs strictly above the ground of every cell it passes over, the viewer's and the
//     target's own included: a cliff edge hides what lies close below it, and a figure standing
//     back from the edge of a roof is hidden from someone below.
// Cell tops are flat, so the line can only touch the ground where it crosses a side; it is tested
// there against the higher of the two cells.
//
// Corners. A line that runs exactly through a hex corner (or along a side) is looked at as if it
// were moved a hair to the one side and a hair to the other; it is blocked only when both ways are
// blocked. All ground-plane geometry is done in exact integers (four times the map coordinates
// puts every centre and corner on whole numbers), so which cells and sides a line crosses never
// depends on rounding.
//
// Symmetry. For two standing figures A sees B exactly when B sees A, by construction:
//   - the eye and the head are at the same height above their cells, so the line from A's eye to
//     B's head is the line from B's eye to A's head;
//   - the cells and sides a line crosses come from exact integer geometry, and moving it a hair
//     "to the left" seen from A is "to the right" seen from B, so both directions try the same two
//     lines;
//   - the height of the line where it crosses a side is computed from the two ends by a formula
//     that is the same with the ends swapped (a weighted sum whose two terms merely trade places),
//     so even its rounding is the same;
//   - the feet and the middle lie below the head, and a lower line is lower everywhere along the
//     way (rounding keeps that order), so a target with any point seen has its head seen: "seen"
//     is "the eye-to-head line is clear", the same line both ways.
// How many points are seen is not symmetric (from a hill you see the feet of someone who sees
// only your head), nor is the blocker named, which is the first one counted from the viewer.
//
// Characters do not hide each other: sight depends on the terrain only.

#include <cstdint>

class Cell;
class HexMap;

// The eye of a standing figure above its cell, in metres.
inline constexpr float kStandingEyeHeight = 1.6f;
// The target's feet, middle and head above its cell, in metres, lowest first.
inline constexpr int kSightPointCount = 3;
inline constexpr float kSightPointHeights[kSightPointCount] = {0.2f, 0.9f, 1.6f};

// What keeps the highest of the target's points from being seen.
struct SightBlocker {
  enum class Kind : uint8_t {
    None,    // nothing: at least one point is seen
    Wall,    // the wall on side `side` of `cell`
    Ground,  // the ground of `cell` rises to or above the line
    Edge     // every way the line can be taken leaves the map (not met between two cells of one
             // map, whose rectangle holds every straight line between its cells' middles)
  };
  Kind kind = Kind::None;
  const Cell* cell = nullptr;
  int side = -1;

  friend bool operator==(const SightBlocker&, const SightBlocker&) = default;
};

struct SightAnswer {
  // How many of the target's points (feet, middle, head) are seen: 0 to 3. The seen ones are
  // always the highest ones.
  int pointsSeen = 0;
  // Set when no point is seen.
  SightBlocker blocker;

  bool seen() const { return pointsSeen > 0; }
};

// The line of sight from the eye above `viewer` to the points of a figure on `target`, both cells
// of `map`. A viewer always sees all three points on its own cell. Cells of another map (or none)
// give no sight with an Edge blocker.
SightAnswer lineOfSight(const HexMap& map, const Cell* viewer, const Cell* target,
                        float eyeHeight = kStandingEyeHeight);

// Whether a figure standing on `viewer` sees any point of one standing on `target`; the same
// answer as lineOfSight(...).seen(), and the same both ways.
bool standingSight(const HexMap& map, const Cell* viewer, const Cell* target);

// Whether a wall stands in the way of every line from the middle of `from` to the middle of
// `to`, heights aside: walls stand as high as anything, so the points above a cell do not
// matter, and a line through a corner is walled only when both ways of taking it are. False for
// one cell, or for cells of another map.
bool wallsBetween(const HexMap& map, const Cell* from, const Cell* to);
