/*
 * Converts text between standard and modified UTF-8 in two symmetrical loops. Each loop decodes
 * one value at a position, which the reader moves forward by at least one byte, so the loops end
 * on malformed input too. The standard reader yields whole code points; the modified reader yields
 * 16-bit units, and its caller joins surrogate pairs. Both directions share appendUnit() for
 * values below 0x10000.
 */
#include "host/jni/ModifiedUtf8.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Reads one code point of strict UTF-8 at `at` and moves past it; a malformed, overlong or
// surrogate sequence reads as U+FFFD and skips one byte.
char32_t readUtf8(std::string_view text, std::size_t& at) {
    // Reading past the end gives 0, which is not a continuation byte, so a truncated sequence
    // cannot read outside the text.
    const auto byte = [&](std::size_t i) -> unsigned char {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and F5 and above would exceed U+10FFFF, so they
    // fall through to the replacement like a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        at += 1;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82
    // AC the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || !isContinuation(byte(at + i))) {
            // Skipping just the lead lets the next byte be read afresh: E2 41 gives U+FFFD and
            // then "A".
            at += 1;
            return kReplacement;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum 0x800, and ED A0 80 to the surrogate D800; both are
    // refused.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        at += 1;
        return kReplacement;
    }
    at += length;
    return point;
}

// Appends one value below 0x10000 in the one-to-three byte form both encodings share.
void appendUnit(std::string& out, char32_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        // Surrogates pass through here unchecked, as modified UTF-8 needs: D83D becomes ED A0 BD.
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x10000) {
        appendUnit(out, point);
        return;
    }
    // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
}

// Reads one 16-bit unit of modified UTF-8 (one to three bytes); malformed bytes read as
// U+FFFD and skip one byte.
char32_t readModifiedUnit(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) -> unsigned char {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    // No minimum is checked, so C0 80 reads as U+0000. Four-byte leads match neither this form nor
    // the next and are replaced.
    if ((lead & 0xE0) == 0xC0 && at + 1 < text.size() && isContinuation(byte(at + 1))) {
        at += 2;
        return (char32_t(lead & 0x1F) << 6) | (byte(at - 1) & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0 && at + 2 < text.size() && isContinuation(byte(at + 1)) &&
        isContinuation(byte(at + 2))) {
        at += 3;
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(at - 2) & 0x3F) << 6) |
               (byte(at - 1) & 0x3F);
    }
    at += 1;
    return kReplacement;
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t point = readUtf8(utf8, at);
        if (point == 0) {
            // Neither byte is zero, so a reader that stops at a zero byte does not cut the text
            // short here.
            out += "\xC0\x80";
        } else if (point < 0x10000) {
            appendUnit(out, point);
        } else {
            // For U+1F600 the offset is 0xF600: its top ten bits 0x3D give D83D and its low ten
            // bits 0x200 give DE00.
            const char32_t offset = point - 0x10000;
            appendUnit(out, 0xD800 + (offset >> 10));
            appendUnit(out, 0xDC00 + (offset & 0x3FF));
        }
    }
    return out;
}

std::string fromModifiedUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    for (std::size_t at = 0; at < modified.size();) {
        const char32_t unit = readModifiedUnit(modified, at);
        if (isHighSurrogate(unit)) {
            // Looks ahead on a copy of the position. If no low surrogate follows, `at` stays put
            // and that unit is read again on its own: D83D then "A" gives U+FFFD and "A".
            std::size_t next = at;
            const char32_t low = next < modified.size() ? readModifiedUnit(modified, next) : 0;
            if (isLowSurrogate(low)) {
                at = next;
                // The reverse of the split above: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
            appendUtf8(out, kReplacement);
        } else if (isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace host
