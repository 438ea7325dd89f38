#pragma once
// A place on the map as the fight keeps it and its log writes it: the middle of a cell, in map
// units. Its own header, so that the log can name places without the whole fight.

struct FightSpot {
  float x = 0;
  float y = 0;
  friend bool operator==(const FightSpot&, const FightSpot&) = default;
};
