#pragma once

#include "engine/base/Geometry.h"
#include "host/testing/FakeHost.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Node;
class NullRenderer;
class RecordingAudio;
class Widget;
}  // namespace engine

namespace gametest {

struct GameOptions {
    std::string language = "en";                 // the device language the game sees
    std::map<std::string, std::string> online;   // online configuration values of the host
    std::optional<long> seed = 1;                // fixed, so runs repeat
    bool draw = true;                            // draw every frame with the null renderer
};

// The real game, launched by its own GameApp on a fresh writable directory, with the
// recording host and audio, in fixed 1/60 s frames. Input goes through the real event
// dispatcher. One at a time per process.
class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit HeadlessGame(GameOptions options = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Ends the running game as the program does and launches it again on the same
    // writable directory (a restart of the app); `whileStopped` runs in between, with the
    // store closed (to damage or change files as another program could).
    void restart(const std::function<void()>& whileStopped = {});

    void step(double seconds);  // whole frames covering `seconds`
    void frames(int count);

    // A tap at the centre of the front-most reachable widget named `name`; false (and a
    // failed expectation's message in `why`) when there is none.
    bool tap(const std::string& name, std::string* why = nullptr);
    void tapAt(const engine::Vec2& point);
    void back();

    std::string screen() const;  // class of the current full screen
    bool dialogUp(const std::string& name) const;
    engine::Node* find(const std::string& name) const;      // front-most node of that name
    engine::Widget* widget(const std::string& name) const;  // the same, as a widget

    host::FakeHost& host() { return host_; }
    engine::RecordingAudio& audio() const;
    std::string key(const std::string& key) const;  // the store's value as text
    const LogCapture& log() const { return *log_; }
    LogCapture& log() { return *log_; }
    const std::string& dataDir() const { return data_.path(); }
    // Writes a file into the writable directory; returns its full path.
    std::string writeData(const std::string& name, const std::string& text) const {
        data_.write(name, text);
        return data_ / name;
    }
    engine::NullRenderer* renderer() const { return renderer_.get(); }

private:
    void launch();
    void shutDown();

    GameOptions options_;
    ScratchDir data_;
    host::FakeHost host_;
    host::HostServices* previousHost_ = nullptr;
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<engine::NullRenderer> renderer_;
    bool running_ = false;
};

}  // namespace gametest
