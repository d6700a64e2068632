/*
 * Validates the layout sources and copies each one, unchanged, into the staging folder under a
 * .csb name. For each file, in sorted order, writeLayouts parses it, checks its header, gathers
 * the frame names of the sheets it lists and hands the root node to a Checker, which walks the
 * tree. The first problem ends the run, so layouts sorted earlier may already be written.
 * Pictures, fonts, particles and sheets are looked up in the staging folder, so they must be there
 * before this runs.
 */
#include "content/generator/Layouts.h"

#include "content/generator/Json.h"

#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Matching is exact and case-sensitive. A node without a kind reads as an empty string, which is
// not in the set, so the kind is mandatory.
const std::set<std::string> kKinds = {"Node", "Layer", "Sprite", "Panel", "Button", "ImageView", "Text",
                                      "TextBMFont", "TextAtlas", "CheckBox", "ListView", "TextField",
                                      "EditBox", "Particle"};

// The shape a field's value must have, as tested by checkType.
enum class Type { Text, Integer, Number, Bool, Pair, NumberOrPair, Object, Image, Children, Colour };

// The fields a node may carry, whatever its kind: a `fontSize` on a Sprite passes. A field that is
// not in this map is an error, so a new one has to be added here before layouts can use it.
const std::map<std::string, Type> kFields = {
    {"kind", Type::Text}, {"name", Type::Text}, {"tag", Type::Integer}, {"position", Type::Pair},
    {"percentPosition", Type::Pair}, {"dock", Type::Object}, {"size", Type::Pair},
    {"percentSize", Type::Pair}, {"stretch", Type::Text}, {"anchor", Type::Pair},
    {"scale", Type::NumberOrPair}, {"rotation", Type::Number}, {"flipX", Type::Bool},
    {"flipY", Type::Bool}, {"visible", Type::Bool}, {"opacity", Type::Integer}, {"color", Type::Colour},
    {"cascadeOpacity", Type::Bool}, {"zOrder", Type::Integer}, {"touchEnabled", Type::Bool},
    {"image", Type::Image}, {"normal", Type::Image}, {"pressed", Type::Image}, {"disabled", Type::Image},
    {"selected", Type::Bool}, {"text", Type::Text}, {"placeholder", Type::Text}, {"font", Type::Text},
    {"fontSize", Type::Number}, {"textColor", Type::Colour}, {"align", Type::Text},
    {"maxWidth", Type::Number}, {"atlas", Type::Object}, {"backgroundColor", Type::Colour},
    {"backgroundOpacity", Type::Integer}, {"particle", Type::Text}, {"children", Type::Children},
};

// CheckBox uses "selected" both as its picture and as its state; the picture form is an object.
bool isImageObject(const rapidjson::Value& value) { return value.IsObject(); }

// Checks one layout. `source` and `stagingDir` are references and must outlive it. The check
// methods return true on success and otherwise leave through fail(), which returns false, so `test
// || fail(...)` gives both the result and the message.
struct Checker {
    const JsonSource& source;
    const std::string& stagingDir;
    std::set<std::string> frames;  // every frame of the sheets the layout lists
    std::string error;

    bool fail(const std::string& nodeName, const std::string& reason) {
        if (error.empty())
            error = source.path + ":" + std::to_string(nodeName.empty() ? 0 : lineOfText(source, nodeName)) +
                    ": " + (nodeName.empty() ? "" : "node " + nodeName + ": ") + reason;
        return false;
    }

    bool fileExists(const std::string& file) const { return fs::is_regular_file(fs::path(stagingDir) / file); }

    bool checkImage(const std::string& node, const std::string& field, const rapidjson::Value& image) {
        if (!image.IsObject())
            return fail(node, field + " must be {\"file\": path} or {\"frame\": name}");
        const std::string file = getString(image, "file", ""), frame = getString(image, "frame", "");
        // A file counts as present either at the staging root or under ImgRes/, so `a.png` is also
        // satisfied by ImgRes/a.png.
        if (!file.empty() && !fileExists(file) && !fileExists("ImgRes/" + file))
            return fail(node, field + " file " + file + " is not generated");
        if (!frame.empty() && !frames.count(frame))
            return fail(node, field + " frame " + frame + " is in none of the layout's sheets");
        // Equal emptiness means that both were given or neither. A name that was given but does
        // not exist has already been reported by the tests above.
        if (file.empty() == frame.empty())
            return fail(node, field + " needs exactly one of \"file\" and \"frame\"");
        return true;
    }

    bool checkType(const std::string& node, const std::string& field, Type type, const rapidjson::Value& value) {
        auto isPair = [](const rapidjson::Value& v) {
            return v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
        };
        switch (type) {
        case Type::Text: return value.IsString() || fail(node, field + " must be a text");
        // RapidJSON goes by how the number is written: 5 is an integer here, 5.0 is not.
        case Type::Integer: return value.IsInt() || fail(node, field + " must be an integer");
        case Type::Number: return value.IsNumber() || fail(node, field + " must be a number");
        case Type::Bool: return value.IsBool() || fail(node, field + " must be true or false");
        case Type::Pair: return isPair(value) || fail(node, field + " must be [x, y]");
        case Type::NumberOrPair: return value.IsNumber() || isPair(value) || fail(node, field + " must be a number or [x, y]");
        case Type::Object: return value.IsObject() || fail(node, field + " must be an object");
        case Type::Image: return checkImage(node, field, value);
        case Type::Children: return value.IsArray() || fail(node, "children must be an array");
        case Type::Colour: {
            // A value that is no string becomes empty and fails the length test. `#FF8000` passes:
            // seven characters, a hash and six hex digits.
            const std::string text = value.IsString() ? value.GetString() : "";
            const bool ok = text.size() == 7 && text[0] == '#' &&
                            std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            return ok || fail(node, field + " must be \"#RRGGBB\"");
        }
        }
        return true;
    }

    // Checks a node and then its subtree, depth first, stopping at the first problem. The loop
    // over the fields has to come first, because the blocks after it rely on the types it has
    // proved: `dock` is an object and `children` an array by the time they are iterated.
    bool checkNode(const rapidjson::Value& node) {
        if (!node.IsObject())
            return fail("", "a node must be an object");
        const std::string name = getString(node, "name", "");
        const std::string kind = getString(node, "kind", "");
        if (!kKinds.count(kind))
            return fail(name, "unknown kind \"" + kind + "\"");
        for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member) {
            const std::string field = member->name.GetString();
            auto known = kFields.find(field);
            if (known == kFields.end())
                return fail(name, "unknown field \"" + field + "\"");
            Type type = known->second;
            // Changes the expected type for this one value; a plain true or false keeps the Bool
            // rule from kFields.
            if (field == "selected" && kind == "CheckBox" && isImageObject(member->value))
                type = Type::Image;
            if (!checkType(name, field, type, member->value))
                return false;
        }
        if (node.HasMember("dock")) {
            for (auto side = node["dock"].MemberBegin(); side != node["dock"].MemberEnd(); ++side) {
                const std::string edge = side->name.GetString();
                if ((edge != "left" && edge != "right" && edge != "top" && edge != "bottom") || !side->value.IsNumber())
                    return fail(name, "dock takes left/right/top/bottom distances in points");
            }
        }
        const std::string font = getString(node, "font", "");
        // Only a TextBMFont has to name a generated font file; for the other kinds `font` may be
        // any text.
        if (kind == "TextBMFont" && (font.empty() || !fileExists(font)))
            return fail(name, "bitmap font \"" + font + "\" is not generated");
        if (kind == "TextAtlas") {
            const rapidjson::Value* atlas = node.HasMember("atlas") ? &node["atlas"] : nullptr;
            // Missing cell sizes read as 0 and are refused along with negative ones. A missing
            // file name resolves to the staging folder itself, which is not a regular file. The
            // length of startChar is counted in bytes, so a character outside ASCII is refused
            // too.
            if (!atlas || !fileExists(getString(*atlas, "file", "")) || getInt(*atlas, "cellWidth", 0) <= 0 ||
                getInt(*atlas, "cellHeight", 0) <= 0 || getString(*atlas, "startChar", "").size() != 1)
                return fail(name, "atlas needs a generated file, cellWidth, cellHeight and a one-character startChar");
        }
        const std::string particle = getString(node, "particle", "");
        if (kind == "Particle" && (particle.empty() || !fileExists(particle)))
            return fail(name, "particle file \"" + particle + "\" is not generated");
        if (node.HasMember("children"))
            for (const rapidjson::Value& child : node["children"].GetArray())
                if (!checkNode(child))
                    return false;
        return true;
    }
};

// Adds the frame names of one sheet to `frames`. A property list dict is a flat run of siblings in
// which each key is followed by its value, so the dict after the `frames` key is the frame list
// and its own keys are the names. False when the file cannot be loaded or has no `frames` key.
bool readSheetFrames(const std::string& plistPath, std::set<std::string>& frames) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(plistPath.c_str()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* dict = document.RootElement() ? document.RootElement()->FirstChildElement("dict") : nullptr;
    for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        if (std::string(key->GetText() ? key->GetText() : "") != "frames")
            continue;
        const tinyxml2::XMLElement* list = key->NextSiblingElement("dict");
        // Only direct children are visited, so the keys inside each frame's own dict are not taken
        // for frame names.
        for (const tinyxml2::XMLElement* name = list ? list->FirstChildElement("key") : nullptr; name;
             name = name->NextSiblingElement("key"))
            if (name->GetText())
                frames.insert(name->GetText());
        return true;
    }
    return false;
}

}  // namespace

bool writeLayouts(const std::string& sourceDir, const std::string& stagingDir, std::string& error) {
    std::vector<fs::path> sources;
    // With an error code, a missing layouts folder gives an empty loop instead of an exception,
    // and the function succeeds with nothing written.
    std::error_code listError;
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir) / "layouts", listError))
        if (entry.path().extension() == ".json")
            sources.push_back(entry.path());
    // Directory order is unspecified; sorting fixes which layout is reported first when several
    // are wrong.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        JsonSource source;
        if (!loadJson(path.string(), source)) {
            error = source.error;
            return false;
        }
        const rapidjson::Value& document = source.document;
        if (!document.IsObject() || getString(document, "format", "") != "dentist-layout" ||
            getInt(document, "version", 0) != 1 || !document.HasMember("root")) {
            error = path.string() + ":1: not a layout (format \"dentist-layout\", version 1, root)";
            return false;
        }
        // Made anew for each layout, so a frame from one layout's sheets cannot satisfy a node of
        // another.
        Checker checker{source, stagingDir, {}, {}};
        if (document.HasMember("sheets")) {
            if (!document["sheets"].IsArray()) {
                error = path.string() + ":" + std::to_string(lineOfText(source, "sheets")) + ": sheets must be a list";
                return false;
            }
            for (const rapidjson::Value& sheet : document["sheets"].GetArray()) {
                const std::string plist = sheet.IsString() ? sheet.GetString() : "";
                // The names add up over the list, so a node may use a frame from any sheet its
                // layout names.
                if (!readSheetFrames((fs::path(stagingDir) / plist).string(), checker.frames)) {
                    error = path.string() + ":" + std::to_string(lineOfText(source, plist)) + ": sheet \"" + plist +
                            "\" is not generated";
                    return false;
                }
            }
        }
        if (!checker.checkNode(document["root"])) {
            error = checker.error;
            return false;
        }
        // Only the last extension is dropped and the folder is not kept: layouts/Home.json becomes
        // Home.csb at the staging root.
        std::ofstream out(fs::path(stagingDir) / (path.stem().string() + ".csb"), std::ios::binary | std::ios::trunc);
        // The text goes out byte for byte, comments and trailing commas included, so a reader of
        // the .csb has to accept those as well.
        out << source.text;
        if (!out) {
            error = "cannot write " + path.stem().string() + ".csb";
            return false;
        }
    }
    return true;
}

}  // namespace contentgen
