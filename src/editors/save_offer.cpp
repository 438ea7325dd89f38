/*
 * Finds the characters with unsaved changes, offers to save them and reports the outcome. Two
 * variables carry the closing offer's state between calls: openOffer points to it while it is
 * open, and answered turns true once the program may end. mayCloseNow reads both before it opens
 * an offer, and the buttons set answered. A failed save leaves it false, so the next attempt to
 * close asks again. An offer for fighters sets neither.
 */
#include "editors/save_offer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "editors/character_sheet.h"
#include "editors/unsaved_changes.h"
#include "records/character_file.h"
#include "records/save_report.h"
#include "rules/character.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

// Not owned: the offer belongs to its parent window, and its destructor clears this pointer.
SaveOffer* openOffer = nullptr;
bool answered = false;

std::vector<Character*> unsavedCharacters() {
  std::vector<Character*> unsaved;
  for (auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* c : *roster) {
      if (c != nullptr && hasUnsavedChanges(*c)) unsaved.push_back(c);
    }
  }
  return unsaved;
}

// Only compares addresses and never reads through the pointer, so it can be asked about a
// character that has already been destroyed.
bool inARoster(const Character* character) {
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    if (std::find(roster->begin(), roster->end(), character) != roster->end()) return true;
  }
  return false;
}

// The result is a format string with one %d, which the caller fills with the same count that chose
// singular or plural.
const char* countText(SaveOffer::Kind kind, int count) {
  if (kind == SaveOffer::Kind::Fighters) {
    return count == 1 ? "%d fighter has changes that are not saved."
                      : "%d fighters have changes that are not saved.";
  }
  return count == 1 ? "%d character has changes that are not saved."
                    : "%d characters have changes that are not saved.";
}

}  // namespace

SaveOffer::SaveOffer(Window* parent, Kind kind, std::vector<Character*> characters)
    : Dialogue(parent, kind == Kind::Fighters ? "Save the fighters?" : "Save the characters?",
               kCentred, kCentred, kWidth, kHeight),
      kind_(kind),
      characters_(std::move(characters)) {
  const int count = static_cast<int>(characters_.size());
  char message[512];
  std::snprintf(message, sizeof message, countText(kind, count), count);
  auto* text = new Text(this, 1, 4, 33, 5);
  text->text = message;
  auto* saveAll = new Button(this, "Save All", 4, 11, 11, 3);
  saveAll->onClick = Callback(this, &SaveOffer::saveAllPressed);
  auto* notNow = new Button(this, "Not Now", 20, 11, 11, 3);
  notNow->onClick = Callback(this, &SaveOffer::notNowPressed);
  if (kind == Kind::Closing) openOffer = this;
}

SaveOffer::~SaveOffer() {
  // The test keeps the end of a fighters' offer from clearing the pointer to an open closing
  // offer.
  if (openOffer == this) openOffer = nullptr;
}

int SaveOffer::saveAllPressed(Window*) {
  // Closing, every character changed by now; after a fight, its fighters, less any deleted while
  // the offer was open (not saved, nor looked at).
  std::vector<Character*> toSave;
  if (kind_ == Kind::Closing) {
    toSave = unsavedCharacters();
  } else {
    for (Character* c : characters_) {
      // The roster test must stay first: hasUnsavedChanges takes the character by reference, and
      // one deleted meanwhile must not be touched.
      if (inARoster(c) && hasUnsavedChanges(*c)) toSave.push_back(c);
    }
  }
  int saved = 0;
  std::string firstFailure;
  for (Character* c : toSave) {
    const CharacterSaveResult result = saveToCampaign(*c);
    if (result) {
      // Done only after a successful save; a character whose save failed still counts as changed
      // and is offered again.
      rememberAsSaved(*c);
      ++saved;
    } else if (firstFailure.empty()) {
      // Keeps the first reason and goes on, so one failure does not stop the rest. If the second
      // of three fails, the box begins "Saved 2 of 3." and gives that reason.
      firstFailure = saveFailureText(*c, result);
    }
  }
  char message[512];
  if (!firstFailure.empty()) {
    std::snprintf(message, sizeof message, "Saved %d of %d. %s", saved,
                  static_cast<int>(toSave.size()), firstFailure.c_str());
    if (parent != nullptr) {
      new MessageBox(parent, kSaveFailedTitle, message, kCentred, kCentred, 0, 0);
    }
  } else if (kind_ == Kind::Closing) {
    // Also reached when nothing was left to save by the time of the press. No box is shown, since
    // the program is about to end.
    answered = true;
  } else if (parent != nullptr) {
    std::snprintf(message, sizeof message, saved == 1 ? "Saved %d fighter." : "Saved %d fighters.",
                  saved);
    new MessageBox(parent, kSavedTitle, message, kCentred, kCentred, 0, 0);
  }
  // Destroys the offer; nothing of it is touched afterwards.
  close(this);
  return 0;
}

int SaveOffer::notNowPressed(Window*) {
  if (kind_ == Kind::Closing) answered = true;
  close(this);
  return 0;
}

int unsavedCharacterCount() {
  return static_cast<int>(unsavedCharacters().size());
}

bool mayCloseNow(Window* root) {
  if (answered || openOffer != nullptr) return true;
  const int unsaved = unsavedCharacterCount();
  // Without a root there is no window to ask in, so closing is allowed even with unsaved changes.
  if (unsaved == 0 || root == nullptr) return true;
  new SaveOffer(root, SaveOffer::Kind::Closing, unsavedCharacters());
  return false;
}

bool closeAnswered() {
  return answered;
}

void resetSaveOffer() {
  answered = false;
  // Only forgets the offer and does not destroy it; one still open finds a different pointer in
  // its destructor and leaves it alone.
  openOffer = nullptr;
}

SaveOffer* offerToSaveFighters(Window* parent, const std::vector<Character*>& fighters) {
  std::vector<Character*> unsaved;
  for (Character* c : fighters) {
    if (c == nullptr || !hasUnsavedChanges(*c)) continue;
    // A fighter listed twice is taken once, so the count in the text is of characters; the order
    // of first appearance is kept.
    if (std::find(unsaved.begin(), unsaved.end(), c) == unsaved.end()) unsaved.push_back(c);
  }
  if (unsaved.empty() || parent == nullptr) return nullptr;
  return new SaveOffer(parent, SaveOffer::Kind::Fighters, std::move(unsaved));
}
