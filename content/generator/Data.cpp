/*
 * Turns the data tree and the promoted apps into groups, each holding its input paths and a run
 * step that later checks, converts and writes one output. makeDataGroups walks the tree and hands
 * every regular file to copyGroup, which parses JSON and XML and puts text tables through
 * checkTextTable before writing. promoteGroup replaces drawn icons with strings from
 * compressAndEncode. textTableCharacters reads the same tables on its own for the font builder, so
 * it cannot count on copyGroup's checks having run. A problem found in a run step goes to
 * context.fail, and that group then writes nothing.
 */
#include "content/generator/Data.h"

#include "content/generator/Canvas.h"
#include "content/generator/Json.h"
#include "content/generator/art/Art.h"

#include <openssl/evp.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Expects a path relative to the data root: Config/Text_English.json matches, while
// Config/old/Text_English.json does not, because its parent is Config/old.
bool isTextTable(const std::string& relative) {
    const std::string name = fs::path(relative).filename().string();
    return fs::path(relative).parent_path() == "Config" && fs::path(relative).extension() == ".json" &&
           (name.rfind("Language_", 0) == 0 || name.rfind("Text_", 0) == 0);
}

// The shape the game reads: an array, element 0 a header, then [key, text] or {key: text}.
std::string checkTextTable(const JsonSource& source) {
    // An empty result means the table is good; otherwise the message starts with the path, ready
    // to be passed to fail.
    const rapidjson::Value& root = source.document;
    if (!root.IsArray() || root.Empty())
        return source.path + ":1: a text table is an array whose first element is a header";
    // One set serves both element shapes, so ["ok", "Yes"] followed by {"ok": "Fine"} counts as a
    // duplicate. The header at index 0 is skipped and its form is not checked.
    std::set<std::string> keys;
    for (rapidjson::SizeType i = 1; i < root.Size(); ++i) {
        const rapidjson::Value& element = root[i];
        std::string key;
        bool ok = false;
        if (element.IsArray() && element.Size() == 2 && element[0].IsString() && element[1].IsString()) {
            key = element[0].GetString();
            ok = true;
        } else if (element.IsObject() && element.MemberCount() == 1 && element.MemberBegin()->value.IsString()) {
            key = element.MemberBegin()->name.GetString();
            ok = true;
        }
        if (!ok)
            return source.path + ": element " + std::to_string(i) + " is neither [key, text] nor {key: text}";
        if (!keys.insert(key).second)
            return source.path + ":" + std::to_string(lineOfText(source, key)) + ": key " + key +
                   " is listed twice (only the first would count)";
    }
    return "";
}

// `relative` both selects the text table check and names the output. The lambda copies its
// captures because it runs after this function has returned.
Group copyGroup(const fs::path& path, const std::string& relative) {
    Group group;
    group.name = "data " + relative;
    group.inputs = {path.string()};
    group.run = [path, relative](GroupContext& context) {
        const std::string extension = path.extension().string();
        std::string bytes;
        if (extension == ".json") {
            JsonSource source;
            if (!loadJson(path.string(), source)) {
                context.fail(source.error);
                return;
            }
            if (isTextTable(relative)) {
                const std::string problem = checkTextTable(source);
                if (!problem.empty()) {
                    context.fail(problem);
                    return;
                }
            }
            // The loaded text goes out, not a new serialisation of the document, so spacing and
            // key order stay as written.
            bytes = source.text;
        } else {
            if (!readFile(path.string(), bytes)) {
                context.fail(path.string() + ": cannot read the file");
                return;
            }
            // Parsing is only a check: the document is dropped and the bytes read are what gets
            // written. Files with other extensions are copied unparsed.
            if (extension == ".xml" || extension == ".dat") {  // .dat: the mini-games' XML level data
                tinyxml2::XMLDocument document;
                if (document.Parse(bytes.c_str(), bytes.size()) != tinyxml2::XML_SUCCESS) {
                    context.fail(path.string() + ":" + std::to_string(document.ErrorLineNum()) + ": " +
                                 document.ErrorStr());
                    return;
                }
            }
        }
        context.write(relative, bytes);
    };
    return group;
}

// Returns the zlib stream as Base64 without line breaks. `error` is touched only on failure, so
// the caller has to pass it in empty to be able to test it afterwards.
std::string compressAndEncode(const std::string& bytes, std::string& error) {
    // compressBound gives the worst-case size. compress2 takes `size` as the room available and
    // overwrites it with the bytes used, so `packed` must be cut to it before encoding, or the
    // unused zeros would be encoded as well.
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  bytes.size(), Z_BEST_COMPRESSION) != Z_OK) {
        error = "zlib could not compress the icon";
        return "";
    }
    packed.resize(size);
    // Base64 writes 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a terminating
    // zero, hence the + 1. Ten packed bytes need 4 * (12 / 3) + 1 = 17; the call returns 16 and
    // the resize drops the zero.
    std::string encoded(4 * ((packed.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(packed.data()),
                                       static_cast<int>(packed.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

Group promoteGroup(const std::string& sourceDir) {
    const std::string path = sourceDir + "/promote.json";
    Group group;
    group.name = "data Config/Promote_Data.json";
    group.inputs = {path};
    group.run = [path](GroupContext& context) {
        JsonSource source;
        if (!loadJson(path, source)) {
            context.fail(source.error);
            return;
        }
        if (!source.document.IsArray()) {
            context.fail(path + ":1: the promoted apps are a JSON array");
            return;
        }
        // Edits go to a copy, so `source` stays intact for lineOfText in the error message.
        rapidjson::Document out;
        out.CopyFrom(source.document, out.GetAllocator());
        for (rapidjson::Value& app : out.GetArray()) {
            if (!app.IsObject() || !app.HasMember("Icon") || !app["Icon"].IsObject())
                continue;  // a text icon (or none) is kept as written
            const std::string name = getString(app, "Name_EN", "");
            std::string error;
            std::unique_ptr<Canvas> icon = renderArt(app["Icon"], kContentScale, error);
            std::string encoded = icon ? compressAndEncode(icon->encodePng(), error) : "";
            // Drawing and compressing share `error`, so one test covers both. The first bad icon
            // abandons the whole output, including icons already encoded.
            if (!error.empty()) {
                context.fail(path + ":" + std::to_string(lineOfText(source, name)) + ": icon of " + name + ": " + error);
                return;
            }
            // Passing the allocator makes RapidJSON copy the characters. `encoded` dies at the end
            // of this turn, so a mere reference to it would dangle before the document is written.
            app["Icon"].SetString(encoded.c_str(), static_cast<rapidjson::SizeType>(encoded.size()), out.GetAllocator());
        }
        rapidjson::StringBuffer text;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
        writer.SetIndent(' ', 2);
        out.Accept(writer);
        context.write("Config/Promote_Data.json", std::string(text.GetString()) + "\n");
    };
    return group;
}

// The lead byte gives the sequence length and its top bits, and each following byte adds six more.
// E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
void appendUtf8CodePoints(const std::string& text, std::set<char32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        int extra = 0;
        if (c >= 0xF0) { code = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { code = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { code = c & 0x1F; extra = 1; }
        // The size test keeps a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        // Control characters such as a line break need no glyph.
        if (code >= 32)
            out.insert(code);
    }
}

}  // namespace

std::vector<std::string> textTablePaths(const std::string& sourceDir, const std::string& language) {
    return {sourceDir + "/data/Config/Language_" + language + ".json", sourceDir + "/data/Config/Text_" + language + ".json"};
}

// Characters are gathered in a set, so each is returned once, in ascending order. An empty result
// can also mean that a file failed to load, so callers must look at `error`.
std::vector<char32_t> textTableCharacters(const std::string& sourceDir, const std::string& language,
                                          std::string& error) {
    std::set<char32_t> characters;
    for (const std::string& path : textTablePaths(sourceDir, language)) {
        JsonSource source;
        if (!loadJson(path, source)) {
            error = source.error;
            return {};
        }
        // Tables and elements of the wrong shape are passed over here; copyGroup reports them when
        // it checks the same files.
        if (!source.document.IsArray())
            continue;
        for (rapidjson::SizeType i = 1; i < source.document.Size(); ++i) {
            const rapidjson::Value& element = source.document[i];
            if (element.IsArray() && element.Size() == 2 && element[1].IsString())
                appendUtf8CodePoints(element[1].GetString(), characters);
            else if (element.IsObject() && element.MemberCount() == 1 && element.MemberBegin()->value.IsString())
                appendUtf8CodePoints(element.MemberBegin()->value.GetString(), characters);
        }
    }
    // The promotion panel writes every app's Chinese name in the Chinese font, in both languages.
    const std::string promote = sourceDir + "/promote.json";
    // promote.json is optional, and only its Name_CN values count here.
    if (language == "Chinese" && fs::exists(promote)) {
        JsonSource source;
        if (!loadJson(promote, source)) {
            error = source.error;
            return {};
        }
        if (source.document.IsArray())
            for (const rapidjson::Value& app : source.document.GetArray())
                if (app.IsObject() && app.HasMember("Name_CN") && app["Name_CN"].IsString())
                    appendUtf8CodePoints(app["Name_CN"].GetString(), characters);
    }
    return {characters.begin(), characters.end()};
}

std::vector<Group> makeDataGroups(const std::string& sourceDir, std::string&) {
    std::vector<Group> groups;
    const fs::path root = fs::path(sourceDir) / "data";
    std::vector<fs::path> files;
    // With an error_code the iterator ends the walk instead of throwing, so a missing data folder
    // gives no copy groups and promote.json is still considered.
    std::error_code listError;
    for (auto it = fs::recursive_directory_iterator(root, listError);
         !listError && it != fs::recursive_directory_iterator(); it.increment(listError))
        if (it->is_regular_file())
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the group order depend on the paths alone.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        groups.push_back(copyGroup(file, fs::relative(file, root).string()));
    if (fs::exists(fs::path(sourceDir) / "promote.json"))
        groups.push_back(promoteGroup(sourceDir));
    return groups;
}

}  // namespace contentgen
