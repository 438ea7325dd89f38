/*
 * Turns the fight's flying grenades into marks to draw, passing over those whose grenade or
 * landing spot is unset.
 */
#include "combat/grenade_marks.h"

#include "fight/fight.h"
#include "rules/item.h"

std::vector<LyingGrenade> lyingGrenadesOf(const Fight& fight) {
  std::vector<LyingGrenade> lying;
  for (const GrenadeInFlight& flying : fight.grenades()) {
    if (!flying.grenade || !flying.spot) continue;
    lying.push_back({flying.grenade->name, flying.spot->x, flying.spot->y, flying.grenade->timer});
  }
  return lying;
}
