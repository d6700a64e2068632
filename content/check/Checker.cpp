#include "content/check/Checker.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

bool readText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

void sheetFrames(const fs::path& plist, std::set<std::string>& frames) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(plist.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return;
    const tinyxml2::XMLElement* dict = document.RootElement()->FirstChildElement("dict");
    for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        if (!key->GetText() || std::string(key->GetText()) != "frames")
            continue;
        const tinyxml2::XMLElement* list = key->NextSiblingElement("dict");
        for (const tinyxml2::XMLElement* name = list ? list->FirstChildElement("key") : nullptr; name;
             name = name->NextSiblingElement("key"))
            if (name->GetText())
                frames.insert(name->GetText());
    }
}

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
    loaded = readText(path, text) && !document.Parse(text.c_str()).HasParseError() && document.IsArray();
    if (!loaded)
        return keys;
    for (rapidjson::SizeType i = 1; i < document.Size(); ++i) {
        const rapidjson::Value& element = document[i];
        if (element.IsArray() && element.Size() == 2 && element[0].IsString())
            keys.insert(element[0].GetString());
        else if (element.IsObject() && element.MemberCount() == 1)
            keys.insert(element.MemberBegin()->name.GetString());
    }
    return keys;
}

}  // namespace

std::vector<std::string> listScreens(const std::string& namesDir) {
    std::vector<std::string> screens;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(namesDir, error))
        if (entry.path().extension() == ".txt")
            screens.push_back(entry.path().stem().string());
    std::sort(screens.begin(), screens.end());
    return screens;
}

std::vector<std::string> checkScreen(const std::string& namesFile, const std::string& resourcesDir) {
    std::vector<std::string> missing;
    std::ifstream in(namesFile);
    if (!in)
        return {"names file " + namesFile + " cannot be read"};
    const fs::path root(resourcesDir);

    struct Entry { std::string kind, a, b; };
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Entry entry;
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
    for (const Entry& entry : entries) {
        if (entry.kind == "layout") {
            layout = entry.a;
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
