/*
 * Turns sprite sheets into frames that can be looked up by name. readSheet finds, parses and
 * checks a plist without touching the cache; addSheet then gets the image from the texture cache
 * and stores a frame for each usable entry. Two maps carry the state: one from name to frame, the
 * other from a sheet's full path to the names it added. The second one prevents a sheet from being
 * loaded twice and tells removal which names to drop, so changes to either map have to consider
 * the other.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// "{a,b}" or "{{a,b},{c,d}}": the numbers in order, whatever the braces.
std::vector<float> parseNumbers(const char* text) {
    // "{{2,4},{30,16}}" gives 2, 4, 30, 16. Missing text gives an empty list, which the caller
    // notices by its size.
    std::vector<float> numbers;
    if (!text)
        return numbers;
    const char* p = text;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            numbers.push_back(std::strtof(p, &end));
            // A lone sign or dot starts no number, so strtof consumes nothing; without this stop
            // the loop would stay on that character forever.
            if (end == p)
                break;
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// The value element following <key>name</key> in a plist <dict>, or nullptr.
const tinyxml2::XMLElement* dictValue(const tinyxml2::XMLElement* dict, const char* name) {
    // Accepting nullptr lets lookups be nested: a missing outer key simply makes the inner lookup
    // fail too.
    if (!dict)
        return nullptr;
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text && std::string(text) == name)
            return key->NextSiblingElement();
    }
    return nullptr;
}

const char* dictString(const tinyxml2::XMLElement* dict, const char* name) {
    const tinyxml2::XMLElement* value = dictValue(dict, name);
    return value ? value->GetText() : nullptr;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Sheets may come with downloaded updates, so the image must stay inside the sheet's folder.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Compares whole path parts, so "a/../b.png" is refused while "a..b.png" passes. The min
        // turns npos into the length for the last part; otherwise end + 1 would wrap to 0 and the
        // loop would start over.
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();  // lives for the whole process
    return *instance;
}

// Sheets are keyed by full path, so different spellings that resolve to one file share an entry. A
// name that does not resolve is looked up as given and matches only if it is itself such a key.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

// `frames` points into `document`, so it is valid only while this object lives.
struct SpriteFrameCache::SheetSource {
    std::string plist;  // as the caller named it, for log lines
    std::string path;   // full path, the sheet's key
    std::string text;
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* frames = nullptr;
    std::string imageName;
    std::string imagePath;  // the image's name as the texture cache takes it
};

std::unique_ptr<SpriteFrameCache::SheetSource> SpriteFrameCache::readSheet(const std::string& plist) {
    auto sheet = std::make_unique<SheetSource>();
    sheet->plist = plist;
    sheet->path = FileUtils::getInstance().fullPathForFilename(plist);
    if (sheet->path.empty()) {
        log("SpriteFrameCache: sheet %s is in no search path", plist.c_str());
        return nullptr;
    }
    sheet->text = FileUtils::getInstance().getStringFromFile(sheet->path);
    if (sheet->text.empty() ||
        sheet->document.Parse(sheet->text.data(), sheet->text.size()) != tinyxml2::XML_SUCCESS) {
        log("SpriteFrameCache: sheet %s is not a readable plist", plist.c_str());
        return nullptr;
    }
    const tinyxml2::XMLElement* root = sheet->document.RootElement();
    const tinyxml2::XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
    sheet->frames = dictValue(top, "frames");
    const char* imageName = dictString(dictValue(top, "texture"), "file");
    if (!sheet->frames || !imageName) {
        log("SpriteFrameCache: sheet %s has no frames or no texture file", plist.c_str());
        return nullptr;
    }
    if (!isSafeRelativeName(imageName)) {
        log("SpriteFrameCache: sheet %s names image %s outside its folder", plist.c_str(), imageName);
        return nullptr;
    }
    sheet->imageName = imageName;
    // The image is looked for beside the plist: "/data/ui/a.plist" naming "a.png" gives
    // "/data/ui/a.png".
    sheet->imagePath = folderOf(sheet->path) + imageName;
    return sheet;
}

bool SpriteFrameCache::addSheet(const SheetSource& sheet) {
    if (sheets_.count(sheet.path))
        return true;
    // Must come before the sheets_ entry is made: a sheet whose image fails is then not marked as
    // loaded, and a later call tries it again.
    Texture2D* texture = TextureCache::getInstance().addImage(sheet.imagePath);
    if (!texture) {
        log("SpriteFrameCache: sheet %s lacks its image %s", sheet.plist.c_str(), sheet.imageName.c_str());
        return false;
    }
    // This creates the entry that marks the sheet as loaded, even if none of its frames turns out
    // usable.
    std::unordered_set<std::string>& names = sheets_[sheet.path];
    for (const tinyxml2::XMLElement* key = sheet.frames->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* name = key->GetText();
        const tinyxml2::XMLElement* entry = key->NextSiblingElement();
        const std::vector<float> rect = parseNumbers(dictString(entry, "rect"));
        // The size test comes before rect[2] and rect[3] are read, so a short list is never
        // indexed past its end.
        if (!name || !entry || rect.size() != 4 || rect[2] <= 0 || rect[3] <= 0) {
            log("SpriteFrameCache: sheet %s: frame %s has no usable rect", sheet.plist.c_str(), name ? name : "?");
            continue;
        }
        std::vector<float> offset = parseNumbers(dictString(entry, "offset"));
        std::vector<float> original = parseNumbers(dictString(entry, "originalSize"));
        // Without a usable offset or original size the frame counts as untrimmed in that respect:
        // centred, or as large as its rectangle.
        if (offset.size() != 2)
            offset = {0, 0};
        if (original.size() != 2 || original[0] <= 0 || original[1] <= 0)
            original = {rect[2], rect[3]};
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(rect[0], rect[1], rect[2], rect[3]),
                                                 Vec2(offset[0], offset[1]), Size(original[0], original[1]));
        // A frame already stored under this name is replaced, whichever sheet it came from.
        frames_[name] = frame;
        names.insert(name);
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    // Every new sheet is read once. Their images are made from their headers: the first frame
    // that shows them decodes them side by side (Director), the others wait until shown.
    bool all = true;
    for (const std::string& plist : plists) {
        if (isLoaded(plist))
            continue;
        std::unique_ptr<SheetSource> sheet = readSheet(plist);
        // `all` stands last so that addSheet still runs after an earlier sheet has failed; put
        // first, it would skip every sheet after the first failure.
        all = sheet && addSheet(*sheet) && all;
    }
    return all;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    // An unresolved path goes on to readSheet, which logs it and returns nullptr.
    if (!path.empty() && sheets_.count(path))
        return true;
    std::unique_ptr<SheetSource> sheet = readSheet(plist);
    return sheet && addSheet(*sheet);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        frames_[name] = frame;
}

// The cache keeps its own hold on the frame; a caller that needs it beyond a removal must retain
// it.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame)
        log("SpriteFrameCache: no frame named %s", name.c_str());
    return frame;
}

bool SpriteFrameCache::isLoaded(const std::string& plist) const { return sheets_.count(keyFor(plist)) != 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(keyFor(plist));
    if (sheet == sheets_.end())
        return;
    for (const std::string& name : sheet->second)
        frames_.erase(name);
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The old frames are released when `old` goes out of scope, after both maps are empty, so
    // nothing run by their destruction can meet a half-cleared cache.
    std::unordered_map<std::string, Retained<SpriteFrame>> old;
    old.swap(frames_);
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the map's own reference. erase returns the next iterator, so the loop never
    // steps from an erased element.
    for (auto it = frames_.begin(); it != frames_.end();)
        it = it->second->getReferenceCount() == 1 ? frames_.erase(it) : std::next(it);
    // Then the name lists are brought into line with the frames left. A sheet listing a and b
    // keeps b if only a was dropped; once its list is empty the sheet is forgotten, and the next
    // load reads its file again.
    for (auto sheet = sheets_.begin(); sheet != sheets_.end();) {
        for (auto name = sheet->second.begin(); name != sheet->second.end();)
            name = frames_.count(*name) ? std::next(name) : sheet->second.erase(name);
        sheet = sheet->second.empty() ? sheets_.erase(sheet) : std::next(sheet);
    }
}

}  // namespace engine
