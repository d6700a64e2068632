/*
 * Reads JSON files and turns failures into messages that carry a file and a line. loadJson fills a
 * JsonSource and keeps the raw text beside the parsed document, because lineOf and lineOfText work
 * out their lines from that text. The typed getters give the caller's fallback for a missing key
 * or a value of the wrong type.
 */
#include "content/generator/Json.h"

#include <rapidjson/error/en.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace contentgen {

int JsonSource::lineOf(size_t offset) const {
    int line = 1;
    // An offset past the end stops at the end of the text and gives the last line.
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

bool loadJson(const std::string& path, JsonSource& source) {
    source.path = path;
    if (!readFile(path, source.text)) {
        source.error = path + ":0: cannot read the file";
        return false;
    }
    source.document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
        source.text.c_str(), source.text.size());
    if (source.document.HasParseError()) {
        source.error = path + ":" + std::to_string(source.lineOf(source.document.GetErrorOffset())) +
                       ": " + rapidjson::GetParseError_En(source.document.GetParseError());
        // Leaves a null document, on which the getters below return their fallbacks.
        source.document.SetNull();
        return false;
    }
    return true;
}

double getNumber(const rapidjson::Value& object, const char* key, double fallback) {
    if (!object.IsObject())
        return fallback;
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsNumber())
        return fallback;
    return found->value.GetDouble();
}

int getInt(const rapidjson::Value& object, const char* key, int fallback) {
    // The fraction is dropped toward zero, so 2.9 reads as 2 and -2.9 as -2.
    return static_cast<int>(getNumber(object, key, fallback));
}

std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    if (!object.IsObject())
        return fallback;
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString())
        return fallback;
    // The explicit length keeps a string whole even when it contains a zero character.
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

bool getBool(const rapidjson::Value& object, const char* key, bool fallback) {
    if (!object.IsObject())
        return fallback;
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsBool())
        return fallback;
    return found->value.GetBool();
}

int lineOfText(const JsonSource& source, const std::string& needle, int occurrence) {
    size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) {
        // The quotes are part of the search, so `ear` does not match inside "year". Each pass
        // starts one byte after the previous hit.
        at = source.text.find("\"" + needle + "\"", at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
            return 0;
    }
    return source.lineOf(at);
}

std::shared_ptr<JsonSource> loadEntryList(const std::string& path, const char* what, std::string& error) {
    std::error_code ignored;
    // Returns with `error` untouched, which is how a caller tells an absent list from a broken
    // one.
    if (!std::filesystem::exists(path, ignored))
        return nullptr;
    auto source = std::make_shared<JsonSource>();
    if (!loadJson(path, *source)) {
        error = source->error;
        return nullptr;
    }
    if (!source->document.IsArray()) {
        error = path + ":1: the " + what + " are a JSON array";
        return nullptr;
    }
    return source;
}

}  // namespace contentgen
