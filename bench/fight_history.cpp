// What a step costs the saved fight in a long fight: a snapshot of the fight, the text of a
// history of 300 snapshots in the whole form, writing it to "combat.sav" atomically, and reading
// it back; the save of one step at 10 to 3,000 steps as the journal appends it, beside the floor
// that appends only the new snapshot's text with the same sync and beside rewriting the whole
// history as fights were saved before the journal; and resuming a fight of 3,000 steps from its
// journal (read, restored, compacted). Ten combatants on a 20 x 20 map, each with ten items and
// five penalties; twenty more characters loaded beside them.
//
//   build/release/bench_fight_history
//   build/release/bench_fight_history --benchmark_filter='SaveStep|Resume'

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat.h"
#include "combat/fight_file.h"
#include "combat/fight_history.h"
#include "combat/fight_journal.h"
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
    FightSnapshot s = captureFight(fight.combat->fight, *fight.combat, fight.ids, nullptr);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_CaptureOneSnapshot)->Unit(benchmark::kMicrosecond);

void BM_WriteAndSaveHistory(benchmark::State& state) {
  BigFight fight;
  const std::vector<FightSnapshot> history(
      kSnapshots, captureFight(fight.combat->fight, *fight.combat, fight.ids, nullptr));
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
  const std::vector<FightSnapshot> history(
      kSnapshots, captureFight(fight.combat->fight, *fight.combat, fight.ids, nullptr));
  const std::string text = writeFightFile(history);
  const FightFileContext context = programContext(fight.combat->map);
  for (auto _ : state) {
    LoadedFight loaded;
    std::string reason;
    benchmark::DoNotOptimize(readFightFile(text, context, loaded, reason));
  }
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond);

enum class Saving { Journal, AppendFloor, Whole };

// The save of one completed step when the history holds `range(1)` snapshots: the history grows
// by one snapshot each iteration, as a fight does. The journal appends one record and syncs; the
// floor appends the new snapshot's text alone with the same sync; the whole form rewrites the
// history atomically.
void BM_SaveStep(benchmark::State& state) {
  BigFight fight;
  const auto saving = static_cast<Saving>(state.range(0));
  const FightSnapshot step = captureFight(fight.combat->fight, *fight.combat, fight.ids, nullptr);
  std::vector<FightSnapshot> history(static_cast<size_t>(state.range(1)), step);
  const auto file = std::filesystem::temp_directory_path() / "tavrel-bench-step.sav";
  FightJournal journal;
  if (saving == Saving::Journal) journal.rewrite(file, history);
  if (saving == Saving::AppendFloor) replaceFileAtomically(file, writeFightFile(history));
  size_t bytes = 0;
  for (auto _ : state) {
    history.push_back(step);
    switch (saving) {
      case Saving::Journal:
        benchmark::DoNotOptimize(journal.save(file, history, history.size() - 1));
        break;
      case Saving::AppendFloor: {
        std::string text;
        writeSnapshotText(text, history.back());
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
        break;
      }
      case Saving::Whole:
        benchmark::DoNotOptimize(replaceFileAtomically(file, writeFightFile(history)));
        break;
    }
  }
  if (saving == Saving::Journal) bytes = journal.bytes();
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(BM_SaveStep)
    ->ArgNames({"saving", "steps"})
    ->ArgsProduct({{static_cast<int>(Saving::Journal), static_cast<int>(Saving::AppendFloor)},
                   {10, 100, 1000, 3000}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStep)
    ->ArgNames({"saving", "steps"})
    ->ArgsProduct({{static_cast<int>(Saving::Whole)}, {10, 100, 1000, 3000}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// "Resume Fight" on a fight of 3,000 steps saved one record per step: the file read and checked,
// the fight restored, and the journal taken on as it is (it needs no compaction).
void BM_ResumeFight(benchmark::State& state) {
  BigFight fight;
  const FightSnapshot step = captureFight(fight.combat->fight, *fight.combat, fight.ids, nullptr);
  const auto steps = static_cast<size_t>(state.range(0));
  std::vector<FightSnapshot> history(1, step);
  std::string text = writeFightJournal(history);
  for (size_t i = 1; i < steps; ++i) {
    history.push_back(step);
    appendJournalRecord(text, history, i);
  }
  const auto file = std::filesystem::temp_directory_path() / "tavrel-bench-resume.sav";
  FightHistory saved(fight.combat->fight, *fight.combat, file);
  for (auto _ : state) {
    state.PauseTiming();
    replaceFileAtomically(file, text);
    state.ResumeTiming();
    // As the program does it: the file read at start, then "Resume Fight".
    LoadedFight loaded;
    std::string reason;
    if (!saved.readSaved(loaded, reason)) {
      state.SkipWithError(reason.c_str());
      break;
    }
    saved.resume(std::move(loaded));
  }
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(BM_ResumeFight)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
