#pragma once

#include <functional>
#include <memory>
#include <string>

namespace desktop {

struct Options;

// What the program loop offers the content it runs.
struct Platform {
    bool windowed = false;
    // Takes a picture of the next drawn frame into `file` (.png, .jpg); false with a reason
    // when it cannot even be tried. `done` reports later whether it was written.
    std::function<bool(const std::string& file, std::string* why, std::function<void(bool written)> done)> capture;
    std::function<void(const std::string& title)> setTitle;
};

// What the program runs: the game, or with --demo the engine's demo scene. Decided here and
// nowhere else.
class Content {
public:
    static std::unique_ptr<Content> create(const Options& options);
    virtual ~Content() = default;

    // Called once the director, renderer and audio are set up; false (after a message) when
    // nothing could be started.
    virtual bool start(const Platform& platform) = 0;
    // Before every frame.
    virtual void beforeFrame() {}
    // After every frame: false once the content has nothing more to do (the run ends).
    virtual bool afterFrame() { return true; }
    // The window was minimised (true) or shown again (false).
    virtual void background(bool) {}
    // The director is ending the game (its exit was confirmed); the run ends after this.
    virtual void ending() {}
    // The loop has stopped, for whatever reason (also a closed window or --frames).
    virtual void loopEnded() {}
    virtual int exitCode() const { return 0; }
    // Before the director is reset at exit: drop what the content made, save what it keeps.
    virtual void stop() = 0;
};

}  // namespace desktop
