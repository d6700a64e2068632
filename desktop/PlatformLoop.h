#pragma once

namespace desktop {

struct Options;

// Runs the program: opens a window (or the offscreen surface when headless or without a
// display), sets up the director, renderer and sound, starts the content and steps frames
// until the window closes, the content ends or --frames is reached. Returns the exit code:
// 0, or non-zero when start-up failed or a requested screenshot was not written.
int runPlatform(const Options& options);

}  // namespace desktop
