/*
 * Lays out three rows of caption and field, reading the skill afresh at each build.
 */
#include "editors/skill_editor.h"

#include "rules/skill.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"

namespace {

constexpr float kWidth = 22.5f;
constexpr float kHeight = 10;
constexpr float kRowHeight = 1.5f;

}  // namespace

EditWindow<Skill>::EditWindow(Window* parent, Skill& skill)
    : _EditWindow<Skill>(&skill, parent, "Edit Skill") {}

void EditWindow<Skill>::build() {
  // Clearing first keeps a rebuild from stacking a second set of fields on the old one.
  destroyChildren();
  const Skill& skill = *record;
  new Label(this, "Skill:", 0.5f, 3.5f, 4, kRowHeight);
  new Edit(this, skill.name, 6, 3.5f, 16, kRowHeight);
  new Label(this, "Group:", 0.5f, 5.5f, 4, kRowHeight);
  // The group is looked up from the name, not read from the record.
  new Edit(this, groupOf(skill.name), 6, 5.5f, 16, kRowHeight);
  new Label(this, "Duration:", 0.5f, 7.5f, 4, kRowHeight);
  new NumEdit(this, skill.duration, 8.5f, 7.5f, 7, kRowHeight);
  setSize(kWidth, kHeight);
}
