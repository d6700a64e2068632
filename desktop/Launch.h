#pragma once

namespace desktop {

struct Options;

// What the program runs, decided here and nowhere else: today the engine's demo scene; the
// game takes its place once it exists. Called once the director, renderer and audio are set
// up; false (after a log line) when nothing could be started.
bool launchContent(const Options& options);
// Called before the director is reset at exit: lets the content drop what it made.
void shutdownContent();

}  // namespace desktop
