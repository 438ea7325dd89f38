#pragma once
// The OpenGL state every window of the toolkit draws in: the 1024 x 768 viewport, culling of back
// faces, alpha blending, the black clear colour and the projection of the 100 x 100 unit screen.
// The program sets it once after its window opens; the GL tests set the same state through this
// function, so that what they probe is what the program shows.

// The graphics window in pixels.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The screen every window is placed on, in units: kScreenUnits x kScreenUnits whatever the
// pixels, origin top-left, y downwards.
constexpr float kScreenUnits = 100;

// Needs a current OpenGL context. Leaves the model-view matrix selected.
void setUpScreenState();
