#pragma once
// The offer made when the main window is closed while characters have changes their files do not
// hold (unsaved_changes.h): "Save the characters?" with "Save All" and "Not Now", so that wounds,
// points and edits made at the table are not lost by closing the program.
//
// "Save All" saves every such character as its sheet's "Save" does, with the same refusals and
// failure messages; when all were saved the program may end, otherwise a message box says how
// many were saved and why the first failure failed, and the program stays open. "Not Now" lets
// the program end without saving. Closing the main window again while the offer is open ends the
// program without saving, as "Not Now" does.

#include "ui/dialogue.h"

class SaveOffer : public Dialogue {
 public:
  // Centred in `parent`; the text counts the characters with unsaved changes.
  SaveOffer(Window* parent, int unsaved);
  ~SaveOffer() override;

  int saveAllPressed(Window* sender);
  int notNowPressed(Window* sender);

  static constexpr float kWidth = 35;
  static constexpr float kHeight = 15;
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
