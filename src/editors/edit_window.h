#pragma once
// The editor frame: the dialogue every record editor is built on (character sheet, item, skill,
// faction and cell editors).
//
// The frame watches its record. A change of the record only marks the frame dirty; the contents
// are rebuilt by `build` at the next draw, never inside the event handler that changed the
// record. A handler may therefore change the record from a button that `build` is going to
// destroy: the button lives until the frame draws again, after the handler has returned.
//
// When the record is destroyed the frame destroys itself (the Observer's `delete this`) without
// raising `onClose`: there is nobody left to hand a result to. Editors must therefore always be
// created with `new`, and code that keeps a pointer to an open editor must learn of its end
// through `onClose` or a WindowTracker.
//
// The record is not owned. A concrete editor is `EditWindow<T>`, supplied by the editor of each
// record kind as an explicit specialization deriving from `_EditWindow<T>`.

#include <string>
#include <type_traits>
#include <utility>

#include "editors/editor_place.h"
#include "rules/observed.h"
#include "ui/dialogue.h"

class Character;
class Faction;

template <class T>
class _EditWindow : public Dialogue, public Observer {
 public:
  // A frame at (0, 0) of `parent`, 1 x 1 until the first build. A right click on the frame
  // itself (outside its child windows) closes it.
  //
  // The first build gives the frame its size; the frame then takes its opening place
  // (editors/editor_place.h): where it stands, unless that covers the menu bar, leaves the screen
  // or covers the combat tool's round buttons. A frame the game master has not moved since takes
  // its place again when a rebuild changes its size; one that was dragged stays where it was put.
  _EditWindow(T* record, Window* parent, std::string title)
      : Dialogue(parent, std::move(title), 0, 0, 1, 1, ""), record(record) {
    if (record != nullptr) observe(*record);
    onRightClick = Callback(static_cast<Window*>(this), &Window::close);
    closeBox = true;
  }

  // Replaces the frame's contents from the record and sets the frame's size; it starts from the
  // frame's current position. Called from the draw traversal only (`prepareDraw`, `draw`).
  //
  // Hazard: `build` runs inside the draw traversal and must never destroy the frame itself (the
  // traversal goes on with the frame's children afterwards). To close an editor whose record is
  // unusable, hide it and close it from an event handler instead.
  virtual void build() = 0;

  // The record notified a change: rebuild at the next draw.
  void refresh() override { dirty = true; }

  // Builds when dirty, before the draw traversal reads the frame's place.
  void prepareDraw() override {
    bringUpToDate();
    prepared_ = true;
  }

  // Builds when dirty unless the traversal did just before (once per frame: a change the build
  // itself notifies waits for the next one).
  void draw(float alpha) override {
    if (!prepared_) bringUpToDate();
    prepared_ = false;
    Dialogue::draw(alpha);
  }

  // The character sheet and the faction editor show a row that is dragged out of them
  // half-transparent in place, and opaque again when its drop is refused.
  void childDragBegan(Window* child) override {
    if constexpr (kFadesDraggedRows) {
      if (child != nullptr) child->foreground.a = kDraggedRowOpacity;
    }
    Dialogue::childDragBegan(child);
  }
  void childDropRefused(Window* child) override {
    if constexpr (kFadesDraggedRows) {
      if (child != nullptr) child->foreground.a = 1;
    }
    Dialogue::childDropRefused(child);
  }

  // True until the first build, and again after every change of the record.
  bool dirty = true;
  // The record edited; not owned.
  T* record;

 private:
  void bringUpToDate() {
    if (!dirty) return;
    // Cleared first, so that a change the build itself notifies is picked up at the next draw
    // instead of being lost.
    dirty = false;
    const float oldWidth = width;
    const float oldHeight = height;
    build();
    const bool resized = width != oldWidth || height != oldHeight;
    const bool moved = placed_ && (x != placedAt_.x || y != placedAt_.y);
    if (placed_ && (moved || !resized)) return;
    placedAt_ = editorPlace(*this, {x, y});
    x = placedAt_.x;
    y = placedAt_.y;
    placed_ = true;
  }

  // Whether the frame has taken its opening place, and where: a frame found elsewhere later was
  // moved by the game master.
  bool placed_ = false;
  UnitPoint placedAt_;
  // Set by prepareDraw, cleared by the draw that follows it.
  bool prepared_ = false;

  static constexpr bool kFadesDraggedRows =
      std::is_same_v<T, Character> || std::is_same_v<T, Faction>;
  static constexpr float kDraggedRowOpacity = 0.5f;
};

// The concrete editor of a record kind. There is deliberately no general definition: each kind
// has its own editor, declared as `template <> class EditWindow<Character> : public
// _EditWindow<Character> { ... };` in that editor's header.
template <class T>
class EditWindow;
