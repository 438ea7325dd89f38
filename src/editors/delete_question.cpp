/*
 * Asks whether a character should go and, on "Delete", removes it in a fixed order: files first,
 * then the map's callback, its open dice rollers, the counter and last the object itself. A failed
 * file step returns before anything in memory has changed, so the character stays whole. The
 * question keeps a bare pointer that can outlive the character, so it is looked up in the rosters
 * before it is dereferenced.
 */
#include "editors/delete_question.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "records/campaign.h"
#include "records/character_file.h"
#include "records/save_report.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/text.h"

std::function<void(Character&)> characterLeavingMap;

namespace {

unsigned deletedCount = 0;

// Compares addresses only and never reads through `character`, so a pointer to a character already
// destroyed may be passed.
bool inARoster(const Character* character) {
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    if (std::find(roster->begin(), roster->end(), character) != roster->end()) return true;
  }
  return false;
}

}  // namespace

unsigned charactersDeleted() {
  return deletedCount;
}

DeleteQuestion::DeleteQuestion(Window* parent, Character& character)
    : Dialogue(parent, "Delete " + character.name + "?", kCentred, kCentred, kWidth, kHeight),
      character_(&character) {
  // A very long name is cut to fit: snprintf writes at most 511 characters and the terminator.
  char message[512];
  std::snprintf(message, sizeof message,
                "%s leaves the campaign: its file and its line in %s are removed.",
                character.name.c_str(), character.isNPC ? "npcs.idx" : "characters.idx");
  auto* text = new Text(this, 1, 4, 33, 5);
  text->text = message;
  auto* remove = new Button(this, "Delete", 4, 11, 11, 3);
  remove->onClick = Callback(this, &DeleteQuestion::deletePressed);
  auto* keep = new Button(this, "Keep", 20, 11, 11, 3);
  keep->onClick = Callback(this, &DeleteQuestion::keepPressed);
}

int DeleteQuestion::deletePressed(Window*) {
  // The message box goes to the question's parent, since the question itself closes right after.
  if (inARoster(character_)) deleteCharacter(*character_, parent);
  // Destroys the question; nothing of it is touched afterwards.
  close(this);
  return 0;
}

int DeleteQuestion::keepPressed(Window*) {
  close(this);
  return 0;
}

// With no campaign loaded the file step is skipped, and the character still goes from memory with
// the answer true.
bool deleteCharacter(Character& character, Window* messageParent) {
  if (const Campaign* campaign = recordsCampaign()) {
    if (WriteResult removed = removeCharacterFiles(character, campaign->directory()); !removed) {
      if (messageParent != nullptr) {
        char message[512];
        std::snprintf(message, sizeof message, "Could not delete \"%s\": %s. %s stays.",
                      removed.file.filename().c_str(),
                      fileProblemText(removed.file, removed.error).c_str(), character.name.c_str());
        new MessageBox(messageParent, "Not Deleted", message, kCentred, kCentred, 0, 0);
      }
      return false;
    }
  }
  if (characterLeavingMap) characterLeavingMap(character);
  // A dice roller opened from its sheet rolls for it: it goes first, unheard. The fight's own
  // rollers go with the fight's handling of a character that goes.
  Window* root = messageParent;
  while (root != nullptr && root->parent != nullptr) root = root->parent;
  // Deleting a roller can change the list being walked, so each deletion leaves the inner loop and
  // the scan starts again; two matching rollers take three passes, the last finding none.
  for (bool found = root != nullptr; found;) {
    found = false;
    for (Window* child : root->children) {
      auto* roll = dynamic_cast<Roll*>(child);
      if (roll == nullptr || &roll->character != &character) continue;
      roll->onClose = Callback();
      delete roll;
      found = true;
      break;
    }
  }
  ++deletedCount;
  // Leaves its roster and faction and closes its sheets; the fight lets it go (CharacterWatch).
  delete &character;
  return true;
}
