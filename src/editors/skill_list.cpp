#include "editors/skill_list.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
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
  // The attributes in catalogue order, and the skills of each group in catalogue order, sorted
  // out in one pass: looking every attribute's skills up among all skills took a noticeable
  // while for a catalogue of thousands.
  std::vector<Skill*> attributes;
  std::unordered_map<std::string, std::vector<Skill*>> members;
  if (records != nullptr) {
    for (Skill* skill : *records) {
      if (skill == nullptr) continue;
      std::string group = groupOf(skill->name);
      if (group.empty()) {
        attributes.push_back(skill);
      } else {
        members[std::move(group)].push_back(skill);
      }
    }
  }
  for (Skill* attribute : attributes) {
    const int column = columnOf(attribute->name);
    const float x = kColumnX[column];
    float& y = bottom[column];
    y += kAttributeStep;
    auto* attributeRow = new ListEntry<Skill>(this, attribute, x, y, 1, kRowHeight);
    attributeRow->dragDrop = false;
    const auto found = members.find(attribute->name);
    if (found == members.end()) continue;
    for (Skill* skill : found->second) {
      y += kSkillStep;
      new ListEntry<Skill>(this, skill, x + kSkillIndent, y, 1, kRowHeight);
    }
  }
  // The margin below the tallest column is the one every list keeps (List::kBottomMargin).
  setSize(kSkillListWidth, *std::max_element(bottom.begin(), bottom.end()) + kBottomMargin);
  addButtons();
  fitToScreen();
}
