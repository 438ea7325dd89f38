#include "ui/window.h"

#include <GL/gl.h>

#include <utility>

#include "ui/text_font.h"

Window::Window(Window* parent, float x, float y, float width, float height, std::string name)
    : parent(parent), name(std::move(name)), x(x), y(y), width(width), height(height) {
  if (parent != nullptr) {
    linkIntoParent();
    foreground.a = parent->foreground.a;
    textSize = parent->textSize;
  }
}

Window::~Window() {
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

Window* windowAt(Window* root, float x, float y) {
  Window* w = root;
  if (w == nullptr) return nullptr;
  float px = x;
  float py = y;
  for (;;) {
    px -= w->x;
    py -= w->y;
    Window* hit = nullptr;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* c = *it;
      if (c->visible && c->x <= px && px <= c->x + c->width && c->y <= py &&
          py <= c->y + c->height) {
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
  // The next link is taken first so that a child which rebuilds itself out of the list during
  // its own drawing does not break the walk.
  for (auto it = window->children.begin(); it != window->children.end();) {
    Window* child = *it;
    ++it;
    drawTree(child, a);
  }
  glPopMatrix();
  return window->isOpen();
}
