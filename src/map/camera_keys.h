#pragma once
// The keyboard camera, the same in every view of the map: each held arrow or Page key moves the
// camera one step per drawn frame along its right, up or forward axis.

#include <array>

#include "map/camera.h"
#include "platform/window_library.h"

struct CameraKeyStep {
  int key;
  float right, up, forward;
};

inline constexpr std::array<CameraKeyStep, 6> kCameraKeySteps = {{
    {glfw2::kKeyLeft, -0.2f, 0, 0},
    {glfw2::kKeyRight, 0.2f, 0, 0},
    {glfw2::kKeyPageUp, 0, -0.2f, 0},
    {glfw2::kKeyPageDown, 0, 0.2f, 0},
    {glfw2::kKeyDown, 0, 0, -0.2f},
    {glfw2::kKeyUp, 0, 0, 0.2f},
}};

// Steps `camera` once for every key that `held(key)` says is down; returns whether any was, so
// that the caller asks for the next frame while a key is held.
template <class Held>
bool stepCameraByKeys(Camera& camera, Held held) {
  bool stepped = false;
  for (const CameraKeyStep& step : kCameraKeySteps) {
    if (!held(step.key)) continue;
    camera.translate(step.right, step.up, step.forward, false, 1);
    stepped = true;
  }
  return stepped;
}
