#pragma once
// The question "Resume Fight" asks when fighters' files changed after the fight was saved (a
// sheet edited by hand, a file copied in from elsewhere): resuming gives those characters the
// saved fight's values, and the next save of their sheets would overwrite what was changed. The
// box names them with their files; "Resume" resumes all the same, "Cancel" leaves the characters
// as their files have them and the saved fight offered.

#include <vector>

#include "combat/fight_file.h"
#include "ui/message_box.h"

class Button;
class Combat;

class ResumeQuestion : public MessageBox {
 public:
  ResumeQuestion(Combat& combat, const std::vector<ChangedFile>& changed);

  // Closes the box, then resumes the saved fight.
  int resumePressed(Window* sender);

  static constexpr const char* kTitle = "Files Changed";
  // The message: the characters and their files, at most kNamed of them by name.
  static std::string message(const std::vector<ChangedFile>& changed);
  static constexpr std::size_t kNamed = 5;

  Combat& combat;
  Button* resumeButton = nullptr;
  Button* cancelButton = nullptr;
};
