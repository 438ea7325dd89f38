// Fuzzes the saved fight reader: any bytes must be read or refused without a crash, a hang or an
// out-of-bounds read. What the program then does with a fight it accepted must be safe too:
// resuming it in a combat tool and taking back every step of its history.
//
// The reader and the writers must agree: a fight that was read, whole or from a journal, writes
// the same text again after it has been read once more, and its compacted journal reads back as
// the same fight (the first write may differ from the input only where the input is
// not as the writer writes it, which the reader refuses, so in fact never).
//
// Every input gets fresh characters (Ann, two named Bob, the NPC Cid), the faction "Blue" of Bob
// and Cid, and a combat tool over a 6 x 4 map, so that nothing carries over between inputs.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "combat/combat.h"
#include "combat/fight_file.h"
#include "combat/fight_journal.h"
#include "combat/fight_state.h"
#include "map/map.h"
#include "records/campaign.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "rules/updatable.h"

namespace {

Character* make(bool npc, const char* name) {
  auto* c = new Character(npc);
  c->name = name;
  c->addSkill(new Skill("Perception", {2, 0}));
  c->addItem(new RangedWeapon("Rifle", "Rifles", {4, 0}, 0, 3, 10, 20, 40, 10));
  return c;
}

// An empty campaign of the fuzzing process's own, removed when it ends: the combat tool finds no
// map there, and the fight log of a resumed fight goes there rather than into the working
// directory.
const Campaign& scratchCampaign() {
  static const Campaign campaign = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return Campaign(made);
  }();
  return campaign;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window root(nullptr, 0, 0, 100, 100);

  make(false, "Ann");
  Character* bob = make(false, "Bob");
  make(false, "Bob");
  Character* cid = make(true, "Cid");
  auto* blue = new Faction("Blue", 0, 0, 1);
  addMember(*blue, bob);
  addMember(*blue, cid);

  auto* combat = new Combat(&root, scratchCampaign());
  delete combat->map;
  auto* map = new HexMap(combat);
  map->layOutHexagons(6, 4);
  combat->map = map;

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadedFight fight;
  std::string reason;
  {
    FightIdentities ids;
    if (readFightFile(bytes, programContext(combat->map), fight, reason) == FightReadResult::Read) {
      const std::string once = writeFightFile(fight.history);
      LoadedFight again;
      if (readFightFile(once, programContext(combat->map), again, reason) !=
              FightReadResult::Read ||
          writeFightFile(again.history) != once) {
        std::abort();
      }
      // The journal the program compacts it into holds the same fight.
      LoadedFight compacted;
      if (readFightFile(writeFightJournal(fight.history), programContext(combat->map), compacted,
                        reason) != FightReadResult::Read ||
          writeFightFile(compacted.history) != once) {
        std::abort();
      }
      resumeFight(combat->fight, *combat, ids, fight);
      for (size_t i = fight.history.size() - 1; i > 0; --i) {
        restoreFight(combat->fight, *combat, ids, fight.history[i - 1], &fight.history[i]);
        captureFight(combat->fight, *combat, ids, &fight.history[i - 1]);
      }
    } else if (reason.empty()) {
      std::abort();  // a refusal always says why
    }
  }

  delete combat;
  const std::vector<Updatable*> left(updatableRegistry.begin(), updatableRegistry.end());
  for (Updatable* object : left) delete dynamic_cast<Grenade*>(object);
  factionList.deleteAll();
  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  return 0;
}
