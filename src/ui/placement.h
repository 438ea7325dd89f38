#pragma once
// Where a dialogue opens so that it is out of the way: it must not cover the things the game
// master needs to see while it is open (the fighters a dice roller is about), and it should open
// where it was asked to when that covers nothing.
//
// Pure geometry in one coordinate system (the dialogue's parent's), so that the rules can be
// checked over a table of positions without a window.

#include <vector>

#include "ui/input_state.h"

struct Box {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  // The area the two boxes share; 0 when they only touch or lie apart.
  float overlap(const Box& other) const;
  // Whether the two share any area (touching edges do not count).
  bool overlaps(const Box& other) const;
  friend bool operator==(const Box&, const Box&) = default;
};

// `at` moved as little as needed for a `width` x `height` box to lie inside `area` (its top-left
// corner when it is larger).
UnitPoint keptInside(UnitPoint at, float width, float height, const Box& area);

// The places to try for a `width` x `height` dialogue asked for at `asked`, best first: there;
// then along the edges of `view` (the middles of its sides and its corners), the farthest from the
// middle of `keepClear` first, so that the dialogue goes to the far side of the view from them;
// then over `panel` (a column beside the view whose controls may be covered for a while).
std::vector<UnitPoint> placesToTry(UnitPoint asked, float width, float height, const Box& view,
                                   const Box& panel, const std::vector<Box>& keepClear);

// The first of `tries`, kept inside `area`, at which a `width` x `height` dialogue covers none of
// `keepClear`; when each of them covers something, the one that covers the least (the earlier of
// equals). `asked` when there is nothing to try.
UnitPoint clearPlace(UnitPoint asked, float width, float height,
                     const std::vector<UnitPoint>& tries, const Box& area,
                     const std::vector<Box>& keepClear);
