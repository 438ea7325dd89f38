#include "combat/list_window.h"

#include <algorithm>

#include "combat/combat.h"
#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "rules/character.h"
#include "ui/label.h"
#include "ui/text_font.h"

namespace {
constexpr float kDeleteX = 0.5f;
constexpr float kDeleteWidth = 1.125f;
constexpr float kEntryX = 1.625f;
// Rows size themselves to their captions; this is only the nominal width they are made with.
constexpr float kEntryNominalWidth = 1;
// A row sized to a long name would reach past the list's right frame: its caption is cut there
// and the row ends at the frame. The name is whole on the sheet a right click opens.
void fitInside(MenuEntry& entry) {
  const float right = ListWindow::kWidth - FittedLabel::kMargin;
  if (entry.x + entry.width <= right) return;
  const float left = ((entry.height - entry.textSize) - 0.1f) * 0.5f + 0.25f;
  entry.caption = textFont.fit(entry.caption, right - entry.x - 2 * left, entry.textSize);
  entry.width = right - entry.x;
}
}  // namespace

ListWindow::ListWindow(Combat* combat, const std::list<Character*>* combatants, Window* parent,
                       float x, float y)
    : Window(parent, x, y, kWidth, kMinimumHeight), combat(combat), combatants(combatants) {
  rebuild();
}

void ListWindow::rebuild() {
  destroyChildren();
  int rows = 0;
  if (combatants != nullptr) {
    for (Character* character : *combatants) {
      const float y = kFirstRowY + kRowPitch * static_cast<float>(rows);
      new DeleteButton<Combat, Character>(combat, character, this, kDeleteX, y, kDeleteWidth,
                                          kRowHeight);
      auto* entry =
          new ListEntry<Character>(this, character, kEntryX, y, kEntryNominalWidth, kRowHeight);
      fitInside(*entry);
      ++rows;
    }
  }
  height = std::max(kMinimumHeight, kRowPitch * static_cast<float>(rows) + kFirstRowY);
  rowScroll.fit(*this, height, kMostHeight, kFirstRowY, 0);
}

void ListWindow::mouseWheel(int delta) {
  rowScroll.scroll(*this, delta, kRowPitch);
}

void ListWindow::draw(float alpha) {
  Window::draw(alpha);
  rowScroll.drawBar(*this, alpha);
}

template <>
int DeleteButton<Combat, Character>::remove(Window*) {
  if (owner == nullptr) return 1;
  // The list window rebuilds and destroys this button: nothing of it is touched afterwards.
  owner->removeCombatant(record);
  return 1;
}
