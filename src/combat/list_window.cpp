#include "combat/list_window.h"

#include <GL/gl.h>

#include <algorithm>

#include "combat/combat.h"
#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "fight/fight.h"
#include "rules/character.h"
#include "ui/input_state.h"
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

// A row is its caption's width plus this, as the record lists make them.
constexpr float kEntryMargin = 0.75f;
// The room kept between the tracker's columns, and between the name and the first of them.
constexpr float kColumnGap = 0.45f;
// A name keeps at least this much of the row, the tracker's wound column being cut before it.
constexpr float kLeastNameRoom = 6.5f;
// The tracker's figures are drawn narrowed to this share of their width: the row is short of
// room, and the names need it more.
constexpr float kCondensed = 0.72f;

float trackerWidth(const std::string& text) {
  return textFont.textWidth(text, ListWindow::kTrackerSize) * kCondensed;
}

void drawTracker(const std::string& text, float x, float y) {
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(kCondensed, 1, 1);
  textFont.drawString(text, 0, 0, ListWindow::kTrackerSize);
  glPopMatrix();
}

bool hasFallen(const Character& c) {
  return c.woundLevel == WoundLevel::Incapacitated || c.woundLevel == WoundLevel::MortallyWounded ||
         c.woundLevel == WoundLevel::Killed || c.unconsciousRounds != 0;
}

Colour lifted(Colour c, bool lit) {
  if (!lit) return c;
  return {c.r + kHoverLift, c.g + kHoverLift, c.b + kHoverLift, c.a};
}
}  // namespace

TrackerRow ListWindow::trackerRow(const Character& c, bool current) {
  TrackerRow row;
  const int initiative = c.getInitiative();
  row.initiative = initiative >= 0 ? std::to_string(initiative) : "-";
  row.wound = WoundLevel::name(c.woundLevel);
  row.fallen = hasFallen(c);
  row.current = current;
  if (row.fallen) {
    row.actions = "out";
  } else if (c.actionsTaken < 0) {
    row.actions = "done";
  } else if (c.actionsLeft < 0) {
    row.actions = "not declared";
  } else {
    row.actions = std::to_string(c.actionsLeft) + " left";
  }
  return row;
}

TrackerRow ListWindow::rowFor(std::size_t k) const {
  if (k >= rows_.size()) return TrackerRow();
  const Character* c = rows_[k].character;
  const bool current = combat != nullptr && combat->fight.phase() == FightPhase::Turns &&
                       combat->fight.current() == c;
  return trackerRow(*c, current);
}

ListWindow::ListWindow(Combat* combat, const std::list<Character*>* combatants, Window* parent,
                       float x, float y)
    : Window(parent, x, y, kWidth, kMinimumHeight), combat(combat), combatants(combatants) {
  rebuild();
}

void ListWindow::rebuild() {
  destroyChildren();
  rows_.clear();
  int rows = 0;
  if (combatants != nullptr) {
    for (Character* character : *combatants) {
      const float y = kFirstRowY + kRowPitch * static_cast<float>(rows);
      new DeleteButton<Combat, Character>(combat, character, this, kDeleteX, y, kDeleteWidth,
                                          kRowHeight);
      auto* entry =
          new ListEntry<Character>(this, character, kEntryX, y, kEntryNominalWidth, kRowHeight);
      rows_.push_back({character, entry, entry->caption});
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
  std::vector<TrackerRow> shown;
  shown.reserve(rows_.size());
  // The columns line up down the list: each is as wide as its widest entry.
  float widest[3] = {0, 0, 0};
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    shown.push_back(rowFor(k));
    const std::string* parts[3] = {&shown[k].initiative, &shown[k].wound, &shown[k].actions};
    for (int i = 0; i < 3; ++i) {
      widest[i] = std::max(widest[i], trackerWidth(*parts[i]));
    }
  }
  const float right = kWidth - FittedLabel::kMargin - 0.25f;
  const float nameLeast = kEntryX + kEntryMargin + kLeastNameRoom + kColumnGap;
  float columnsLeft = right - (widest[0] + widest[1] + widest[2] + 2 * kColumnGap);
  // Cut from the wound column first: the actions and the initiative are what a turn turns on.
  float woundRoom = widest[1];
  if (columnsLeft < nameLeast) {
    woundRoom = std::max(0.0f, woundRoom - (nameLeast - columnsLeft));
    columnsLeft = right - (widest[0] + woundRoom + widest[2] + 2 * kColumnGap);
  }
  const float actionsX = right - widest[2];
  const float woundX = actionsX - kColumnGap - woundRoom;
  const float initiativeRight = woundX - kColumnGap;

  for (std::size_t k = 0; k < rows_.size(); ++k) {
    ListEntry<Character>* entry = rows_[k].entry;
    const TrackerRow& row = shown[k];
    Colour base = kPlainRow;
    Colour ink = {0, 0, 0, 1};
    if (row.current) {
      base = kCurrentRow;
    } else if (row.fallen) {
      base = kFallenRow;
      ink = kFallenText;
    }
    // The row's box is set every frame from its state, the pointer's highlight on top.
    entry->background = lifted(base, inputState.hovered == entry);
    entry->foreground = {ink.r, ink.g, ink.b, entry->foreground.a};
    // The name keeps what the figures leave it.
    const float room = columnsLeft - kColumnGap - entry->x - kEntryMargin;
    entry->caption = textFont.fit(rows_[k].caption, std::max(room, 0.0f), entry->textSize);
    entry->width = textFont.textWidth(entry->caption, entry->textSize) + kEntryMargin;
    if (!entry->visible) continue;

    if (row.current || row.fallen) {
      glPushMatrix();
      glTranslatef(entry->x, entry->y, 0);
      glColor4f(base.r, base.g, base.b, alpha);
      fillBox(right + 0.25f - entry->x, entry->height);
      glPopMatrix();
    }
    glColor4f(ink.r, ink.g, ink.b, alpha);
    const float top = entry->y + (entry->height - kTrackerSize - 0.1f) * 0.5f;
    drawTracker(row.initiative, initiativeRight - trackerWidth(row.initiative), top);
    drawTracker(textFont.fit(row.wound, woundRoom / kCondensed, kTrackerSize), woundX, top);
    drawTracker(row.actions, actionsX, top);
  }
  rowScroll.drawBar(*this, alpha);
}

template <>
int DeleteButton<Combat, Character>::remove(Window*) {
  if (owner == nullptr) return 1;
  // The list window rebuilds and destroys this button: nothing of it is touched afterwards.
  owner->removeCombatant(record);
  return 1;
}
