#pragma once
// The grenades of a fight that lie counting down, as the map draws them (map/throw_preview.h).

#include <vector>

#include "map/throw_preview.h"

class Fight;

// Every grenade in flight that lies on the map, in throw order, with its timer; those that fell
// off the map are left out.
std::vector<LyingGrenade> lyingGrenadesOf(const Fight& fight);
