#pragma once
// The base of everything on screen.
//
// Windows form one tree rooted in the application window. Geometry is in screen units (the
// screen is 100 x 100, origin top-left, y downwards); a window's x and y are relative to its
// parent. A window draws itself and then its children in list order, so the last child is the
// topmost, and it receives input through the virtual operations below, which the dispatcher
// (ui/input_state.h) calls.
//
// Ownership: a window owns its children and deletes them when it is deleted. Every window with a
// parent must therefore be created with `new`; only the root (an automatic object of the entry
// function) and balloons (owned by the input state) have no parent. Callbacks and the input state
// hold non-owning references; the destructor clears every input-state reference to the window.
//
// `children` is read by anyone but changed only through the operations below: each window keeps
// its own place in its parent's list, so that unlinking it (on destruction, a raise, a move) takes
// no search, and closing a window of ten thousand rows costs ten thousand steps, not their square.
//
// A floating window (setFloating) is owned by its parent and placed in its parent's coordinates
// like any other, but it stacks among the top-level windows, the root's children: each of them
// and each floating window is drawn and hit in the order in which it was last opened, raised or
// moved. A dialogue a panel opens (the combat tool's dice rollers) thus comes over every window
// opened before it (a record list, the "Combat Log") and under every one opened after it.
//
// Hazard: an event operation or callback may destroy its own window, its parent dialogue or
// anything else (a button closing its dialogue). Code that calls one must not touch the window
// afterwards unless it re-reads it from `inputState` or holds a `WindowTracker` on it.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "ui/callback.h"
#include "ui/input_state.h"
#include "ui/placement.h"

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend bool operator==(const Colour&, const Colour&) = default;
};

class Window {
 public:
  // Appends the new window to the end of `parent`'s children (when a parent is given) and copies
  // the parent's opacity (`foreground.a`) and `textSize`.
  Window(Window* parent, float x, float y, float width, float height, std::string name = "");
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Unlinks the window from its parent, clears the input-state references to it, then destroys
  // its children first to last.
  virtual ~Window();

  // The event and drawing operations, in this order; subclasses add theirs after the last one.
  virtual void keyPressed(int key);
  // Draws `text` inside the window's rectangle in the current OpenGL colour, aligned by
  // `textAlign` and centred vertically, at size `textSize`.
  virtual void drawText(const std::string& text);
  // The default draws the background box and its border.
  virtual void draw(float alpha);
  virtual bool isOpen();
  virtual void mouseWheel(int delta);
  virtual void mouseEntered();
  virtual void mouseMoved(int dx, int dy);
  virtual void mouseLeft();
  // The default takes the keyboard focus, then raises onRelease.
  virtual void released();
  virtual void focusLost();
  virtual void buttonPressed(int button);
  virtual void buttonReleased(int button);
  virtual void clicked();
  virtual void spareEvent();
  virtual void rightClicked();
  virtual void childDragBegan(Window* child);
  virtual void childDropRefused(Window* child);
  virtual void childDropAccepted(Window* child);
  // The default answers onDrop's result (false when unset).
  virtual bool dropReceived(Window* dragged);
  // The default removes the child from `children`; the child keeps its `parent`.
  virtual void childMoveBegan(Window* child);
  // The default appends the child to `children` (once: an earlier entry is removed first) and
  // sets its parent to this window.
  virtual void childMoveEnded(Window* child);
  // Called by the draw traversal just before it reads the window's place and draws it: a window
  // that builds its contents lazily (the editors) builds them here, so that the size and place it
  // then takes show in the same frame. The default does nothing.
  virtual void prepareDraw();

  // Moves this window to the end of its parent's children, so that it is drawn last and hit
  // first. A window that is not in its parent's list (one being moved) stays out of it.
  void raise();
  // Destroys every child (for windows that rebuild their contents).
  void destroyChildren();
  // The sums of x and of y over this window and all its ancestors.
  UnitPoint absolutePosition() const;
  // Callback form: raises onClose with this window, then deletes this window. The sender is
  // ignored. Returns 0. Nothing of the window may be touched after the call.
  int close(Window* sender);

  // Makes the window stack among the top-level windows (see above), or with its siblings again.
  void setFloating(bool floating);
  bool floating() const { return floating_; }
  // The window's place in the order of stacking: larger is later, over the smaller ones. Set
  // when the window is put into its parent's children, by `raise` and at the end of a move.
  std::uint64_t stackedAt() const { return stackedAt_; }
  // Whether the window is in its parent's children (not while it is being moved).
  bool listed() const { return linked_; }

  std::list<Window*> children;
  Window* parent;
  std::string name;
  float x;
  float y;
  float width;
  float height;
  // Text colour; its alpha is the window's opacity, which multiplies into the drawing alpha of
  // the window and its whole subtree.
  Colour foreground = {0, 0, 0, 1};
  Colour background = {0.7f, 0.7f, 0.7f, 1};
  Colour border = {0, 0, 0, 1};
  bool visible = true;
  bool dragDrop = false;
  bool movable = false;
  bool keepOrder = true;
  float textSize = 1.5f;
  int textAlign = 0;  // kAlignLeft, kAlignRight or kAlignCentre
  Callback onClick;
  Callback onSpare;
  Callback onRightClick;
  Callback onEnter;
  Callback onMove;
  Callback onLeave;
  Callback onRelease;
  Callback onFocusLost;
  Callback onDrop;
  Callback onChildDragBegan;
  Callback onChildDropRefused;
  Callback onChildDropAccepted;
  Callback onChildMoveEnded;
  Callback onChildMoveBegan;
  Callback onClose;
  // Every dialogue made as a child of this window floats (ui/dialogue.h).
  bool liftsDialogues = false;
  // Raised with a floating child just before it is drawn for the first time, so that its owner
  // may place it where it is out of the way, its size known by then.
  Callback onPlaceChild;
  // Parts of this window, in its own coordinates, that a window opening over it keeps clear of
  // where it can (the combat tool's round buttons). Read from the root and its children.
  std::vector<Box> keptClear;

 private:
  // Puts this window at the end of its parent's children and remembers the place; takes it out
  // of the list it is in first, so that it is never listed twice.
  void linkIntoParent();
  // Takes this window out of its parent's children, when it is listed there.
  void unlinkFromParent();

  // This window's entry in parent->children while `linked_`. List positions stay valid while
  // other entries come and go, so the entry is found without walking the list.
  std::list<Window*>::iterator place_;
  bool linked_ = false;
  bool floating_ = false;
  bool placed_ = false;
  std::uint64_t stackedAt_ = 0;

  friend bool drawTree(Window* window, float alpha);
};

constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;

// The top of the tree that holds `window`: the application window, parent of the editors and
// sheets.
Window* rootOf(Window* window);
const Window* rootOf(const Window* window);

// Hit test: the window under (x, y), given in the coordinates of `root`'s parent. The root's own
// rectangle is not tested, so the root is the answer wherever no child lies. Edges count as
// inside; the later of two overlapping siblings wins; invisible windows and their subtrees are
// skipped. For a root without a parent, its floating descendants are tried with its children in
// their order of stacking; below the top level floating windows are passed over.
Window* windowAt(Window* root, float x, float y);

// Draw traversal: draws `window` and its subtree with the given alpha and returns the window's
// isOpen answer; false for an invisible window or one wholly outside its parent's rectangle
// (neither is drawn). There is no clipping. Floating windows are drawn by the root of their tree
// (the ancestor without a parent), among its children in the order of stacking, at their places
// and with the opacity of their ancestors.
//
// Hazard: a draw operation may rebuild its own children (editors do) but must not destroy itself
// or a sibling.
bool drawTree(Window* window, float alpha);

// A filled box and its outline from (0, 0) to (width, height) in the current colour and
// coordinates. The corners go top-left, bottom-left, bottom-right, top-right: counter-clockwise on
// screen, so the quad is a front face and survives back-face culling. Every flat box of the
// toolkit is drawn through these, so that the winding rule lives in one place.
void fillBox(float width, float height);
void outlineBox(float width, float height);

// The grey levels of a bevel: a raised button has light top and left edges and dark bottom and
// right ones, a pressed button and an edit field the other way round.
constexpr float kBevelLight = 0.85f;
constexpr float kBevelDark = 0.55f;

// The bevel of the box from (0, 0) to (width, height): the top and left edges in grey `topLeft`
// at opacity `topLeftAlpha`, the bottom and right ones in grey `bottomRight` at its own opacity.
void drawBevel(float width, float height, float topLeft, float topLeftAlpha, float bottomRight,
               float bottomRightAlpha);

// A non-owning reference that becomes null when its window is destroyed. Hold one across a call
// that might destroy the window. Trackers are not copyable and must not outlive the frame loop's
// thread of control (they are registered in a process-wide list).
class WindowTracker {
 public:
  explicit WindowTracker(Window* window);
  WindowTracker(const WindowTracker&) = delete;
  WindowTracker& operator=(const WindowTracker&) = delete;
  ~WindowTracker();

  Window* get() const { return window_; }
  explicit operator bool() const { return window_ != nullptr; }
  void reset(Window* window) { window_ = window; }

  // Clears every tracker on `window`; the window destructor calls it.
  static void windowDestroyed(const Window* window);

 private:
  Window* window_;
  WindowTracker* previous_ = nullptr;
  WindowTracker* next_ = nullptr;
};
