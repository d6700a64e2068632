#include "engine/ui/TextRenderer.h"

#include "engine/scene/LabelTTF.h"

namespace engine {

void TextRenderer::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    dirty_ = true;
}

void TextRenderer::setFontName(const std::string& font) {
    // The system label chooses its face by the text (CJK or not); the name is kept so copies
    // and the layout round-trip it.
    font_ = font;
}

void TextRenderer::setFontSize(float size) {
    if (size <= 0 || size == fontSize_)
        return;
    fontSize_ = size;
    dirty_ = true;
}

void TextRenderer::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    dirty_ = true;
}

void TextRenderer::setMaxLineWidth(float width) {
    if (width < 0 || width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    dirty_ = true;
}

Node* TextRenderer::label() const {
    if (dirty_) {
        dirty_ = false;
        // A new label rather than a changed one: copies of this renderer may share the old.
        label_ = text_.empty() ? nullptr : LabelTTF::create(text_, fontSize_, maxLineWidth_, alignment_);
    }
    return label_.get();
}

Size TextRenderer::getSize() const {
    Node* node = label();
    return node ? node->getContentSize() : Size{};
}

void TextRenderer::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color,
                        const Vec2& position, const Vec2& anchor) const {
    Node* node = label();
    if (!node)
        return;
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setColor(color_);
    node->visit(renderer, VisitState::of(toWorld, color));
}

}  // namespace engine
