#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/render/Renderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the lines of a label sit in its box.
enum class TextAlignment { Left, Center, Right };

// UTF-8 to code points. An invalid byte, an overlong form, a surrogate or a truncated sequence
// becomes U+FFFD, so broken text still lays out (and shows as a missing glyph).
std::u32string decodeUtf8(std::string_view text);

// Chinese, Japanese and Korean characters: a line may break before and after each, and the
// system-font label switches to a font that has them.
bool isCjk(char32_t codePoint);
bool containsCjk(std::string_view utf8);
// Whether a wrapped line may begin at text[i] as far as punctuation goes: never with closing
// punctuation (。，！？、：；）」 and their Latin forms) and never right after an opening one
// (（「“), so a full stop never stands alone at a line's start.
bool mayStartLineAt(std::u32string_view text, std::size_t i);

// A white quad over `rect` (node space) showing the texture rectangle u0..u1, v0..v1 (v0 the
// top row); the labels keep their glyphs as such quads and place them at draw time.
Quad makeLocalQuad(const Rect& rect, float u0, float v0, float u1, float v1);
// Draws node-space quads in world space with the node's displayed colour. `scratch` is the
// caller's buffer, kept between frames so drawing does not allocate.
void drawLocalQuads(Renderer& renderer, Texture2D* texture, BlendMode blend, const std::vector<Quad>& local,
                    const AffineTransform& toWorld, const Color4B& color, std::vector<Quad>& scratch);

}  // namespace engine
