#pragma once
// "Edit Skill": shows a catalogue skill's name, group and duration in fields of their own. What is
// typed changes the catalogue only when Enter commits it, since the catalogue can be saved and
// characters find their skills' groups by name: a half-typed name must never count. A name that
// another catalogue skill has, or an empty one, is not taken; the field shows the old name again.
//
// The skill is not owned; the editor closes when the skill is destroyed
// (editors/edit_window.h).

#include "editors/edit_window.h"

class Skill;

template <>
class EditWindow<Skill> : public _EditWindow<Skill> {
 public:
  // Titled "Edit Skill"; built at its first draw. Create it with new: it deletes itself when the
  // skill is destroyed.
  EditWindow(Window* parent, Skill& skill);

  // Replaces all children with fresh copies of the name, the group and the duration; 22.5 x 10,
  // with "Delete" in the title bar.
  void build() override;

  // Enter in a field: the skill renamed (its group goes with it), its group or its duration set;
  // the catalogue notifies, and the editor rebuilds.
  int nameCommitted(Window* sender);
  int groupCommitted(Window* sender);
  int durationCommitted(Window* sender);
  // "Delete" in the title bar: asks whether to take the skill out of the catalogue, or says why
  // not (record_delete.h). Answers 0.
  int deletePressed(Window* sender);
};
