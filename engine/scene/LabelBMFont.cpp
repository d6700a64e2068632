/*
 * Turns a string and a parsed bitmap font into textured quads, one list per font page, and draws
 * them. The parsed font comes from BMFontCache and is shared between labels, while each label
 * holds its own references to the page textures. initWithFont has to succeed first, because
 * relayout dereferences the font it sets. After that a change of text, line width or alignment
 * runs relayout, which rebuilds the quads, the line count and the content size. draw only submits
 * what relayout left behind.
 */
#include "engine/scene/LabelBMFont.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelBMFontFile.h"

#include <cstdio>

namespace engine {

// The parsed font with the page textures this label holds.
struct LabelBMFont::Font {
    // Shared ownership keeps the glyph data alive for this label even after BMFontCache::remove
    // drops the font.
    std::shared_ptr<BMFontCache::Entry> entry;
    std::vector<Retained<Texture2D>> pages;  // by page id; empty where the page would not load
    // Taken from the first page that loads and applied to the glyphs of all pages.
    float pixelsPerPoint = 1;
};

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float lineWidth,
                                 TextAlignment alignment) {
    auto* label = new LabelBMFont();
    if (!label->initWithFont(text, fntFile, lineWidth, alignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelBMFont::LabelBMFont() { setAnchorPoint({0.5f, 0.5f}); }

LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::initWithFont(const std::string& text, const std::string& fntFile, float lineWidth,
                               TextAlignment alignment) {
    std::shared_ptr<BMFontCache::Entry> entry = BMFontCache::getInstance().get(fntFile);
    if (!entry)
        return false;  // the cache logged why
    auto font = std::make_shared<Font>();
    font->entry = entry;
    bool anyPage = false;
    for (const std::string& file : entry->pageFiles) {
        Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance().addImage(file);
        // A page that fails still gets a slot, so the index stays equal to the page id that
        // relayout looks up through glyph.page.
        font->pages.emplace_back(texture);
        if (texture && !anyPage) {
            font->pixelsPerPoint = texture->getContentScale();
            anyPage = true;
        }
    }
    if (!anyPage) {
        log("LabelBMFont: font %s has no page image that loads", fntFile.c_str());
        return false;
    }
    font_ = std::move(font);
    fntFile_ = fntFile;
    text_ = text;
    lineWidth_ = lineWidth > 0 ? lineWidth : 0;
    alignment_ = alignment;
    relayout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void LabelBMFont::setLineWidth(float lineWidth) {
    // Zero, negative and NaN widths all become 0, which turns wrapping off.
    lineWidth_ = lineWidth > 0 ? lineWidth : 0;
    relayout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    relayout();
}

std::size_t LabelBMFont::getGlyphCount() const {
    std::size_t count = 0;
    for (const std::vector<Quad>& quads : pageQuads_)
        count += quads.size();
    return count;
}

void LabelBMFont::relayout() {
    const std::u32string text = decodeUtf8(text_);
    BMFontCache::Entry& entry = *font_->entry;
    const BMFontLayout layout = layoutBMFont(entry.data, text, lineWidth_, alignment_, font_->pixelsPerPoint);

    // One list per page, empty ones included, so that draw can use the same index for pageQuads_
    // and font_->pages.
    pageQuads_.assign(font_->pages.size(), {});
    std::size_t outsidePage = 0;
    for (const BMFontPlacedGlyph& placed : layout.glyphs) {
        const BMFontGlyph& glyph = *placed.glyph;
        const auto page = static_cast<std::size_t>(glyph.page);
        Texture2D* texture = page < font_->pages.size() ? font_->pages[page].get() : nullptr;
        // The .fnt is not trusted to stay inside its page.
        if (!texture || glyph.x + glyph.width > texture->getPixelsWide() ||
            glyph.y + glyph.height > texture->getPixelsHigh()) {
            // The layout has already moved the pen past this glyph, so skipping it leaves a gap
            // and the other glyphs keep their places.
            ++outsidePage;
            continue;
        }
        // Texture coordinates are fractions of the page: a glyph at x 64, 32 wide, on a page 256
        // wide spans 0.25 to 0.375.
        const float wide = static_cast<float>(texture->getPixelsWide());
        const float high = static_cast<float>(texture->getPixelsHigh());
        pageQuads_[page].push_back(makeLocalQuad(placed.rect, glyph.x / wide, glyph.y / high,
                                                 (glyph.x + glyph.width) / wide, (glyph.y + glyph.height) / high));
    }
    // The flag lives in the shared cache entry, so the first label to meet a problem logs for
    // every label using that entry.
    if ((!layout.missing.empty() || outsidePage > 0) && !entry.missingLogged) {
        entry.missingLogged = true;
        std::string shown;
        for (std::size_t i = 0; i < layout.missing.size() && i < 8; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%sU+%04X", i ? " " : "", static_cast<unsigned>(layout.missing[i]));
            shown += code;
        }
        log("LabelBMFont: font %s lacks %zu characters of \"%s\" (%s), %zu outside their page; skipped",
            fntFile_.c_str(), layout.missing.size(), text_.substr(0, 40).c_str(), shown.c_str(), outsidePage);
    }
    lineCount_ = layout.lineCount;
    setContentSize(layout.size);
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    // Pages without a texture have an empty list here, since relayout adds no quads for them.
    for (std::size_t page = 0; page < pageQuads_.size(); ++page)
        drawLocalQuads(renderer, font_->pages[page].get(), BlendMode::Alpha, pageQuads_[page], toWorld, color, scratch_);
}

}  // namespace engine
