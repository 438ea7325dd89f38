// Opening the "Skill List" of a catalogue of N skills, against the reference build that looked
// every attribute's skills up among all skills, in one run:
//
//   build/release/bench_skill_list --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// Two catalogue shapes: every skill an attribute of its own (the worst case of the reference,
// N x N comparisons), and the skills spread over the six attributes. Only the opening is timed;
// the list is closed, untimed, after every iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "editors/list_entry.h"
#include "editors/skill_list.h"
#include "rules/skill.h"
#include "ui/input_state.h"
#include "ui/window.h"

namespace {

const char* const kAttributes[] = {"Dexterity", "Perception", "Knowledge",
                                   "Strength",  "Mechanical", "Technical"};

void fillCatalogue(int count, bool attributesOnly) {
  skillCatalogue.deleteAll();
  skillGroups.clear();
  if (!attributesOnly) {
    for (const char* attribute : kAttributes)
      skillCatalogue.push_back(new Skill(attribute, {2, 0}));
  }
  for (int i = 0; i < count; ++i) {
    const std::string name = "Skill " + std::to_string(i);
    skillCatalogue.push_back(new Skill(name, {1, 0}));
    if (!attributesOnly) skillGroups[name] = kAttributes[i % 6];
  }
}

// The build as it was: for every attribute, a walk over every skill.
class ReferenceSkillList : public List<Skill> {
 public:
  explicit ReferenceSkillList(Window* parent) : List<Skill>(parent, "Skill List") { build(); }
  void build() override {
    destroyChildren();
    std::array<float, 3> bottom = {-0.5f, -0.5f, -0.5f};
    std::vector<std::pair<Skill*, std::string>> grouped;
    for (Skill* skill : *records) grouped.emplace_back(skill, groupOf(skill->name));
    for (const auto& [attribute, attributeGroup] : grouped) {
      if (!attributeGroup.empty()) continue;
      float& y = bottom[1];
      y += 4;
      new ListEntry<Skill>(this, attribute, 21.5f, y, 1, kRowHeight);
      for (const auto& [skill, group] : grouped) {
        if (group != attribute->name) continue;
        y += 2;
        new ListEntry<Skill>(this, skill, 24, y, 1, kRowHeight);
      }
    }
    setSize(63, *std::max_element(bottom.begin(), bottom.end()) + kBottomMargin);
    fitToScreen();
  }
};

template <class L>
void openList(benchmark::State& state, bool attributesOnly) {
  fillCatalogue(static_cast<int>(state.range(0)), attributesOnly);
  Window root(nullptr, 0, 0, 100, 100);
  for (auto _ : state) {
    auto* list = new L(&root);
    benchmark::DoNotOptimize(list);
    state.PauseTiming();
    list->close(nullptr);
    state.ResumeTiming();
  }
  skillCatalogue.deleteAll();
  skillGroups.clear();
  inputState.reset();
}

void BM_OpenSkillList_Attributes(benchmark::State& state) {
  openList<SkillList>(state, true);
}
void BM_OpenReferenceSkillList_Attributes(benchmark::State& state) {
  openList<ReferenceSkillList>(state, true);
}
void BM_OpenSkillList_Grouped(benchmark::State& state) {
  openList<SkillList>(state, false);
}
void BM_OpenReferenceSkillList_Grouped(benchmark::State& state) {
  openList<ReferenceSkillList>(state, false);
}

BENCHMARK(BM_OpenSkillList_Attributes)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReferenceSkillList_Attributes)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSkillList_Grouped)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReferenceSkillList_Grouped)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
