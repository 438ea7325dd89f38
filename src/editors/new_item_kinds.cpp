/*
 * Offers one button for each caption and turns a press into a new catalogue item. A button's name
 * carries the caption to kindChosen, which hands it to makeNewItem; there it is compared with
 * captions cut from the kinds' record headers, so the two spellings must agree.
 */
#include "editors/new_item_kinds.h"

#include "rules/item.h"
#include "rules/item_fields.h"
#include "ui/button.h"

namespace {

constexpr float kTitleBar = 3;
constexpr float kButtonX = 1;
constexpr float kBottomMargin = 1;

// The caption a kind is offered by: its record header without the brackets.
template <class Kind>
std::string captionOf(Kind) {
  const std::string_view header = Kind::recordHeader;
  // Drops the first and last character: of a 7-character header such as "[Armor]", the 5 from
  // index 1 are kept.
  return std::string(header.substr(1, header.size() - 2));
}

}  // namespace

Item* makeNewItem(List<Item>& list, const std::string& caption) {
  if (list.records == nullptr) return nullptr;
  Item* made = nullptr;
  forEachItemKind([&](auto kind) {
    // The null test stops a later kind from replacing an item already made, which would leak it.
    if (made == nullptr && captionOf(kind) == caption) made = decltype(kind)::make();
  });
  if (made == nullptr) return nullptr;
  made->name = freeName(*list.records, "New " + caption);
  list.records->push_back(made);
  return made;
}

NewItemKinds::NewItemKinds(List<Item>& list)
    : Dialogue(list.parent, "New Item", list.x + list.width, list.y, kWidth,
               kTitleBar + std::size(kItemKindCaptions) * kButtonPitch + kBottomMargin),
      list_(&list) {
  textSize = list.textSize;
  closeBox = true;
  // The first button starts at 3.5 and the fifth at 15.5, ending at 18; the height of 19 leaves
  // the bottom margin of 1.
  float y = kTitleBar + (kButtonPitch - kButtonHeight);
  for (const char* caption : kItemKindCaptions) {
    auto* button = new Button(this, caption, kButtonX, y, kWidth - 2 * kButtonX, kButtonHeight);
    button->name = caption;
    button->onClick = Callback(this, &NewItemKinds::kindChosen);
    y += kButtonPitch;
  }
}

int NewItemKinds::kindChosen(Window* sender) {
  auto* list = dynamic_cast<List<Item>*>(list_.get());
  if (list != nullptr && sender != nullptr) {
    if (Item* made = makeNewItem(*list, sender->name)) list->made(*made);
  }
  // Destroys the question; nothing of it is touched afterwards.
  close(this);
  return 0;
}

void NewItemKinds::rightClicked() {
  close(this);
}

Window* askItemKind(List<Item>& list) {
  return new NewItemKinds(list);
}
