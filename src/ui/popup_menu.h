#pragma once
// A small menu that opens at the pointer: a column of rows, each a caption and what choosing it
// does (the map's right click on a figure offers "Sheet" and "Reveal name").
//
// While it is open it is modal: an invisible catcher covers the whole screen under it, so that a
// left, right or middle click anywhere else, or the wheel, only closes the menu and reaches no
// other window; and it holds the keyboard focus, so that Escape closes it (other keys still
// reach the keyboard shortcuts, as they do from any window that is no edit field). A left click
// on a row closes the menu and then does the row's action; a right click on a row closes it
// without a choice. The box is placed so that its first row lies under the pointer, so a right
// click followed by a left click in place chooses the first row; near an edge it moves inwards
// and stays wholly inside the screen (or the bounds it is given).
//
// A menu in the window tree is a floating child of the window that opens it: it comes over every
// window opened before it and goes away with its owner. A menu without a parent is drawn and fed
// by hand (a second top-level window, which has no dispatcher of its own): its owner draws it with
// drawTree and passes a left click on with `clickAt`; such a menu leaves the keyboard focus alone.
//
// Ownership: the menu owns its box and rows; it is created with `new` and deletes itself when it
// closes (the inherited `close`: onClose, then delete). The actions belong to the owner; each
// runs after the menu is gone, so it may open or close any window, the owner's own included.
// When the menu closes, the keyboard focus goes back to the window that had it before, if that
// window is still there and nobody has taken the focus meanwhile.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/screen_state.h"
#include "ui/window.h"

class MenuEntry;

struct PopupRow {
  std::string caption;
  std::function<void()> action;
};

class PopupMenu : public Window {
 public:
  static constexpr float kRowHeight = 2.5f;
  static constexpr float kTextSize = 1.5f;
  // The box's narrowest width, and the room beside the widest caption.
  static constexpr float kMinWidth = 10;
  static constexpr float kCaptionRoom = 2;
  // The space between the box's edge and its rows.
  static constexpr float kInset = 0.25f;
  // How far left of the pointer the box begins, so that the pointer lies inside the first row.
  static constexpr float kPointerInset = 1;

  // Opens the menu with its first row under `pointer` (in the coordinates of the screen, the
  // root's, whatever the parent), inside the `bounds` x `bounds` area from the screen's corner.
  PopupMenu(Window* parent, UnitPoint pointer, std::vector<PopupRow> rows,
            UnitPoint bounds = {kScreenUnits, kScreenUnits});
  ~PopupMenu() override;

  // The catcher draws nothing; the box and its rows draw themselves.
  void draw(float alpha) override;
  // A click on the catcher, beside the box: the menu closes.
  void clicked() override;
  void rightClicked() override;
  void buttonPressed(int button) override;
  void mouseWheel(int delta) override;
  // Escape closes the menu.
  void keyPressed(int key) override;

  // Closes the menu, then does the action of row `index` (nothing for an index past the rows).
  // Nothing of the menu may be touched after the call.
  void choose(std::size_t index);
  // For a menu fed by hand: a left click at (x, y) in the screen's coordinates chooses the row
  // there, and anywhere else closes the menu. Nothing of the menu may be touched after the call.
  void clickAt(float x, float y);

  // The row captions, top to bottom.
  std::vector<std::string> captions() const;
  // Row `index`, a menu entry of the box, or none.
  MenuEntry* row(std::size_t index) const;
  // The box that holds the rows.
  Window* box() const { return box_; }

  // The callback forms bound to the rows and the box.
  int rowClicked(Window* sender);
  int dismissed(Window* sender);

 private:
  Window* box_ = nullptr;
  std::vector<MenuEntry*> rows_;
  std::vector<std::function<void()>> actions_;
  // The window that had the keyboard focus when the menu opened.
  WindowTracker focusBefore_;
};

// The top-left corner of a `size` box opened at `pointer`: kPointerInset left of it and half a
// row above it, moved inwards where it would leave the `bounds` area.
UnitPoint popupMenuPosition(UnitPoint pointer, UnitPoint size, UnitPoint bounds);
