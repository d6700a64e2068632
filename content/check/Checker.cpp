/*
 * Checks a game's resource folder offline and returns what is wrong as plain sentences; an empty
 * list means nothing was found. One check compares the characters used in the text tables with
 * those each bitmap font defines. The other reads a screen's names file, a list of the layouts,
 * nodes, sheets, frames, files and text keys it needs, and looks each one up under the resource
 * folder. The helpers above them turn one file each into names, keys or characters and mostly
 * return empty results when a file cannot be read, so reporting is left to the two checks.
 */
#include "content/check/Checker.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// Success means the file could be opened: an empty file gives true and an empty text, which the
// JSON callers then turn down as a parse error.
bool readText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// Adds to the set rather than replacing it, so several sheets can be gathered into one. A sheet
// that cannot be loaded adds nothing, and its frames later show up as missing.
void sheetFrames(const fs::path& plist, std::set<std::string>& frames) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(plist.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return;
    const tinyxml2::XMLElement* dict = document.RootElement()->FirstChildElement("dict");
    for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        if (!key->GetText() || std::string(key->GetText()) != "frames")
            continue;
        // In a plist dict a key and its value are siblings, so the value of "frames" is the next
        // dict after it. Just the direct keys of that dict are frame names; the keys inside each
        // frame's own dict are not visited.
        const tinyxml2::XMLElement* list = key->NextSiblingElement("dict");
        for (const tinyxml2::XMLElement* name = list ? list->FirstChildElement("key") : nullptr; name;
             name = name->NextSiblingElement("key"))
            if (name->GetText())
                frames.insert(name->GetText());
    }
}

// Lists names depth first, a parent before its children and children in file order. checkScreen
// relies on this order to tell which of two similar names is met first. Names are copied, so the
// list outlives the JSON document.
void nodeNames(const rapidjson::Value& node, std::vector<std::string>& out) {
    if (!node.IsObject())
        return;
    out.push_back(node.HasMember("name") && node["name"].IsString() ? node["name"].GetString() : "");
    if (node.HasMember("children") && node["children"].IsArray())
        for (const rapidjson::Value& child : node["children"].GetArray())
            nodeNames(child, out);
}

// Keys of a text table in the game's format (element 0 is the header).
std::set<std::string> tableKeys(const fs::path& path, bool& loaded) {
    std::set<std::string> keys;
    std::string text;
    rapidjson::Document document;
    // The order of the tests matters: the text is parsed only once it has been read, and its type
    // is asked only after a clean parse. An empty array counts as loaded, which lets the caller
    // tell a missing key from a missing table.
    loaded = readText(path, text) && !document.Parse(text.c_str()).HasParseError() && document.IsArray();
    if (!loaded)
        return keys;
    for (rapidjson::SizeType i = 1; i < document.Size(); ++i) {
        const rapidjson::Value& element = document[i];
        // An entry is either a pair, ["key", "text"], or an object with a single member, {"key":
        // "text"}. Other shapes are passed over.
        if (element.IsArray() && element.Size() == 2 && element[0].IsString())
            keys.insert(element[0].GetString());
        else if (element.IsObject() && element.MemberCount() == 1)
            keys.insert(element.MemberBegin()->name.GetString());
    }
    return keys;
}

// The texts of a table, by key.
std::vector<std::pair<std::string, std::string>> tableTexts(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> texts;
    std::string text;
    rapidjson::Document document;
    if (!readText(path, text) || document.Parse(text.c_str()).HasParseError() || !document.IsArray())
        return texts;
    for (rapidjson::SizeType i = 1; i < document.Size(); ++i) {
        const rapidjson::Value& element = document[i];
        // Stricter than tableKeys: the value must be a string too, since its characters are what
        // gets checked.
        if (element.IsArray() && element.Size() == 2 && element[0].IsString() && element[1].IsString())
            texts.emplace_back(element[0].GetString(), element[1].GetString());
        else if (element.IsObject() && element.MemberCount() == 1 && element.MemberBegin()->value.IsString())
            texts.emplace_back(element.MemberBegin()->name.GetString(), element.MemberBegin()->value.GetString());
    }
    return texts;
}

// Code points of UTF-8 text; a broken sequence counts as U+FFFD.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell how many bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. Anything else cannot start a character and gives -1.
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        // A bad first byte, or a sequence cut off by the end of the text, costs one byte, and
        // reading resumes at the next. The bounds test also keeps the loop below inside the text.
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The "char id=N" lines of a .fnt.
std::set<char32_t> fontCharacters(const fs::path& path) {
    std::set<char32_t> codes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // The space after "char" keeps out the "chars count=" line.
        if (line.rfind("char ", 0) != 0)
            continue;
        const std::size_t id = line.find(" id=");
        if (id != std::string::npos)
            codes.insert(static_cast<char32_t>(std::strtoul(line.c_str() + id + 4, nullptr, 10)));
    }
    return codes;
}

// The reverse of codePoints, used to show lacking characters in a message: 0xE9 becomes C3 A9
// again.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A folder that cannot be opened gives an empty list instead of an exception. An empty prefix
// matches every name.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& prefix, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension &&
            entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Every font is held against every table, so a font meant for a few texts is still reported for
// the others. There is one problem per font, table and key, naming all the characters that text
// lacks.
std::vector<std::string> checkFontCoverage(const std::string& resourcesDir) {
    const fs::path root(resourcesDir);
    std::vector<std::string> problems;
    std::vector<fs::path> tables = filesIn(root / "Config", "Text_", ".json");
    for (const fs::path& table : filesIn(root / "Config", "Language_", ".json"))
        tables.push_back(table);
    for (const fs::path& font : filesIn(root / "fonts", "", ".fnt")) {
        const std::set<char32_t> has = fontCharacters(font);
        for (const fs::path& table : tables) {
            for (const auto& [key, text] : tableTexts(table)) {
                std::string lacking;
                std::set<char32_t> reported;
                // Line breaks need no glyph. The insert into the reported set succeeds once per
                // character, so a text that repeats a lacking character lists it once.
                for (char32_t c : codePoints(text))
                    if (c != U'\n' && !has.count(c) && reported.insert(c).second)
                        lacking += utf8(c);
                if (!lacking.empty())
                    problems.push_back("font " + fs::relative(font, root).string() + " lacks \"" + lacking + "\" of " +
                                       fs::relative(table, root).string() + " " + key);
            }
        }
    }
    return problems;
}

std::vector<std::string> listScreens(const std::string& namesDir) {
    std::vector<std::string> screens;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(namesDir, error))
        if (entry.path().extension() == ".txt")
            screens.push_back(entry.path().stem().string());
    std::sort(screens.begin(), screens.end());
    return screens;
}

// Goes over the entries twice: first to gather the frames of all sheets, then to check each line.
// A frame line may therefore stand before the sheet or layout that provides it.
std::vector<std::string> checkScreen(const std::string& namesFile, const std::string& resourcesDir) {
    std::vector<std::string> missing;
    std::ifstream in(namesFile);
    if (!in)
        return {"names file " + namesFile + " cannot be read"};
    const fs::path root(resourcesDir);

    // The first word of a line is its kind, the next a path or name. The third is used by "text"
    // lines alone, as the key to find in the table. Words are split at white space, so a name
    // cannot contain any.
    struct Entry { std::string kind, a, b; };
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Entry entry;
        // Blank lines and those starting with # are skipped.
        if (!(words >> entry.kind) || entry.kind[0] == '#')
            continue;
        words >> entry.a >> entry.b;
        entries.push_back(entry);
    }
    // Frames may come from every sheet the screen's layouts list and the sheets it loads itself.
    std::set<std::string> frames;
    for (const Entry& entry : entries) {
        if (entry.kind == "sheet")
            sheetFrames(root / entry.a, frames);
        if (entry.kind != "layout")
            continue;
        std::string text;
        rapidjson::Document document;
        if (readText(root / entry.a, text) && !document.Parse(text.c_str()).HasParseError() && document.IsObject() &&
            document.HasMember("sheets") && document["sheets"].IsArray())
            for (const rapidjson::Value& sheet : document["sheets"].GetArray())
                if (sheet.IsString())
                    sheetFrames(root / sheet.GetString(), frames);
    }

    std::string layout;
    std::vector<std::string> nodes;
    bool layoutLoaded = false;
    // Order counts in this pass: a layout line sets the layout that the node lines after it are
    // checked against, until the next layout line.
    for (const Entry& entry : entries) {
        if (entry.kind == "layout") {
            layout = entry.a;
            // Cleared before loading, so nodes of the previous layout cannot satisfy lines meant
            // for this one.
            nodes.clear();
            std::string text;
            rapidjson::Document document;
            layoutLoaded = readText(root / layout, text) && !document.Parse(text.c_str()).HasParseError() &&
                           document.IsObject() && document.HasMember("root");
            if (!layoutLoaded)
                missing.push_back("layout " + layout + " is missing or unreadable");
            else
                nodeNames(document["root"], nodes);
        } else if (entry.kind == "node") {
            if (!layoutLoaded)
                continue;  // already reported with its layout
            // Finds the first node whose name merely begins with the wanted one, and accepts it
            // only if the names are equal. With Btn_10 ahead of Btn_1, a line for Btn_1 meets
            // Btn_10 first and is reported as shadowed; in the other order it passes.
            auto first = std::find_if(nodes.begin(), nodes.end(),
                                      [&](const std::string& name) { return name.rfind(entry.a, 0) == 0; });
            if (first == nodes.end())
                missing.push_back("node " + entry.a + " is not in " + layout);
            else if (*first != entry.a)
                missing.push_back("node " + entry.a + " in " + layout + " is shadowed by " + *first +
                                  ", which comes first and begins with the same name");
        } else if (entry.kind == "frame") {
            if (!frames.count(entry.a))
                missing.push_back("frame " + entry.a + " is in none of the screen's sheets");
        } else if (entry.kind == "file" || entry.kind == "sheet") {
            // Sheets named in the file are tested for existence here, since the first pass ignores
            // one it cannot load.
            if (!fs::is_regular_file(root / entry.a))
                missing.push_back("file " + entry.a + " is missing");
        } else if (entry.kind == "text") {
            bool loaded = false;
            const std::set<std::string> keys = tableKeys(root / entry.a, loaded);
            if (!loaded)
                missing.push_back("text table " + entry.a + " is missing or not a JSON array");
            else if (!keys.count(entry.b))
                missing.push_back("text key " + entry.b + " is not in " + entry.a);
        } else {
            missing.push_back("unknown line kind \"" + entry.kind + "\" in " + namesFile);
        }
    }
    return missing;
}

}  // namespace contentcheck
