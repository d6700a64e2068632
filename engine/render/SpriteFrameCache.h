#pragma once

#include "engine/base/Retained.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SpriteFrame;

// Frames by name, loaded from sheet files (engine/render/SpriteSheetFormat.md). Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the sheet (once per file; later calls return true at once). false +
    // log when the file, its XML or its image is missing or unreadable; a malformed frame is
    // skipped with a log line.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same for several sheets (their images are decoded side by side by the first frame
    // that shows them). Returns whether every sheet loaded.
    bool addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    // Adds (or replaces) one frame under a name, belonging to no sheet.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr + log when no loaded sheet has the name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the log line, for "is it there" checks.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool isLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames the sheet file added and forgets the file.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();  // all
    // Drops the frames nobody but the cache holds; a sheet stays "loaded" while any of its
    // frames remain.
    void removeUnusedSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }
    std::size_t getSheetCount() const { return sheets_.size(); }

private:
    SpriteFrameCache() = default;
    std::string keyFor(const std::string& plist) const;

    struct SheetSource;  // a sheet's parsed file, between reading it and adding its frames
    // nullptr + log when the file or its XML is missing or unusable.
    static std::unique_ptr<SheetSource> readSheet(const std::string& plist);
    bool addSheet(const SheetSource& sheet);

    std::unordered_map<std::string, Retained<SpriteFrame>> frames_;
    // full plist path -> names of the frames it added
    std::unordered_map<std::string, std::unordered_set<std::string>> sheets_;
};

}  // namespace engine
