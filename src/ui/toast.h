#pragma once
// A short notice that shows for a few seconds beside whatever it is about and then goes away by
// itself ("Undo: Attack taken back" beside "Undo"). A click on it hides it at once.
//
// It reads a clock only while it is shown, and asks the frame loop for frames until it has hidden
// itself (inputState.redrawWanted): nothing else in the program runs on time, so without input the
// loop would otherwise keep showing the last picture with the notice on it.
//
// The clock is injected so that tests can step it; the default is the system's steady clock.

#include <functional>
#include <string>

#include "ui/window.h"

class Toast : public Window {
 public:
  // Seconds on some steady clock.
  using Clock = std::function<double()>;
  static constexpr double kShownSeconds = 4;
  static constexpr float kTextSize = 1.25f;

  // Hidden until `show`; `height` high, as wide as the text it is given.
  Toast(Window* parent, float x, float y, float height);

  // Shows `message` from now on for kShownSeconds, sized to it.
  void show(std::string message);
  // Hides itself once its time is over, else draws the box and the message.
  void draw(float alpha) override;
  void clicked() override;

  // Whether it is shown now (its time not yet over).
  bool showing() const;

  std::string message;
  Clock clock;

 private:
  double until_ = 0;
};
