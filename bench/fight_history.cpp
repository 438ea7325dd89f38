// What a step costs the saved fight in a long fight: a snapshot of the fight, the text of a
// history of 300 snapshots (the whole undo history is written after every step), writing it to
// "combat.sav" atomically, and reading it back. Ten combatants on a 20 x 20 map, each with ten
// items and five penalties; twenty more characters loaded beside them.
//
//   build/release/bench_fight_history

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/fight_file.h"
#include "combat/fight_state.h"
#include "map/map.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

constexpr int kFighters = 10;
constexpr int kBystanders = 20;
constexpr int kSnapshots = 300;

struct BigFight {
  BigFight() : root(nullptr, 0, 0, 100, 100) {
    // A campaign directory that does not exist: no map of its own, and nothing written anywhere.
    combat = new Combat(&root, Campaign(std::filesystem::temp_directory_path() / "tavrel-none"));
    delete combat->map;
    auto* map = new HexMap(combat);
    map->layOutHexagons(20, 20);
    combat->map = map;
    std::vector<Character*> fighters;
    for (int i = 0; i < kFighters + kBystanders; ++i) {
      auto* c = new Character(i % 2 == 1);
      c->name = "Fighter " + std::to_string(i);
      c->addSkill(new Skill("Perception", {3, 0}));
      for (int k = 0; k < 10; ++k) {
        auto* rifle =
            new RangedWeapon("Rifle " + std::to_string(k), "Rifles", {4, 0}, 0, 3, 10, 30, 60, 20);
        c->addItem(rifle);
      }
      for (int k = 0; k < 5; ++k) {
        c->addPenalty(new Penalty("Penalty " + std::to_string(k), {1, 0}, 3, "All"));
      }
      if (i < kFighters) {
        placeCharacter(*c, *map->cellAtIndex(i, i));
        fighters.push_back(c);
      }
    }
    combat->fight.restore(FightPhase::NotBegun, 0, fighters, nullptr, -1);
  }
  ~BigFight() {
    ids.clear();
    delete combat;
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
  }

  Window root;
  Combat* combat = nullptr;
  FightIdentities ids;
};

void BM_CaptureOneSnapshot(benchmark::State& state) {
  BigFight fight;
  for (auto _ : state) {
    FightSnapshot s = captureFight(*fight.combat, fight.ids, nullptr);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_CaptureOneSnapshot)->Unit(benchmark::kMicrosecond);

void BM_WriteAndSaveHistory(benchmark::State& state) {
  BigFight fight;
  const std::vector<FightSnapshot> history(kSnapshots,
                                           captureFight(*fight.combat, fight.ids, nullptr));
  const auto file = std::filesystem::temp_directory_path() / "tavrel-bench-combat.sav";
  const bool toDisk = state.range(0) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = writeFightFile(history);
    bytes = text.size();
    if (toDisk) benchmark::DoNotOptimize(replaceFileAtomically(file, text));
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(file);
}
BENCHMARK(BM_WriteAndSaveHistory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadHistory(benchmark::State& state) {
  BigFight fight;
  const std::vector<FightSnapshot> history(kSnapshots,
                                           captureFight(*fight.combat, fight.ids, nullptr));
  const std::string text = writeFightFile(history);
  const FightFileContext context = programContext(*fight.combat);
  for (auto _ : state) {
    LoadedFight loaded;
    std::string reason;
    benchmark::DoNotOptimize(readFightFile(text, context, loaded, reason));
  }
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond);

}  // namespace
