#pragma once

#include "engine/ui/TextRenderer.h"
#include "engine/ui/Widget.h"

namespace engine {

// A system-font label widget; its content size is the text's size.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_.getString(); }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return text_.getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return text_.getFontSize(); }
    void setTextColor(const Color3B& color) { text_.setTextColor(color); }
    const Color3B& getTextColor() const { return text_.getTextColor(); }
    void setTextHorizontalAlignment(TextAlignment alignment);
    // Lines wrap at this width in points; 0 (the default) never wraps.
    void setMaxLineWidth(float width);

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    Text() = default;
    Widget* createCloneInstance() const override { return Text::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void adaptSize();

    TextRenderer text_;
};

}  // namespace engine
