#pragma once

#include "engine/ui/TextRenderer.h"
#include "engine/ui/Widget.h"

namespace engine {

// A text-entry field as far as a screen sets it up: its text, or the placeholder in grey while
// the text is empty. It keeps its own size (the text is drawn at its left, centred vertically);
// no keyboard.
class TextField : public Widget {
public:
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    void setString(const std::string& text) { text_.setString(text); }
    const std::string& getString() const { return text_.getString(); }
    void setPlaceHolder(const std::string& text) { placeholder_.setString(text); }
    const std::string& getPlaceHolder() const { return placeholder_.getString(); }
    void setFontName(const std::string& font);
    void setFontSize(float size);
    float getFontSize() const { return text_.getFontSize(); }
    void setTextColor(const Color3B& color) { text_.setTextColor(color); }
    void setPlaceHolderColor(const Color3B& color) { placeholder_.setTextColor(color); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    TextField();
    Widget* createCloneInstance() const override { return TextField::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    TextRenderer text_, placeholder_;
};

}  // namespace engine
