// Loading a skill catalogue whose groups form one chain N links deep (each skill's group is the
// skill before it) and a character who has every skill of it, against the step-by-step reference
// (tests/support/reference_skill_loading.h) that adds one line after the other.
//
//   build/release/bench_skill_loading --benchmark_filter='Character'
//
// The character's file lists the chain's first link (the attribute) at 3D+1 and then every other
// link from the deepest up, each with 0D+0: every line takes its code from the nearest link above
// it that the character already has, which for these lines is always the attribute, at the far
// end of the chain. The reference walks the whole chain for every line and scans the character's
// skills at every link.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "records/catalogue_files.h"
#include "records/character_file.h"
#include "reference_skill_loading.h"
#include "rules/character.h"
#include "rules/skill.h"

namespace {

std::string linkName(int i) {
  return "Link " + std::to_string(i);
}

std::string chainCatalogue(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += linkName(i) + "|" + (i == 0 ? "" : linkName(i - 1)) + "|1\n";
  return text;
}

std::vector<reference::SkillLine> chainLines(int depth) {
  std::vector<reference::SkillLine> lines{{linkName(0), DiceCode(3, 1)}};
  for (int i = depth - 1; i > 0; --i) lines.push_back({linkName(i), DiceCode()});
  return lines;
}

std::string characterFile(const std::vector<reference::SkillLine>& lines) {
  std::string text = "[Stats]\n";
  for (const auto& line : lines) {
    text += line.name + "|" + std::to_string(line.code.dice) + "|" +
            std::to_string(line.code.pips) + "\n";
  }
  return text + "[Health]\n0|0|0\n[Points]\n0|0|0\n[Penalties]\n[Inventory]\n[endInventory]\n";
}

void clearCatalogue() {
  skillCatalogue.deleteAll();
  skillGroups.clear();
}

void BM_ReadSkillCatalogue(benchmark::State& state) {
  const std::string text = chainCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    readSkillCatalogue(text);
    benchmark::DoNotOptimize(skillCatalogue.size());
    state.PauseTiming();
    clearCatalogue();
    state.ResumeTiming();
  }
}

void BM_ReadCharacter(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  readSkillCatalogue(chainCatalogue(depth));
  const std::string file = characterFile(chainLines(depth));
  for (auto _ : state) {
    Character* c = readCharacter(file, false, "Deep");
    if (c->skills.size() != static_cast<std::size_t>(depth) ||
        c->skills.back()->code != DiceCode(3, 1)) {
      state.SkipWithError("wrong skills");
    }
    state.PauseTiming();
    delete c;
    state.ResumeTiming();
  }
  clearCatalogue();
}

void BM_ReadCharacterStepwiseReference(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  readSkillCatalogue(chainCatalogue(depth));
  const std::vector<reference::SkillLine> lines = chainLines(depth);
  for (auto _ : state) {
    auto* c = new Character(false);
    reference::addSkillLines(*c, lines);
    if (c->skills.size() != static_cast<std::size_t>(depth) ||
        c->skills.back()->code != DiceCode(3, 1)) {
      state.SkipWithError("wrong skills");
    }
    state.PauseTiming();
    delete c;
    state.ResumeTiming();
  }
  clearCatalogue();
}

// The chain depths measured, up to the 4,000 links that took the step-by-step way most of a
// minute.
void depths(benchmark::internal::Benchmark* b) {
  for (int depth : {250, 500, 1000, 2000, 4000}) b->Arg(depth);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadSkillCatalogue)->Apply(depths);
BENCHMARK(BM_ReadCharacter)->Apply(depths);
BENCHMARK(BM_ReadCharacterStepwiseReference)->Apply(depths);

}  // namespace
