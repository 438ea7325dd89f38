#pragma once
// "Edit Skill": shows a catalogue skill's name, group and duration. The skill catalogue is fixed
// for the run, so the editor changes nothing: its three fields hold copies of the values, and
// typing into them leaves the skill and the catalogue as they were.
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

  // Replaces all children with fresh copies of the name, the group and the duration; 22.5 x 10.
  void build() override;
};
