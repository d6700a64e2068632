#pragma once

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gametest {

using ScratchDir = enginetest::TempDir;
using LogCapture = enginetest::LogCapture;

// A resource root and a store of the test's own: files written to `resources` are what the
// game finds, and the store starts empty. Everything goes back at scope exit.
class IsolatedFiles {
public:
    IsolatedFiles() {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        previousRoot_ = files.getResourceRoot();
        files.setSearchPaths({});
        files.setResourceRoot(resources.path());
        files.purgeCachedEntries();
        engine::KeyValueStore::getInstance().open(data / "store.db");
    }
    ~IsolatedFiles() {
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({});
        files.setResourceRoot(previousRoot_);
        files.purgeCachedEntries();
    }
    IsolatedFiles(const IsolatedFiles&) = delete;
    IsolatedFiles& operator=(const IsolatedFiles&) = delete;

    ScratchDir resources;
    ScratchDir data;

private:
    std::string previousRoot_;
};

}  // namespace gametest
