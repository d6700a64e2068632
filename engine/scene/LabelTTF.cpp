/*
 * Renders a whole string with SDL_ttf into a pixel buffer on the CPU, makes one texture of it and
 * shows that as a single quad. Changing the text, size, colour or outline runs render again, which
 * drops the old texture and starts over, so a change costs far more than a draw. Open fonts are
 * shared by all labels through one cache, so per-font settings such as alignment and outline must
 * be set or restored around each use. draw only submits the stored quad.
 */
#include "engine/scene/LabelTTF.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace engine {

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Chinese in a heavy face beside the chunky Latin one: Noto Sans CJK SC Bold (face 2 of the
// collection), else the thinner WenQuanYi Micro Hei.
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr long kCjkFace = 2;
constexpr const char* kCjkFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kMaxPixelSize = 512;  // beyond this a label is a texture too big to be meant

// Open fonts by (file, pixel size), kept until the process ends; closed then so that leak
// checkers see every font go.
class FontCache {
public:
    // Fonts have to be closed before TTF_Quit shuts the library down.
    ~FontCache() {
        for (auto& [key, font] : fonts_)
            TTF_CloseFont(font);
        if (initialised_)
            TTF_Quit();
    }

    TTF_Font* open(const char* file, int pixelSize, long face = 0) {
        // SDL_ttf starts with the first font asked for. After a failure the flag stays false, so
        // the next call tries again.
        if (!initialised_) {
            if (TTF_Init() != 0) {
                log("LabelTTF: SDL_ttf does not start: %s", TTF_GetError());
                return nullptr;
            }
            initialised_ = true;
        }
        // The face is not part of the key, so a given file must be opened with one face only, as
        // openFont does.
        const auto key = std::make_pair(std::string(file), pixelSize);
        if (auto found = fonts_.find(key); found != fonts_.end())
            return found->second;
        TTF_Font* font = TTF_OpenFontIndex(file, pixelSize, face);
        if (!font) {
            log("LabelTTF: cannot open font %s: %s", file, TTF_GetError());
            return nullptr;
        }
        fonts_.emplace(key, font);
        return font;
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    bool initialised_ = false;
};

TTF_Font* openFont(const char* file, int pixelSize) {
    static FontCache cache;
    // Compares pointers, not characters: callers must pass the kCjkFont constant itself.
    if (file == kCjkFont) {
        // Checked once per process; a font installed later is not noticed until a restart.
        static const bool heavyFaceThere = std::filesystem::exists(kCjkFont);
        return heavyFaceThere ? cache.open(kCjkFont, pixelSize, kCjkFace) : cache.open(kCjkFallbackFont, pixelSize);
    }
    return cache.open(file, pixelSize);
}

int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlignment::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlignment::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface renderText(TTF_Font* font, const std::string& text, const SDL_Color& color, int wrapPixels, int outlinePixels) {
    // The font is shared through the cache, so the outline goes back to 0 right after rendering,
    // even when that failed. Otherwise it would show up in other labels.
    TTF_SetFontOutline(font, outlinePixels);
    Surface surface(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(wrapPixels)));
    TTF_SetFontOutline(font, 0);
    if (!surface)
        return nullptr;
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform, four per pixel, as the
    // copy in render expects.
    return Surface(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, float fontSize, float lineWidth, TextAlignment alignment) {
    auto* label = new LabelTTF();
    // Fails only for a font size out of range or when no font opens. Text that cannot be rendered
    // still gives a label, an empty one.
    if (!label->initWithText(text, fontSize, lineWidth, alignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::LabelTTF() { setAnchorPoint({0.5f, 0.5f}); }

bool LabelTTF::initWithText(const std::string& text, float fontSize, float lineWidth, TextAlignment alignment) {
    text_ = text;
    fontSize_ = fontSize;
    lineWidth_ = lineWidth > 0 ? lineWidth : 0;
    alignment_ = alignment;
    return render();
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    render();
}

void LabelTTF::setFontSize(float fontSize) {
    fontSize_ = fontSize;
    render();
}

void LabelTTF::setTextColor(const Color3B& color) {
    textColor_ = color;
    render();
}

void LabelTTF::enableOutline(const Color4B& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0 ? width : 0;
    render();
}

bool LabelTTF::render() {
    // Cleared first, so that every early return below leaves an empty label and not the previous
    // text.
    quads_.clear();
    texture_.reset();
    setContentSize({});
    // Pixels per point of the texture made below, so the text has its size in points.
    const float scale = Texture2D::getDefaultContentScale();
    // A size of 20 points at scale 2 opens the font at 40 pixels.
    const long pixelSize = std::lround(fontSize_ * scale);
    if (!(pixelSize >= 1 && pixelSize <= kMaxPixelSize)) {
        log("LabelTTF: font size %g is out of range", fontSize_);
        return false;
    }
    // One font serves the whole string, so a single CJK character moves the Latin letters to the
    // CJK font as well.
    const char* file = containsCjk(text_) ? kCjkFont : kLatinFont;
    TTF_Font* font = openFont(file, static_cast<int>(pixelSize));
    if (!font && file == kCjkFont)
        font = openFont(kLatinFont, static_cast<int>(pixelSize));
    if (!font)
        return false;
    // Comes after the font is opened, so a label with empty text still reports a missing font.
    if (text_.empty() || text_.find_first_not_of('\n') == std::string::npos)
        return true;  // nothing to draw; SDL_ttf refuses empty text

    TTF_SetFontWrappedAlign(font, wrappedAlign(alignment_));
    // With a wrap width of 0 SDL_ttf breaks lines only at newlines.
    const int wrapPixels = static_cast<int>(std::lround(lineWidth_ * scale));
    const int outlinePixels = static_cast<int>(std::lround(outlineWidth_ * scale));
    Surface fill = renderText(font, text_, {textColor_.r, textColor_.g, textColor_.b, 255}, wrapPixels, 0);
    if (!fill) {
        log("LabelTTF: cannot render \"%s\": %s", text_.substr(0, 40).c_str(), TTF_GetError());
        return true;  // the label stays, empty
    }
    if (outlinePixels > 0) {
        const SDL_Color outline{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a};
        // If the outline cannot be rendered, the plain fill is used alone.
        if (Surface below = renderText(font, text_, outline, wrapPixels, outlinePixels)) {
            // The outlined glyphs are `outlinePixels` larger on every side.
            SDL_Rect at{outlinePixels, outlinePixels, fill->w, fill->h};
            // Blending lets the outline show through the transparent pixels of the fill, which a
            // plain copy would overwrite.
            SDL_SetSurfaceBlendMode(fill.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill.get(), nullptr, below.get(), &at);
            fill = std::move(below);
        }
    }

    const int wide = fill->w, high = fill->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(wide) * high * 4);
    // Surface rows may be padded to `pitch` bytes while the texture takes them tightly packed, so
    // a 3-pixel row copies 12 bytes whatever the pitch.
    for (int row = 0; row < high; ++row)
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * wide * 4,
                    static_cast<const std::uint8_t*>(fill->pixels) + static_cast<std::size_t>(row) * fill->pitch,
                    static_cast<std::size_t>(wide) * 4);
    texture_ = Texture2D::createWithPixels(std::move(pixels), wide, high);
    if (!texture_)
        return true;  // Texture2D logged the sizes
    const Size size = texture_->getContentSize();
    quads_.push_back(makeLocalQuad(Rect(0, 0, size.width, size.height), 0, 0, 1, 1));
    setContentSize(size);
    return true;
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    // render clears the texture and the quads together, so without a texture there are no quads to
    // submit.
    drawLocalQuads(renderer, texture_.get(), BlendMode::Alpha, quads_, toWorld, color, scratch_);
}

}  // namespace engine
