#include "editors/list_entry.h"

#include <cstdio>

#include "editors/editor_factory.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "ui/balloon.h"
#include "ui/text_font.h"
#include "ui/window.h"

namespace {

constexpr float kBalloonTextSize = 1.5f;
// Added to the caption's width, and to the height given, when a row sizes itself.
constexpr float kRowWidthMargin = 0.75f;
constexpr float kRowHeightMargin = 0.5f;

}  // namespace

std::string entryCaption(const Character* record) {
  if (record == nullptr) return std::string();
  return record->isNPC ? record->name + " (npc)" : record->name;
}

std::string entryCaption(const Item* record) {
  return record != nullptr ? record->name : std::string();
}

std::string entryCaption(const Faction* record) {
  return record != nullptr ? record->name : std::string();
}

std::string entryCaption(const Skill* record) {
  return record != nullptr ? record->name : std::string();
}

std::string balloonText(const Character&) {
  return std::string();
}

std::string balloonText(const Item& record) {
  return infoText(record);
}

std::string balloonText(const Faction& record) {
  // The initiative line is formatted on its own, so a long faction name is never cut.
  char initiative[32];
  std::snprintf(initiative, sizeof initiative, "  Init: %d\n", record.initiative);
  std::string text = record.name + initiative;
  // A line break before every member leaves a blank line under the heading.
  for (const Character* member : record.members) {
    text += '\n';
    if (member != nullptr) text += member->name;
  }
  return text;
}

std::string balloonText(const Skill&) {
  return std::string();
}

template <class T>
_ListEntry<T>::_ListEntry(Window* parent, T* record, float x, float y, float width, float height)
    : MenuEntry(parent, entryCaption(record), x, y, width, height,
                record != nullptr ? record->name : std::string()),
      record(record) {
  this->width = textFont.textWidth(caption, height) + kRowWidthMargin;
  this->height = height + kRowHeightMargin;
  dragDrop = true;
}

template <class T>
ListEntry<T>::ListEntry(Window* parent, T* record, float x, float y, float width, float height)
    : _ListEntry<T>(parent, record, x, y, width, height) {}

template <class T>
void ListEntry<T>::mouseEntered() {
  // onEnter may destroy the row.
  WindowTracker self(this);
  MenuEntry::mouseEntered();
  if (!self || this->record == nullptr) return;
  new Balloon(balloonText(*this->record), kBalloonTextSize);
}

template <class T>
void ListEntry<T>::rightClicked() {
  WindowTracker self(this);
  MenuEntry::rightClicked();
  if (!self || this->record == nullptr) return;
  T& record = *this->record;
  // An editor is open: bring it to the top instead of opening a second one. An observer that is
  // not a window has nothing to show; one that does not show the record at all is passed over.
  for (_Observer* observer : record.observers) {
    if (!observer->showsRecord()) continue;
    if (auto* open = dynamic_cast<Window*>(observer)) open->raise();
    return;
  }
  openEditor(rootOf(this), record);
}

template class _ListEntry<Character>;
template class _ListEntry<Item>;
template class _ListEntry<Faction>;
template class _ListEntry<Skill>;
template class ListEntry<Character>;
template class ListEntry<Item>;
template class ListEntry<Faction>;
template class ListEntry<Skill>;
