#include "editors/editor_place.h"

#include <vector>

#include "editors/menu_bar.h"
#include "ui/placement.h"
#include "ui/screen_state.h"
#include "ui/window.h"

namespace {

// An editor beside a kept part stands this far from it.
constexpr float kGap = 1;

// The kept parts of `window`, in the coordinates whose origin is the screen point `origin`.
void addKeptParts(const Window& window, UnitPoint origin, std::vector<Box>& parts) {
  if (!window.visible || window.keptClear.empty()) return;
  const UnitPoint at = window.absolutePosition();
  for (const Box& part : window.keptClear) {
    parts.push_back({part.x + at.x - origin.x, part.y + at.y - origin.y, part.width, part.height});
  }
}

}  // namespace

UnitPoint editorPlace(const Window& editor, UnitPoint asked) {
  const UnitPoint origin =
      editor.parent != nullptr ? editor.parent->absolutePosition() : UnitPoint{0, 0};
  const Box belowMenuBar{-origin.x, kMenuBarHeight - origin.y, kScreenUnits,
                         kScreenUnits - kMenuBarHeight};

  const Window* root = rootOf(&editor);
  std::vector<Box> kept;
  if (root != &editor) addKeptParts(*root, origin, kept);
  for (const Window* top : root->children) {
    if (top != &editor) addKeptParts(*top, origin, kept);
  }

  const float width = editor.width;
  const float height = editor.height;
  std::vector<UnitPoint> tries{asked};
  for (const Box& part : kept) {
    tries.push_back({part.right() + kGap, asked.y});
    tries.push_back({asked.x, part.bottom() + kGap});
  }
  const std::vector<UnitPoint> edges =
      placesToTry(asked, width, height, belowMenuBar, belowMenuBar, kept);
  // The first of them is the place asked for, tried already.
  tries.insert(tries.end(), edges.begin() + 1, edges.end());
  return clearPlace(asked, width, height, tries, belowMenuBar, kept);
}
