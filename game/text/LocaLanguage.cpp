/*
 * Loads two key-to-text tables from JSON files chosen by the device language and answers lookups
 * from them. initLanguage sets the type and font name first, because both file paths are built
 * from the type. Both loaders go through loadTable and both getters through lookUp, so the two
 * tables behave alike. Until a table has been loaded it is empty, and its getter hands back the
 * key it was given.
 */
#include "game/text/LocaLanguage.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/document.h>

namespace {

// Reads one element into key and text: either ["key", "text"] or {"key": "text"}.
bool readEntry(const rapidjson::Value& element, std::string& key, std::string& text) {
    // The size is tested before the elements are read, because rapidjson does not allow indexing
    // past the end of an array. Further elements are ignored: ["a", "b", "c"] gives key a and text
    // b.
    if (element.IsArray() && element.Size() >= 2 && element[0].IsString() && element[1].IsString()) {
        key = element[0].GetString();
        text = element[1].GetString();
        return true;
    }
    // Exactly one member is required, so {} and {"a": "b", "c": "d"} are both refused and
    // MemberBegin points at a real member.
    if (element.IsObject() && element.MemberCount() == 1) {
        const auto member = element.MemberBegin();
        if (!member->value.IsString())
            return false;
        key = member->name.GetString();
        text = member->value.GetString();
        return true;
    }
    return false;
}

// The shared table loader; `logParseError` adds the text table's own log line.
bool loadTable(const std::string& path, std::map<std::string, std::string>& table, bool logParseError) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        engine::log("LocaLanguage: no text table %s", path.c_str());
        return false;
    }
    rapidjson::Document document;
    document.Parse(files.getStringFromFile(path).c_str());
    if (document.HasParseError() || !document.IsArray()) {
        if (logParseError)
            engine::log("get json data err!");
        else
            engine::log("LocaLanguage: %s is not a JSON array", path.c_str());
        return false;
    }

    // From here on the load counts as a success, even when nothing usable follows: [] or a header
    // alone leaves an empty table and returns true.
    table.clear();
    std::string key, text;
    // Element 0 is the file's header.
    for (rapidjson::SizeType i = 1; i < document.Size(); ++i) {
        // A bad element costs only itself; the loop goes on with the next one.
        if (!readEntry(document[i], key, text)) {
            engine::log("LocaLanguage: %s element %u is not a key and a text", path.c_str(), i);
            continue;
        }
        table.emplace(key, text);  // a key seen before keeps its first text
    }
    return true;
}

// Returns a copy, so a caller's text stays valid after a later load clears the table.
std::string lookUp(const std::map<std::string, std::string>& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? key : found->second;
}

}  // namespace

LocaLanguage* LocaLanguage::getInstance() {
    static LocaLanguage* const instance = new LocaLanguage();
    return instance;
}

void LocaLanguage::initLanguage() {
    if (engine::Device::deviceLanguageCode() == "zh") {
        languageType_ = "Chinese";
        bmFontName_ = "fonts/fontBlack28_1_cn";
    } else {
        languageType_ = "English";
        bmFontName_ = "fonts/fontBlack28_1_en";
    }
    // With the type "Chinese" this reads Config/Language_Chinese.json, and the next line
    // Config/Text_Chinese.json.
    LoadLocalanguage("Config/Language_" + languageType_ + ".json");
    LoadLocaText("Config/Text_" + languageType_ + ".json");
}

std::string LocaLanguage::getLocaLanguage(const std::string& key) const { return lookUp(language_, key); }

std::string LocaLanguage::getLocaText(const std::string& key) const { return lookUp(text_, key); }

bool LocaLanguage::LoadLocalanguage(const std::string& path) { return loadTable(path, language_, false); }

bool LocaLanguage::LoadLocaText(const std::string& path) { return loadTable(path, text_, true); }
