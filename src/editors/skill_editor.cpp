/*
 * Shows a skill's name, group and duration in fields and writes each committed value back to the
 * skill or to skillGroups, which maps a skill's name to its group's name. Because that map is
 * keyed by name, a rename has to move the skill's own entry and change the entries that refer to
 * it. The commit handlers notify even when they refuse a value, so the fields are rebuilt from the
 * record.
 */
#include "editors/skill_editor.h"

#include "editors/record_delete.h"
#include "rules/skill.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"

namespace {

constexpr float kWidth = 22.5f;
constexpr float kHeight = 10;
constexpr float kRowHeight = 1.5f;

// "Delete" in the title bar, left of the close box (which ends 0.2 before the right frame).
constexpr float kDeleteWidth = 4.5f;
// Counted back from the right edge: 22.5 - 0.2 - 0.25 - 4.5 = 17.55, less the size of the close
// box, which leaves a gap of 0.25 between the two.
constexpr float kDeleteX = kWidth - 0.2f - Dialogue::kCloseBoxSize - 0.25f - kDeleteWidth;
constexpr float kTitleButtonY = 0.5f;
constexpr float kTitleButtonHeight = 2;
constexpr float kTitleButtonTextSize = 1.25f;

}  // namespace

EditWindow<Skill>::EditWindow(Window* parent, Skill& skill)
    : _EditWindow<Skill>(&skill, parent, "Edit Skill") {}

void EditWindow<Skill>::build() {
  destroyChildren();
  const Skill& skill = *record;
  new Label(this, "Skill:", 0.5f, 3.5f, 4, kRowHeight);
  auto* name = new Edit(this, skill.name, 6, 3.5f, 16, kRowHeight);
  name->onCommit = Callback(this, &EditWindow::nameCommitted);
  new Label(this, "Group:", 0.5f, 5.5f, 4, kRowHeight);
  auto* group = new Edit(this, groupOf(skill.name), 6, 5.5f, 16, kRowHeight);
  group->onCommit = Callback(this, &EditWindow::groupCommitted);
  new Label(this, "Duration:", 0.5f, 7.5f, 4, kRowHeight);
  auto* duration = new NumEdit(this, skill.duration, 8.5f, 7.5f, 7, kRowHeight);
  duration->onCommit = Callback(this, &EditWindow::durationCommitted);
  setSize(kWidth, kHeight);
  // askToDelete opens nothing for a skill outside the catalogue, so such a skill gets no button.
  if (inCatalogue(skill)) {
    auto* remove =
        new Button(this, "Delete", kDeleteX, kTitleButtonY, kDeleteWidth, kTitleButtonHeight);
    remove->textSize = kTitleButtonTextSize;
    remove->onClick = Callback(this, &EditWindow::deletePressed);
  }
}

int EditWindow<Skill>::deletePressed(Window*) {
  // Beside the editor, which closes when the skill goes.
  if (record != nullptr) askToDelete(parent, *record);
  return 0;
}

int EditWindow<Skill>::nameCommitted(Window* sender) {
  auto* field = dynamic_cast<Edit*>(sender);
  if (field == nullptr || record == nullptr) return 0;
  Skill& skill = *record;
  const std::string& name = field->ownText;
  bool taken = name.empty();
  for (const Skill* other : skillCatalogue) {
    // The skill itself is passed over, so committing its unchanged name does not count as taken.
    if (other != &skill && other != nullptr && other->name == name) taken = true;
  }
  if (!taken && name != skill.name) {
    // Copied before the erase, which removes the entry the group is read from.
    const std::string group = groupOf(skill.name);
    skillGroups.erase(skill.name);
    // The skills of the renamed attribute follow it.
    for (auto& [other, otherGroup] : skillGroups) {
      // Renaming "Strength" to "Might" turns an entry "Climbing" to "Strength" into "Climbing" to
      // "Might".
      if (otherGroup == skill.name) otherGroup = name;
    }
    skillGroups[name] = group;
    // Changed last, because the erase and the loop above still look for the old name.
    skill.name = name;
  }
  skill.notify();
  return 0;
}

int EditWindow<Skill>::groupCommitted(Window* sender) {
  auto* field = dynamic_cast<Edit*>(sender);
  if (field == nullptr || record == nullptr) return 0;
  // A skill cannot be its own group: the walk from skill to attribute would never end.
  if (field->ownText != record->name) skillGroups[record->name] = field->ownText;
  record->notify();
  return 0;
}

int EditWindow<Skill>::durationCommitted(Window* sender) {
  auto* field = dynamic_cast<NumEdit*>(sender);
  if (field == nullptr || record == nullptr) return 0;
  // kNoValue leaves the old duration in place, and the rebuilt field shows it again.
  if (field->ownValue != kNoValue) record->duration = field->ownValue;
  record->notify();
  return 0;
}
