#pragma once

#include <string>
#include <string_view>

namespace host {

// JNI's string calls speak "modified UTF-8": U+0000 is two bytes (C0 80) and a character
// outside the Basic Multilingual Plane is its UTF-16 surrogate pair, three bytes each.
// Standard UTF-8 agrees on everything else, so only those two cases are rewritten.

// Invalid input bytes become U+FFFD, so Java never receives a malformed string.
std::string toModifiedUtf8(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string fromModifiedUtf8(std::string_view modified);

}  // namespace host
