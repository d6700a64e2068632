/*
 * Lays out a string as one textured quad per character, taken from an image divided into a grid of
 * equal cells. Creation loads the image and fixes the grid; relayout then turns the text into
 * local quads and a content size, and runs again only when the text changes. Drawing just passes
 * the stored quads on with the current transform and colour.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelText.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int cellWidth, int cellHeight,
                               int startChar) {
    auto* label = new LabelAtlas();
    if (!label->initWithCharMap(text, charMapFile, cellWidth, cellHeight, startChar)) {
        // Drops the reference from new, since a failed label never reaches the autorelease pool.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithCharMap(const std::string& text, const std::string& charMapFile, int cellWidth,
                                 int cellHeight, int startChar) {
    Texture2D* texture = TextureCache::getInstance().addImage(charMapFile);
    if (!texture)
        return false;  // the cache logged the file
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > texture->getPixelsWide() ||
        cellHeight > texture->getPixelsHigh()) {
        log("LabelAtlas: cells of %d x %d do not fit the %d x %d image %s", cellWidth, cellHeight,
            texture->getPixelsWide(), texture->getPixelsHigh(), charMapFile.c_str());
        return false;
    }
    // The texture and grid fields must be set before relayout, which reads them all.
    texture_ = texture;
    file_ = charMapFile;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    startChar_ = startChar;
    // Whole cells only: a 100 pixel wide image with 32 pixel cells has 3 columns, and the
    // remaining 4 pixels are unused.
    columns_ = texture->getPixelsWide() / cellWidth;
    cells_ = columns_ * (texture->getPixelsHigh() / cellHeight);
    text_ = text;
    relayout();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void LabelAtlas::relayout() {
    // Quad positions are in points, so cell sizes are divided by the content scale; texture
    // coordinates stay pixel ratios and need no scaling.
    const float scale = texture_->getContentScale();
    const float cellWide = cellWidth_ / scale, cellHigh = cellHeight_ / scale;
    const float texWide = static_cast<float>(texture_->getPixelsWide());
    const float texHigh = static_cast<float>(texture_->getPixelsHigh());
    quads_.clear();
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 positive where char is signed. Each byte is looked up by
        // itself, so a multi-byte character takes several places.
        const int cell = static_cast<unsigned char>(text_[i]) - startChar_;
        if (cell < 0 || cell >= cells_) {
            if (!missingLogged_) {
                missingLogged_ = true;
                log("LabelAtlas: %s has no cell for '%c' in \"%s\"; left empty", file_.c_str(), text_[i], text_.c_str());
            }
            // The gap remains, because positions come from the index in the text and the content
            // size counts every byte.
            continue;
        }
        // Cells run along a row, then on to the next: with 4 columns of 16 x 20 pixel cells, cell
        // 7 is column 3, row 1, at x = 48, y = 20.
        const float x = static_cast<float>((cell % columns_) * cellWidth_);
        const float y = static_cast<float>((cell / columns_) * cellHeight_);
        quads_.push_back(makeLocalQuad(Rect(cellWide * i, 0, cellWide, cellHigh), x / texWide, y / texHigh,
                                       (x + cellWidth_) / texWide, (y + cellHeight_) / texHigh));
    }
    setContentSize({cellWide * text_.size(), cellHigh});
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    drawLocalQuads(renderer, texture_.get(), BlendMode::Alpha, quads_, toWorld, color, scratch_);
}

}  // namespace engine
