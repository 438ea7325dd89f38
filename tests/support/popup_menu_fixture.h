#pragma once
// Test support for the pop-up menu (ui/popup_menu.h) under the dispatcher fixture: the menu open
// in a window tree, and a choice made as the user makes it, a left click on the row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatcher_fixture.h"
#include "ui/menu_entry.h"
#include "ui/popup_menu.h"

namespace ui_test {

// The pop-up menu open in the tree under `window` (the one opened last, should there be more),
// or none.
inline PopupMenu* openPopupMenu(const Window& window) {
  PopupMenu* found = nullptr;
  for (Window* child : window.children) {
    if (auto* menu = dynamic_cast<PopupMenu*>(child)) found = menu;
    if (PopupMenu* inside = openPopupMenu(*child)) found = inside;
  }
  return found;
}

// The captions of the menu open under `root`; none when no menu is open.
inline std::vector<std::string> popupCaptions(const Window& root) {
  const PopupMenu* menu = openPopupMenu(root);
  return menu != nullptr ? menu->captions() : std::vector<std::string>();
}

// Clicks the row `caption` of the menu open under `root`, in the middle of the row, and checks
// that the menu closed. A missing menu or row fails the test.
inline void chooseFromPopupMenu(DispatchTest& test, const Window& root,
                                const std::string& caption) {
  PopupMenu* menu = openPopupMenu(root);
  ASSERT_NE(menu, nullptr) << "no menu to choose \"" << caption << "\" from";
  const std::vector<std::string> captions = menu->captions();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (captions[i] != caption) continue;
    const MenuEntry* row = menu->row(i);
    const UnitPoint p = row->absolutePosition();
    test.moveTo(p.x + row->width / 2, p.y + row->height / 2);
    test.press();
    test.release();
    EXPECT_EQ(openPopupMenu(root), nullptr) << "the menu closes on a choice";
    return;
  }
  ADD_FAILURE() << "the menu has no \"" << caption << "\"";
}

}  // namespace ui_test
