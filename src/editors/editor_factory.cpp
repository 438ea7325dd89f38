#include "editors/editor_factory.h"

#include <algorithm>
#include <string>

#include "editors/edit_window.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "ui/text_font.h"

namespace {

// The frame alone, titled after its record, for a record kind whose own editor is not part of
// the program yet. It watches the record like every editor: it closes when the record goes away,
// and a second right click on the record's row brings it to the top.
template <class T>
class RecordFrame : public _EditWindow<T> {
 public:
  RecordFrame(T* record, Window* parent, std::string title)
      : _EditWindow<T>(record, parent, std::move(title)) {}

  void build() override {
    this->destroyChildren();
    const float titleWidth = textFont.textWidth(this->title, this->textSize + 0.25f);
    this->setSize(std::max(kMinimumWidth, titleWidth + 1.5f), kHeight);
  }

 private:
  static constexpr float kMinimumWidth = 21;
  static constexpr float kHeight = 4.5f;
};

}  // namespace

Window* openEditor(Window* parent, Character& character) {
  return new RecordFrame<Character>(&character, parent, character.name);
}

Window* openEditor(Window* parent, Item& item) {
  return new RecordFrame<Item>(&item, parent, item.name);
}

Window* openEditor(Window* parent, Skill& skill) {
  return new RecordFrame<Skill>(&skill, parent, skill.name);
}

Window* openEditor(Window* parent, Faction& faction) {
  return new RecordFrame<Faction>(&faction, parent, "Faction: " + faction.name);
}
