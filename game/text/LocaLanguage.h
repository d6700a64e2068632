#pragma once

#include <map>
#include <string>

// The game's language, chosen once at launch from the device language, and the two text
// tables that go with it. One instance for the process. Main thread only.
class LocaLanguage {
public:
    static LocaLanguage* getInstance();  // created on first use, never destroyed

    // Picks "Chinese" for a Chinese device and "English" for every other language, with the
    // matching bitmap font, then loads "Config/Language_<type>.json" and "Config/Text_<type>.json".
    void initLanguage();

    const std::string& getLanguageType() const { return languageType_; }  // "Chinese" or "English"
    const std::string& getBMFontName() const { return bmFontName_; }      // callers append ".fnt"

    // The text of `key`, or `key` itself when the table does not have it.
    std::string getLocaLanguage(const std::string& key) const;  // role introductions
    std::string getLocaText(const std::string& key) const;      // "@" widget texts

    // Replace the table with the file's entries; false (table unchanged) when the file is
    // missing, is not JSON or is not an array.
    bool LoadLocalanguage(const std::string& path);
    bool LoadLocaText(const std::string& path);

private:
    LocaLanguage() = default;

    std::string languageType_ = "English";
    std::string bmFontName_ = "fontBlack28_1_en";
    std::map<std::string, std::string> language_;
    std::map<std::string, std::string> text_;
};
