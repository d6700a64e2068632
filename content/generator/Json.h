#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace contentgen {

// A parsed JSON source. On failure `error` holds "file:line: reason" and the document is
// left empty, so callers print the error and stop.
struct JsonSource {
    std::string path;
    std::string text;
    rapidjson::Document document;
    std::string error;

    bool ok() const { return error.empty(); }
    // The 1-based line of a byte offset of `text`, for messages about a value.
    int lineOf(size_t offset) const;
};

bool readFile(const std::string& path, std::string& out);
bool loadJson(const std::string& path, JsonSource& source);
// A list source (images.json, sounds.json, fonts.json...): nullptr when the file is absent
// (nothing to make) or unusable, in which case `error` says why ("the <what> are a JSON array").
std::shared_ptr<JsonSource> loadEntryList(const std::string& path, const char* what, std::string& error);

// Small typed readers with defaults, for the loosely typed parameters of art entries.
double getNumber(const rapidjson::Value& object, const char* key, double fallback);
int getInt(const rapidjson::Value& object, const char* key, int fallback);
std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback);
bool getBool(const rapidjson::Value& object, const char* key, bool fallback);

// The line of the first occurrence of `"needle"` in the source text, 0 when not found: RapidJSON
// keeps no positions, so messages about a named entry find it textually.
int lineOfText(const JsonSource& source, const std::string& needle, int occurrence = 1);

}  // namespace contentgen
