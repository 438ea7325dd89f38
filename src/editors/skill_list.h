#pragma once
// The "Skill List": the skill catalogue in three columns, each attribute with its skills indented
// below it. Attributes: "Dexterity" and "Perception" on the left, "Knowledge" and "Technical" on
// the right, every other attribute in the middle. Skill rows are dragged onto character sheets;
// attribute rows cannot be dragged.

#include "editors/list.h"

class SkillList : public List<Skill> {
 public:
  explicit SkillList(Window* parent);

  // The three columns; the list is 63 wide and as tall as its longest column.
  void build() override;
};
