/*
 * Holds two text renderers, one for the entered text and one for the placeholder, and picks
 * between them at each draw. Font settings go to both so they match, while text and colour are set
 * separately. Neither affects the widget's size.
 */
#include "engine/ui/TextField.h"

namespace engine {

TextField* TextField::create() { return createWith(new TextField()); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    field->setPlaceHolder(placeholder);
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    return field;
}

TextField::TextField() {
    placeholder_.setTextColor(Color3B::GRAY);
    setContentSize({200, 40});
}

void TextField::setFontName(const std::string& font) {
    text_.setFontName(font);
    placeholder_.setFontName(font);
}

void TextField::setFontSize(float size) {
    text_.setFontSize(size);
    placeholder_.setFontSize(size);
}

void TextField::copySpecialProperties(const Widget* model) {
    const auto* field = dynamic_cast<const TextField*>(model);
    if (!field)
        return;
    text_ = field->text_;
    placeholder_ = field->placeholder_;
}

void TextField::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const TextRenderer& shown = text_.getString().empty() ? placeholder_ : text_;
    // The left middle of the text is pinned to the left middle of the field: at the default 200 x
    // 40 that is the point (0, 20).
    shown.draw(renderer, toWorld, color, {0, getContentSize().height / 2}, {0, 0.5f});
}

}  // namespace engine
