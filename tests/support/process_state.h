#pragma once
// Puts every process-wide record back the way a fresh process has it, so that no test sees what
// an earlier one left: the rosters and catalogues (and the campaign they came from), the
// round-update registry, the shared random source, a planted save fault, the input state, the
// dice roller's watcher, the map's display switches and its texture cache.
//
// A test binary sees only the layers it links (tests/CMakeLists.txt), so the reset covers the
// layers whose headers the including binary can see; each part compiles away where its layer is
// not linked. Call it when a fixture starts and again when it ends, after its windows are gone.

#if __has_include("rules/character.h")
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/skill.h"
#include "rules/updatable.h"
#endif
#if __has_include("records/campaign.h")
#include <optional>

#include "records/atomic_file.h"
#include "records/campaign.h"
#endif
#if __has_include("ui/input_state.h")
#include "ui/input_state.h"
#endif
#if __has_include("roller/roll.h")
#include "roller/roll.h"
#endif
#if __has_include("map/display_switches.h")
#include "map/display_switches.h"
#include "map/texture_cache.h"
#endif

namespace test_support {

inline void resetProcessState() {
#if __has_include("ui/input_state.h")
  // First: the balloon and a drag may show records that are about to go.
  inputState.reset();
#endif
#if __has_include("roller/roll.h")
  rollWatcher = Callback();
#endif
#if __has_include("map/display_switches.h")
  displaySwitches = DisplaySwitches{};
  textureCache() = TextureCache{};
#endif
#if __has_include("records/campaign.h")
  clearAllRecords();
  setAtomicWriteFault(std::nullopt);
#elif __has_include("rules/character.h")
  // Factions point at their members: they go first.
  factionList.deleteAll();
  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  itemCatalogue.deleteAll();
  skillCatalogue.deleteAll();
  skillGroups.clear();
#endif
#if __has_include("rules/character.h")
  // Whatever is still registered (a grenade a test let fall) is not the next test's.
  updatableRegistry.clear();
  sharedRandom.seedAutomatic();
#endif
}

}  // namespace test_support
