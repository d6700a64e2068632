#pragma once

// A screen of the picture list (scripts/gallery.txt) reached the way the picture walk reaches
// it: a fresh game with the walk's seed and online settings, the entry's commands played until
// they finish. Includers define DENTIST_GALLERY_LIST, the list's path.
#include "engine/director/Director.h"
#include "game/play/GalleryList.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <string>
#include <vector>

#ifndef DENTIST_GALLERY_LIST
#error "DENTIST_GALLERY_LIST must name scripts/gallery.txt"
#endif

namespace gametest {

struct GalleryFile {
    std::vector<GalleryEntry> entries;
    std::string error;  // why the list did not read, empty when it did
};

// The list, read once per process.
inline const GalleryFile& galleryFile() {
    static const GalleryFile file = [] {
        GalleryFile read;
        readGalleryFile(DENTIST_GALLERY_LIST, read.entries, &read.error);
        return read;
    }();
    return file;
}

inline const GalleryEntry* findGalleryEntry(const std::string& name) {
    for (const GalleryEntry& entry : galleryFile().entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The options the picture walk launches every entry with.
inline GameOptions galleryOptions() {
    GameOptions options;
    options.seed = 7;
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    return options;
}

// Plays the entry's commands on `game` (made with galleryOptions()) up to the pictured moment,
// at most two game minutes; false with the reason when the commands do not load or one fails.
inline bool reachGalleryEntry(const GalleryEntry& entry, HeadlessGame& game, std::string* why) {
    constexpr double kLongestEntry = 120;  // game seconds; far beyond any entry
    ScriptRunner runner;
    std::string error;
    if (!runner.load(entry.script(), &error)) {
        *why = entry.explain(error);
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const double start = director->getGameTime();
    while (runner.advance() && director->getGameTime() - start < kLongestEntry)
        game.frames(1);
    if (runner.failed()) {
        *why = entry.explain(runner.failure());
        return false;
    }
    return true;
}

}  // namespace gametest
