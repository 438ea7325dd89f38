#include "ui/window.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/text_font.h"

namespace {

// The stacking order's clock: every window put at the top of its siblings takes the next number.
// Process-wide because the order runs across trees of parents (a floating dialogue against the
// root's children); it only ever grows.
std::uint64_t stackClock = 0;

// Every floating window alive, in no order. Kept apart from the tree so that the root finds them
// without walking every window (a list of ten thousand rows) at each frame and hit test.
std::vector<Window*>& floatingWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// The floating windows of `root`'s tree that are on screen: listed all the way up (none is being
// moved) and visible with every ancestor; in their order of stacking.
std::vector<Window*> floatersOf(Window* root) {
  std::vector<Window*> found;
  for (Window* f : floatingWindows()) {
    bool shown = true;
    Window* w = f;
    for (; w->parent != nullptr; w = w->parent) {
      if (!w->visible || !w->listed()) {
        shown = false;
        break;
      }
    }
    if (shown && w == root) found.push_back(f);
  }
  std::sort(found.begin(), found.end(),
            [](const Window* a, const Window* b) { return a->stackedAt() < b->stackedAt(); });
  return found;
}

// Where `f`'s parent lies in `root`'s coordinates, and the opacity of the ancestors between.
UnitPoint parentOrigin(const Window* f, const Window* root) {
  const UnitPoint parent = f->parent->absolutePosition();
  const UnitPoint top = root->absolutePosition();
  return {parent.x - top.x, parent.y - top.y};
}
float ancestorsAlpha(const Window* f, const Window* root) {
  float a = 1;
  for (const Window* w = f->parent; w != nullptr && w != root; w = w->parent) a *= w->foreground.a;
  return a;
}

}  // namespace

Window::Window(Window* parent, float x, float y, float width, float height, std::string name)
    : parent(parent), name(std::move(name)), x(x), y(y), width(width), height(height) {
  if (parent != nullptr) {
    linkIntoParent();
    foreground.a = parent->foreground.a;
    textSize = parent->textSize;
  }
}

Window::~Window() {
  setFloating(false);
  unlinkFromParent();

  // A child that is being moved was taken out of this window's children when its move began
  // and would otherwise outlive this window with a dangling parent; it goes down with the rest.
  Window* moving = inputState.dragged;
  if (moving != nullptr && inputState.dragParent == this && moving->parent == this &&
      !moving->linked_) {
    moving->linkIntoParent();
  }

  inputState.forget(this);
  WindowTracker::windowDestroyed(this);

  // Each child's destructor unlinks it from the front of the list by its remembered place.
  while (!children.empty()) delete children.front();
}

void Window::linkIntoParent() {
  unlinkFromParent();
  if (parent == nullptr) return;
  place_ = parent->children.insert(parent->children.end(), this);
  linked_ = true;
  stackedAt_ = ++stackClock;
}

void Window::setFloating(bool floating) {
  if (floating == floating_) return;
  floating_ = floating;
  auto& all = floatingWindows();
  if (floating) {
    all.push_back(this);
  } else {
    all.erase(std::find(all.begin(), all.end(), this));
  }
}

void Window::unlinkFromParent() {
  if (!linked_ || parent == nullptr) return;
  parent->children.erase(place_);
  linked_ = false;
}

void Window::keyPressed(int) {}

void Window::drawText(const std::string& text) {
  const float s = textSize;
  const float n = static_cast<float>(TextFont::lineCount(text));
  const float m = ((height - n * s) - 0.1f) * 0.5f;
  float left = m + 0.25f;
  if (textAlign == kAlignCentre) {
    left = (width - textFont.textWidth(text, s)) * 0.5f;
  } else if (textAlign == kAlignRight) {
    left = width - (textFont.textWidth(text, s) + m + 0.25f);
  }
  textFont.drawString(text, left, m, s);
}

void Window::draw(float alpha) {
  glColor4f(background.r, background.g, background.b, background.a * alpha);
  fillBox(width, height);
  glColor4f(border.r, border.g, border.b, border.a * alpha);
  outlineBox(width, height);
}

void fillBox(float width, float height) {
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0);
  glVertex3f(0, height, 0);
  glVertex3f(width, height, 0);
  glVertex3f(width, 0, 0);
  glEnd();
}

void outlineBox(float width, float height) {
  glBegin(GL_LINE_LOOP);
  glVertex3f(0, 0, 0);
  glVertex3f(0, height, 0);
  glVertex3f(width, height, 0);
  glVertex3f(width, 0, 0);
  glEnd();
}

void drawBevel(float width, float height, float topLeft, float topLeftAlpha, float bottomRight,
               float bottomRightAlpha) {
  glBegin(GL_LINES);
  glColor4f(topLeft, topLeft, topLeft, topLeftAlpha);
  glVertex3f(0, 0, 0);
  glVertex3f(0, height, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(width, 0, 0);
  glColor4f(bottomRight, bottomRight, bottomRight, bottomRightAlpha);
  glVertex3f(width, height, 0);
  glVertex3f(width, 0, 0);
  glVertex3f(width, height, 0);
  glVertex3f(0, height, 0);
  glEnd();
}

bool Window::isOpen() {
  return true;
}

void Window::prepareDraw() {}

void Window::mouseWheel(int) {}

void Window::mouseEntered() {
  onEnter(this);
}

void Window::mouseMoved(int, int) {
  onMove(this);
}

void Window::mouseLeft() {
  onLeave(this);
}

void Window::released() {
  inputState.keyboardFocus = this;
  onRelease(this);
}

void Window::focusLost() {
  onFocusLost(this);
}

void Window::buttonPressed(int) {}

void Window::buttonReleased(int) {}

void Window::clicked() {
  onClick(this);
}

void Window::spareEvent() {
  onSpare(this);
}

void Window::rightClicked() {
  onRightClick(this);
}

void Window::childDragBegan(Window* child) {
  onChildDragBegan(child);
}

void Window::childDropRefused(Window* child) {
  onChildDropRefused(child);
}

void Window::childDropAccepted(Window* child) {
  onChildDropAccepted(child);
}

bool Window::dropReceived(Window* dragged) {
  return onDrop(dragged) != 0;
}

void Window::childMoveBegan(Window* child) {
  if (child != nullptr && child->parent == this) child->unlinkFromParent();
  onChildMoveBegan(child);
}

void Window::childMoveEnded(Window* child) {
  if (child == nullptr) return;
  // Unlinking first keeps the child listed once even if something put it back meanwhile; a
  // window listed twice would be deleted twice.
  child->unlinkFromParent();
  child->parent = this;
  child->linkIntoParent();
  onChildMoveEnded(child);
}

void Window::raise() {
  if (parent == nullptr || !linked_) return;
  // Splicing within one list keeps the entry, so the remembered place stays right.
  auto& siblings = parent->children;
  siblings.splice(siblings.end(), siblings, place_);
  stackedAt_ = ++stackClock;
}

void Window::destroyChildren() {
  while (!children.empty()) delete children.front();
}

UnitPoint Window::absolutePosition() const {
  UnitPoint p;
  for (const Window* w = this; w != nullptr; w = w->parent) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

int Window::close(Window*) {
  // An onClose handler that destroys the window itself (or its parent) must not cause a second
  // deletion here.
  WindowTracker self(this);
  onClose(this);
  delete self.get();
  return 0;
}

namespace {

bool contains(const Window* c, float px, float py) {
  return c->visible && c->x <= px && px <= c->x + c->width && c->y <= py && py <= c->y + c->height;
}

}  // namespace

Window* rootOf(Window* window) {
  while (window->parent != nullptr) window = window->parent;
  return window;
}

const Window* rootOf(const Window* window) {
  while (window->parent != nullptr) window = window->parent;
  return window;
}

Window* windowAt(Window* root, float x, float y) {
  Window* w = root;
  if (w == nullptr) return nullptr;
  float px = x - w->x;
  float py = y - w->y;
  // The top level: the root's children and the floating windows of its tree, topmost first.
  Window* hit = nullptr;
  std::vector<Window*> floaters;
  if (root->parent == nullptr) floaters = floatersOf(root);
  auto floater = floaters.rbegin();
  for (auto it = w->children.rbegin(); it != w->children.rend() && hit == nullptr; ++it) {
    Window* c = *it;
    for (; floater != floaters.rend() && (*floater)->stackedAt() > c->stackedAt(); ++floater) {
      const UnitPoint origin = parentOrigin(*floater, root);
      if (contains(*floater, px - origin.x, py - origin.y)) {
        hit = *floater;
        break;
      }
    }
    if (hit == nullptr && !c->floating() && contains(c, px, py)) hit = c;
  }
  for (; hit == nullptr && floater != floaters.rend(); ++floater) {
    const UnitPoint origin = parentOrigin(*floater, root);
    if (contains(*floater, px - origin.x, py - origin.y)) hit = *floater;
  }
  if (hit == nullptr) return w;
  if (hit->floating()) {
    const UnitPoint origin = parentOrigin(hit, root);
    px -= origin.x;
    py -= origin.y;
  }
  for (w = hit;;) {
    px -= w->x;
    py -= w->y;
    hit = nullptr;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* c = *it;
      if (!c->floating() && contains(c, px, py)) {
        hit = c;
        break;
      }
    }
    if (hit == nullptr) return w;
    w = hit;
  }
}

bool drawTree(Window* window, float alpha) {
  if (window == nullptr || !window->visible) return false;
  window->prepareDraw();
  if (const Window* p = window->parent) {
    if (window->x > p->width || window->x + window->width < 0 || window->y > p->height ||
        window->y + window->height < 0) {
      return false;
    }
  }
  glPushMatrix();
  glTranslatef(window->x, window->y, 0);
  const float a = window->foreground.a * alpha;
  window->draw(a);
  std::vector<Window*> floaters;
  if (window->parent == nullptr) floaters = floatersOf(window);
  auto floater = floaters.begin();
  auto drawFloater = [&](Window* f) {
    if (!f->placed_) {
      f->placed_ = true;
      f->parent->onPlaceChild(f);
    }
    const UnitPoint origin = parentOrigin(f, window);
    glPushMatrix();
    glTranslatef(origin.x, origin.y, 0);
    drawTree(f, a * ancestorsAlpha(f, window));
    glPopMatrix();
  };
  // The next link is taken first so that a child which rebuilds itself out of the list during
  // its own drawing does not break the walk.
  for (auto it = window->children.begin(); it != window->children.end();) {
    Window* child = *it;
    ++it;
    if (child->floating_) continue;  // drawn by the root, in its order of stacking
    for (; floater != floaters.end() && (*floater)->stackedAt() < child->stackedAt(); ++floater) {
      drawFloater(*floater);
    }
    drawTree(child, a);
  }
  for (; floater != floaters.end(); ++floater) drawFloater(*floater);
  glPopMatrix();
  return window->isOpen();
}
