#pragma once

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gametest {

// A fresh folder under the system temp dir, removed with everything in it at scope exit.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-game-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes `text` to the relative `name`, making its folders.
    void write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::string path_;
};

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture() : id_(engine::addLogSink([this](const std::string& line) { lines_.push_back(line); })) {}
    ~LogCapture() { engine::removeLogSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const {
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int id_;
};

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
