#include "editors/save_offer.h"

#include <cstdio>
#include <string>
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

}  // namespace

SaveOffer::SaveOffer(Window* parent, int unsaved)
    : Dialogue(parent, "Save the characters?", kCentred, kCentred, kWidth, kHeight) {
  char message[512];
  std::snprintf(message, sizeof message,
                unsaved == 1 ? "%d character has changes that are not saved."
                             : "%d characters have changes that are not saved.",
                unsaved);
  auto* text = new Text(this, 1, 4, 33, 5);
  text->text = message;
  auto* saveAll = new Button(this, "Save All", 4, 11, 11, 3);
  saveAll->onClick = Callback(this, &SaveOffer::saveAllPressed);
  auto* notNow = new Button(this, "Not Now", 20, 11, 11, 3);
  notNow->onClick = Callback(this, &SaveOffer::notNowPressed);
  openOffer = this;
}

SaveOffer::~SaveOffer() {
  if (openOffer == this) openOffer = nullptr;
}

int SaveOffer::saveAllPressed(Window*) {
  const std::vector<Character*> unsaved = unsavedCharacters();
  int saved = 0;
  std::string firstFailure;
  for (Character* c : unsaved) {
    const CharacterSaveResult result = saveToCampaign(*c);
    if (result) {
      rememberAsSaved(*c);
      ++saved;
    } else if (firstFailure.empty()) {
      firstFailure = saveFailureText(*c, result);
    }
  }
  if (firstFailure.empty()) {
    answered = true;
  } else if (parent != nullptr) {
    char message[512];
    std::snprintf(message, sizeof message, "Saved %d of %d. %s", saved,
                  static_cast<int>(unsaved.size()), firstFailure.c_str());
    new MessageBox(parent, kSaveFailedTitle, message, kCentred, kCentred, 0, 0);
  }
  // Destroys the offer; nothing of it is touched afterwards.
  close(this);
  return 0;
}

int SaveOffer::notNowPressed(Window*) {
  answered = true;
  close(this);
  return 0;
}

int unsavedCharacterCount() {
  return static_cast<int>(unsavedCharacters().size());
}

bool mayCloseNow(Window* root) {
  if (answered || openOffer != nullptr) return true;
  const int unsaved = unsavedCharacterCount();
  if (unsaved == 0 || root == nullptr) return true;
  new SaveOffer(root, unsaved);
  return false;
}

bool closeAnswered() {
  return answered;
}

void resetSaveOffer() {
  answered = false;
  openOffer = nullptr;
}
