// The program's entry: the application window lives from start to end as an automatic object;
// frames run until the graphics window is closed. No command line is read: the campaign is the
// working directory the program is started in.

#include <filesystem>

#include "app/tavrel.h"
#include "platform/glfw/glfw3_library.h"
#include "platform/window_library.h"
#include "ui/input_state.h"

int main() {
  glfw2::Glfw3Library windowLibrary;
  glfw2::setLibrary(&windowLibrary);
  {
    Tavrel tavrel{Campaign(std::filesystem::current_path())};
    while (runFrame(tavrel)) {
    }
  }
  // The balloon is not part of the tree; it goes while the OpenGL context still exists, before
  // the window library shuts down (explicitly, so the window disappears before the process ends).
  inputState.destroyBalloon();
  glfw2::setLibrary(nullptr);
  windowLibrary.terminate();
  return 0;
}
