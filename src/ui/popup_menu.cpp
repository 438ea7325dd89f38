#include "ui/popup_menu.h"

#include <algorithm>
#include <utility>

#include "platform/window_library.h"
#include "ui/input_state.h"
#include "ui/menu_entry.h"
#include "ui/text_font.h"

namespace {

// The box round the rows: the toolkit's grey box with its black outline. A left click on its
// edge between the rows is no choice; it keeps the keyboard focus with the menu, so that Escape
// still closes it.
class PopupBox : public Window {
 public:
  using Window::Window;
  void released() override {}
};

// Whether `window` is `ancestor` or lies inside it.
bool within(const Window* window, const Window* ancestor) {
  for (; window != nullptr; window = window->parent) {
    if (window == ancestor) return true;
  }
  return false;
}

}  // namespace

UnitPoint popupMenuPosition(UnitPoint pointer, UnitPoint size, UnitPoint bounds) {
  const float x = pointer.x - PopupMenu::kPointerInset;
  const float y = pointer.y - PopupMenu::kInset - PopupMenu::kRowHeight / 2;
  return {std::clamp(x, 0.0f, std::max(bounds.x - size.x, 0.0f)),
          std::clamp(y, 0.0f, std::max(bounds.y - size.y, 0.0f))};
}

PopupMenu::PopupMenu(Window* parent, UnitPoint pointer, std::vector<PopupRow> rows,
                     UnitPoint bounds)
    : Window(parent, 0, 0, bounds.x, bounds.y), focusBefore_(inputState.keyboardFocus) {
  // The catcher covers the bounds from the screen's corner, wherever the parent lies.
  if (parent != nullptr) {
    const UnitPoint origin = parent->absolutePosition();
    x = -origin.x;
    y = -origin.y;
    setFloating(true);
  }
  background.a = 0;
  border.a = 0;
  textSize = kTextSize;

  float widest = 0;
  for (const PopupRow& r : rows)
    widest = std::max(widest, textFont.textWidth(r.caption, kTextSize));
  const float rowWidth = std::max(kMinWidth, widest + kCaptionRoom);
  const UnitPoint size{rowWidth + 2 * kInset,
                       kRowHeight * static_cast<float>(rows.size()) + 2 * kInset};
  const UnitPoint at = popupMenuPosition(pointer, size, bounds);
  box_ = new PopupBox(this, at.x, at.y, size.x, size.y, "popup box");
  box_->onRightClick = Callback(this, &PopupMenu::dismissed);
  float top = kInset;
  for (PopupRow& r : rows) {
    auto* entry = new MenuEntry(box_, r.caption, kInset, top, rowWidth, kRowHeight, r.caption);
    entry->onClick = Callback(this, &PopupMenu::rowClicked);
    entry->onRightClick = Callback(this, &PopupMenu::dismissed);
    rows_.push_back(entry);
    actions_.push_back(std::move(r.action));
    top += kRowHeight;
  }
  // Only a menu in the window tree takes the keys: one fed by hand lives in another window.
  if (parent != nullptr) inputState.keyboardFocus = this;
}

PopupMenu::~PopupMenu() {
  // The base destructor clears the input state's references to this window afterwards; the
  // rows' references go with the rows.
  Window* focus = inputState.keyboardFocus;
  if (parent != nullptr && (focus == nullptr || within(focus, this))) {
    inputState.keyboardFocus = focusBefore_.get();
  }
}

void PopupMenu::draw(float) {}

void PopupMenu::clicked() {
  close(this);
}

void PopupMenu::rightClicked() {
  close(this);
}

void PopupMenu::buttonPressed(int) {
  close(this);
}

void PopupMenu::mouseWheel(int) {
  close(this);
}

void PopupMenu::keyPressed(int key) {
  if (key == glfw2::kKeyEsc) close(this);
}

void PopupMenu::choose(std::size_t index) {
  std::function<void()> action;
  if (index < actions_.size()) action = std::move(actions_[index]);
  close(this);
  if (action) action();
}

void PopupMenu::clickAt(float px, float py) {
  const Window* hit = windowAt(this, px, py);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (hit == rows_[i]) {
      choose(i);
      return;
    }
  }
  // The box's own edge chooses nothing and leaves the menu open, as in the window tree.
  if (hit != box_) close(this);
}

std::vector<std::string> PopupMenu::captions() const {
  std::vector<std::string> all;
  for (const MenuEntry* entry : rows_) all.push_back(entry->caption);
  return all;
}

MenuEntry* PopupMenu::row(std::size_t index) const {
  return index < rows_.size() ? rows_[index] : nullptr;
}

int PopupMenu::rowClicked(Window* sender) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i] == sender) {
      choose(i);
      return 0;
    }
  }
  return 0;
}

int PopupMenu::dismissed(Window*) {
  close(this);
  return 0;
}
