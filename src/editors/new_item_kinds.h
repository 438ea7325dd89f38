#pragma once
// "New" in the item list asks which kind of item to make: "New Item" offers "Item", "Ranged
// Weapon", "Melee Weapon", "Armor" and "Grenade". The one chosen is made under a free name ("New
// Ranged Weapon 2") with every field at its kind's starting value, added to the catalogue and
// opened in its editor, and the question closes. A right click on it closes it without making
// anything.
//
// The question stands beside the list and follows nothing but the list: it makes nothing once the
// list has gone.

#include <string>

#include "editors/list.h"
#include "ui/dialogue.h"
#include "ui/window.h"

class Item;

class NewItemKinds : public Dialogue {
 public:
  // To the right of `list`, in the list's parent.
  explicit NewItemKinds(List<Item>& list);

  // The sender is the button of a kind, named after the kind's caption.
  int kindChosen(Window* sender);
  void rightClicked() override;

  static constexpr float kWidth = 15;
  static constexpr float kButtonHeight = 2.5f;
  static constexpr float kButtonPitch = 3;

 private:
  WindowTracker list_;
};

// The captions of the kinds, in the order they are offered.
inline constexpr const char* kItemKindCaptions[] = {"Item", "Ranged Weapon", "Melee Weapon",
                                                    "Armor", "Grenade"};

// A new item of the kind named by `caption` (one of kItemKindCaptions) under the first free name of
// "New " and the caption, appended to the list's catalogue; none for another caption.
Item* makeNewItem(List<Item>& list, const std::string& caption);
