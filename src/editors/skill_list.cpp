#include "editors/skill_list.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "rules/skill.h"

namespace {

constexpr float kColumnX[3] = {0.5f, 21.5f, 42.5f};
constexpr float kColumnStart = -0.5f;
// An attribute starts 4 below the previous row of its column, a skill 2.
constexpr float kAttributeStep = 4;
constexpr float kSkillStep = 2;
constexpr float kSkillIndent = 2.5f;
constexpr float kSkillListWidth = 63;

int columnOf(const std::string& attribute) {
  if (attribute == "Dexterity" || attribute == "Perception") return 0;
  if (attribute == "Knowledge" || attribute == "Technical") return 2;
  return 1;
}

}  // namespace

SkillList::SkillList(Window* parent) : List<Skill>(parent, "Skill List") {
  // The base built the plain layout while this object was still a List<Skill>.
  build();
}

void SkillList::build() {
  destroyChildren();
  std::array<float, 3> bottom = {kColumnStart, kColumnStart, kColumnStart};
  // Each skill's group, looked up once rather than once per attribute.
  std::vector<std::pair<Skill*, std::string>> grouped;
  if (records != nullptr) {
    for (Skill* skill : *records) {
      if (skill != nullptr) grouped.emplace_back(skill, groupOf(skill->name));
    }
  }
  for (const auto& [attribute, attributeGroup] : grouped) {
    if (!attributeGroup.empty()) continue;
    const int column = columnOf(attribute->name);
    const float x = kColumnX[column];
    float& y = bottom[column];
    y += kAttributeStep;
    auto* attributeRow = new ListEntry<Skill>(this, attribute, x, y, 1, kRowHeight);
    attributeRow->dragDrop = false;
    for (const auto& [skill, group] : grouped) {
      if (group != attribute->name) continue;
      y += kSkillStep;
      new ListEntry<Skill>(this, skill, x + kSkillIndent, y, 1, kRowHeight);
    }
  }
  // The margin below the tallest column is the one every list keeps (List::kBottomMargin).
  setSize(kSkillListWidth, *std::max_element(bottom.begin(), bottom.end()) + kBottomMargin);
  addButtons();
  fitToScreen();
}
