/*
 * A widget shell around a TextRenderer: setters hand the value to the renderer, then take the
 * measured text size as the widget's content size, and drawing passes the centre of that size
 * back.
 */
#include "engine/ui/Text.h"

namespace engine {

Text* Text::create() { return createWith(new Text()); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* label = create();
    // The text comes last: while it is empty, measuring renders nothing, so the picture is first
    // made with the font size in place.
    label->setFontName(fontName);
    label->setFontSize(fontSize);
    label->setString(text);
    return label;
}

void Text::setString(const std::string& text) {
    text_.setString(text);
    adaptSize();
}

// No adaptSize: the renderer only stores the name, so the size cannot change.
void Text::setFontName(const std::string& font) { text_.setFontName(font); }

void Text::setFontSize(float size) {
    text_.setFontSize(size);
    adaptSize();
}

void Text::setTextHorizontalAlignment(TextAlignment alignment) {
    text_.setAlignment(alignment);
    adaptSize();
}

void Text::setMaxLineWidth(float width) {
    text_.setMaxLineWidth(width);
    adaptSize();
}

void Text::adaptSize() { setContentSize(text_.getSize()); }

void Text::copySpecialProperties(const Widget* model) {
    if (const auto* text = dynamic_cast<const Text*>(model))
        text_ = text->text_;
}

void Text::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const Size& size = getContentSize();
    text_.draw(renderer, toWorld, color, {size.width / 2, size.height / 2}, {0.5f, 0.5f});
}

}  // namespace engine
