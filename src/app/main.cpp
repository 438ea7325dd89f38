// The program's entry: the application window lives from start to end as an automatic object;
// frames run until the graphics window is closed. No command line is read: the campaign is the
// working directory the program is started in.
//
// A start that cannot go on (no display, no window library, no OpenGL window) says what failed on
// one line of standard error and ends with status 1, as does a second copy that found its
// campaign open in another. A program that ran ends with 0.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/tavrel.h"
#include "platform/glfw/glfw3_library.h"
#include "platform/window_library.h"
#include "ui/input_state.h"

namespace {

int startFailed(const std::string& what) {
  std::fprintf(stderr, "Tavrel %s\n", what.c_str());
  return 1;
}

}  // namespace

int main() {
  // Before anything else, so that a start without a display leaves every file alone.
  if (const std::string problem = glfw2::displayProblem(); !problem.empty()) {
    return startFailed("needs a graphical display: " + problem);
  }
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return startFailed("cannot find its campaign directory: " + error.message());

  glfw2::Glfw3Library windowLibrary;
  glfw2::setLibrary(&windowLibrary);
  int status = 0;
  {
    Tavrel tavrel{Campaign(here)};
    if (!tavrel.startFailure().empty()) {
      status = startFailed(tavrel.startFailure());
    } else {
      while (runFrame(tavrel)) {
      }
      status = tavrel.exitStatus();
    }
  }
  // The balloon is not part of the tree; it goes while the OpenGL context still exists, before
  // the window library shuts down (explicitly, so the window disappears before the process ends).
  inputState.destroyBalloon();
  glfw2::setLibrary(nullptr);
  windowLibrary.terminate();
  return status;
}
