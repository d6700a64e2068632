/*
 * Decodes UTF-8 into code points, answers line-break and CJK questions about them, and builds and
 * draws the textured quads of labels. The quad helpers work as a pair: makeLocalQuad leaves the
 * corners in node space, and drawLocalQuads moves them to world space and puts in the colour at
 * each draw, so moving or tinting a label needs no new quads. None of the functions keeps state
 * between calls; the scratch buffer belongs to the caller.
 */
#include "engine/scene/LabelText.h"

namespace engine {

std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes, its own payload bits and the
        // smallest value that needs this length. For E2 82 AC: extra is 2 and codePoint starts at
        // 0x02, then becomes 0x82 and finally 0x20AC.
        int extra = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, codePoint = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, codePoint = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, codePoint = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);  // a continuation byte or 0xF8..0xFF as lead
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool complete = true;
        for (int k = 0; k < extra; ++k, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        if (!complete) {
            out.push_back(kReplacement);
            // next is at least i + 1, so the loop moves on even when the first continuation byte
            // is bad. E2 82 41 gives one U+FFFD and then 'A', since 41 is read again as a lead.
            i = next;  // resynchronise at the byte that broke the sequence
            continue;
        }
        // These values are well formed bit by bit but not allowed. C0 80 decodes to 0, below its
        // minimum of 0x80, so the whole sequence becomes one U+FFFD.
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        out.push_back(codePoint < minimum || codePoint > 0x10FFFF || surrogate ? kReplacement : codePoint);
        i = next;
    }
    return out;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)      // radicals, punctuation, kana, unified ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)   // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)   // full-width forms
           || (c >= 0x20000 && c <= 0x2FFFF);  // supplementary ideographs
}

namespace {

bool isClosingPunctuation(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"\u3002\uFF0C\u3001\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D\u300F\u3011\u300B\u3009\u201D\u2019"
        U"\uFF0E\u30FB\u2026\uFF5E\u3015\uFF3D\uFF5D.,!?;:)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool isOpeningPunctuation(char32_t c) {
    static constexpr std::u32string_view kOpening = U"\uFF08\u300C\u300E\u3010\u300A\u3008\u201C\u2018\u3014\uFF3B\uFF5B([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace

// The end of the text counts as a possible start. At i == 0 there is no previous character to look
// at, but closing punctuation is still refused. In "a(b" a line may start at 1 but not at 2,
// because '(' would be left behind.
bool mayStartLineAt(std::u32string_view text, std::size_t i) {
    if (i >= text.size())
        return true;
    if (isClosingPunctuation(text[i]))
        return false;
    return i == 0 || !isOpeningPunctuation(text[i - 1]);
}

Quad makeLocalQuad(const Rect& rect, float u0, float v0, float u1, float v1) {
    Quad quad;
    // v0 goes with the greater y: node space is y-up, while v0 is the picture's top row.
    quad.tl = {rect.getMinX(), rect.getMaxY(), {}, u0, v0};
    quad.bl = {rect.getMinX(), rect.getMinY(), {}, u0, v1};
    quad.tr = {rect.getMaxX(), rect.getMaxY(), {}, u1, v0};
    quad.br = {rect.getMaxX(), rect.getMinY(), {}, u1, v1};
    return quad;
}

void drawLocalQuads(Renderer& renderer, Texture2D* texture, BlendMode blend, const std::vector<Quad>& local,
                    const AffineTransform& toWorld, const Color4B& color, std::vector<Quad>& scratch) {
    if (local.empty() || color.a == 0)
        return;
    // Old contents need no clearing, since place() overwrites every field of each vertex.
    scratch.resize(local.size());
    auto place = [&](const Vertex& from, Vertex& to) {
        const Vec2 world = toWorld.apply(Vec2(from.x, from.y));
        to = {world.x, world.y, color, from.u, from.v};
    };
    for (std::size_t i = 0; i < local.size(); ++i) {
        place(local[i].tl, scratch[i].tl);
        place(local[i].bl, scratch[i].bl);
        place(local[i].tr, scratch[i].tr);
        place(local[i].br, scratch[i].br);
    }
    renderer.drawQuads(texture, blend, scratch.data(), scratch.size());
}

bool containsCjk(std::string_view utf8) {
    for (char32_t c : decodeUtf8(utf8)) {
        if (isCjk(c))
            return true;
    }
    return false;
}

}  // namespace engine
