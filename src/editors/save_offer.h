#pragma once
// The offers to save characters whose files do not hold their changes (unsaved_changes.h), so
// that wounds, points and edits made at the table are not lost:
//
// - when the main window is closed: "Save the characters?" for every character of both rosters
//   with unsaved changes;
// - when a fight ends ("End Combat"): "Save the fighters?" for those who fought in it.
//
// Both have "Save All" and "Not Now". "Save All" saves every such character as its sheet's "Save"
// does, with the same refusals and failure messages, and a message box says how many were saved
// (with the reason of the first failure, if any). "Not Now" saves nothing.
//
// The closing offer decides whether the program may end: when all were saved or "Not Now" was
// chosen it ends; after a failure it stays open. Closing the main window again while that offer
// is open ends the program without saving, as "Not Now" does.

#include <vector>

#include "ui/dialogue.h"

class Character;

// The title of the box that says how many fighters "Save All" saved.
inline constexpr const char* kSavedTitle = "Saved";

class SaveOffer : public Dialogue {
 public:
  enum class Kind {
    Closing,  // the main window was closed
    Fighters  // a fight has ended
  };

  // Centred in `parent`. The offer is about `characters` (those of them still in the rosters
  // when "Save All" is pressed); the text counts them.
  SaveOffer(Window* parent, Kind kind, std::vector<Character*> characters);
  ~SaveOffer() override;

  int saveAllPressed(Window* sender);
  int notNowPressed(Window* sender);

  Kind kind() const { return kind_; }

  static constexpr float kWidth = 35;
  static constexpr float kHeight = 15;

 private:
  Kind kind_;
  std::vector<Character*> characters_;
};

// The characters of both rosters with unsaved changes.
int unsavedCharacterCount();

// Asked when the main window has been closed. True when the program may end now: no character has
// unsaved changes, the offer has been answered, or it was open already (the window closed again).
// Otherwise opens the offer as a child of `root` and answers false: the window is to stay open.
bool mayCloseNow(Window* root);

// The offer was answered so that the program ends: all saved, or "Not Now".
bool closeAnswered();
// Back to no offer made and none answered (between tests).
void resetSaveOffer();

// After "End Combat": opens "Save the fighters?" in `parent` for those of `fighters` with unsaved
// changes, and answers it; none (and no offer) when every fighter's file is up to date.
SaveOffer* offerToSaveFighters(Window* parent, const std::vector<Character*>& fighters);
