#pragma once

#include <memory>
#include <string>

// Values as text. Each result is a fresh shared text that callers may keep or pass on.
class StringFormat {
public:
    using Text = std::shared_ptr<const std::string>;

    StringFormat() = delete;

    static Text getValueFormatToString(int value);          // "%d"
    static Text getValueFormatToString(float value);        // "%f"
    static Text getValueFormatToString(bool value);         // "1" or "0"
    static Text getValueFormatToString(const char* value);  // the text; "" for none

    // ASCII A-Z to a-z, in place; every other byte (UTF-8 included) stays as it is.
    static void string_ToLower(std::string& text);
};
