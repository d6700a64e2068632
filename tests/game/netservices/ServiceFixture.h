/*
 * Gives each service test an isolated environment: its own folders and store under the temporary
 * directory, a reset director and a local server. Setup points the engine's file and store
 * singletons at those folders, and teardown cancels requests before it stops the server and
 * deletes the folders. Tests move forward in two ways: pumping handles queued answers while game
 * time stands still, and stepping runs whole frames so that timers expire. Fixtures that extend it
 * call its SetUp first and its TearDown last.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/sched/Scheduler.h"
#include "game/services/VyBaseManagement.h"
#include "game/services/VyDownloader.h"
#include "game/services/VyNetwork.h"
#include "tests/engine/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace netservices_test {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, so compare with known
// content or check existence separately.
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh resource folder, writable folder and store per test, the real director, and a
// server on 127.0.0.1 that the test fills with routes before calling server.start().
class ServiceTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart and the counter separates tests within one
        // process.
        root = fs::path(testing::TempDir()) /
               ("netservices-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root);
        resources = root / "Resources";
        writable = root / "writable";
        fs::create_directories(resources);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(resources.string());
        files.setSearchPaths({});
        files.setWritablePath(writable.string());
        // Lookups cached by an earlier test would still point into its deleted folders.
        files.purgeCachedEntries();
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open((root / "store.db").string()));
        engine::Director::getInstance()->reset();
    }

    void TearDown() override {
        // Covers tags 1 to 3 only; a test using another tag has to cancel its own requests.
        for (int tag : {1, 2, 3})
            VyNetwork::cancelRequestByTag(tag);
        VyDownloader::cancelAllDownloader();
        server.stop();
        engine::Director::getInstance()->reset();
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::FileUtils::getInstance().purgeCachedEntries();
        fs::remove_all(root);
    }

    // Runs the main-thread queue, without advancing game time, until `done` (bounded).
    static bool pumpUntil(const std::function<bool()>& done) {
        // A step of zero lets queued work run but adds nothing to any timer, so waiting here can't
        // cause a game-time timeout.
        return nettest::pumpUntil([] { engine::Director::getInstance()->getScheduler()->update(0.0f); }, done);
    }

    // Advances game time frame by frame, as the running game does.
    static void stepSeconds(int seconds) {
        // Sixty frames to a second: stepSeconds(2) runs 120 frames of 1/60 s.
        for (int frame = 0; frame < seconds * 60; ++frame)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }

    std::string closedUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + path;
    }

    fs::path root;
    fs::path resources;
    fs::path writable;
    nettest::LocalServer server;
};

// What one callback was given.
struct Answer {
    int code;
    std::string data;
};

}  // namespace netservices_test
