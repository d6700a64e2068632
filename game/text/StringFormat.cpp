/*
 * Turns numbers, flags and C strings into shared, immutable strings, and lowers ASCII letters in
 * place.
 */
#include "game/text/StringFormat.h"

#include <cstdio>

namespace {

StringFormat::Text share(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

}  // namespace

StringFormat::Text StringFormat::getValueFormatToString(int value) { return share(std::to_string(value)); }

StringFormat::Text StringFormat::getValueFormatToString(float value) {
    // The longest finite float takes 48 bytes: sign, 39 digits, point, six decimals and
    // terminator.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return share(buffer);
}

StringFormat::Text StringFormat::getValueFormatToString(bool value) { return share(value ? "1" : "0"); }

// Null is replaced first, because building a std::string from a null pointer is undefined.
StringFormat::Text StringFormat::getValueFormatToString(const char* value) { return share(value ? value : ""); }

void StringFormat::string_ToLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}
