/*
 * Builds the message box that names the characters whose files changed, and turns its single
 * button into a choice between resuming and cancelling. The constructor hands the finished text to
 * the base box, then looks up the button the base made and adds a second one beside it. Only the
 * resume path calls back into the combat tool; cancelling just closes the box.
 */
#include "combat/resume_question.h"

#include <string>

#include "combat/combat.h"
#include "ui/button.h"

namespace {

std::string fileOf(const ChangedFile& c) {
  return c.name + (c.isNPC ? ".npc" : ".chr");
}

}  // namespace

std::string ResumeQuestion::message(const std::vector<ChangedFile>& changed) {
  std::string who;
  // A list that is too long gives its last place to the count: 5 files are all named, 6 give four
  // names " and 2 others", so the count is never 1.
  const std::size_t named = changed.size() > kNamed ? kNamed - 1 : changed.size();
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) who += i + 1 == changed.size() ? " and " : ", ";
    who += changed[i].name + " (" + fileOf(changed[i]) + ")";
  }
  if (named < changed.size()) who += " and " + std::to_string(changed.size() - named) + " others";
  if (changed.size() == 1) {
    return "The file of " + who + " changed after the fight was saved. Resuming gives " +
           changed.front().name +
           " the values of the saved fight, and the next save of the sheet overwrites the "
           "change. \"Cancel\" keeps what the file holds; the fight can still be resumed.";
  }
  return "The files of " + who +
         " changed after the fight was saved. Resuming gives them the values of the saved fight, "
         "and the next save of their sheets overwrites the changes. \"Cancel\" keeps what the "
         "files hold; the fight can still be resumed.";
}

ResumeQuestion::ResumeQuestion(Combat& combat, const std::vector<ChangedFile>& changed)
    : MessageBox(&combat, kTitle, message(changed), kCentred, kCentred, 0, 0), combat(combat) {
  // The box's own button, below its text however far that grew, becomes "Resume", and "Cancel"
  // goes beside it.
  Button* ok = nullptr;
  for (Window* child : children) {
    if (auto* button = dynamic_cast<Button*>(child)) ok = button;
  }
  if (ok == nullptr) return;
  resumeButton = ok;
  resumeButton->caption = "Resume";
  resumeButton->x = 5;
  resumeButton->width = 11;
  resumeButton->onClick = Callback(this, &ResumeQuestion::resumePressed);
  cancelButton = new Button(this, "Cancel", 19, ok->y, 11, ok->height);
  cancelButton->onClick = Callback(this, &ResumeQuestion::close);
}

int ResumeQuestion::resumePressed(Window*) {
  // Copied out first, because the member is gone once the box is destroyed.
  Combat& owner = combat;
  // Destroys the box; nothing of it is touched afterwards.
  close(this);
  owner.resumeSavedFight();
  return 0;
}
