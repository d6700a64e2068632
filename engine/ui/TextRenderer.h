#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Retained.h"
#include "engine/scene/LabelText.h"

#include <string>

namespace engine {

class Node;
class Renderer;

// The system-font text a widget draws (a title, a field's text). It is not a child of the
// widget. Copies share the rendered picture until one of them changes, which renders anew.
class TextRenderer {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans-Bold.ttf";

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color3B& color) { color_ = color; }
    const Color3B& getTextColor() const { return color_; }
    void setAlignment(TextAlignment alignment);
    void setMaxLineWidth(float width);

    // The text's size in points (zero for an empty text).
    Size getSize() const;
    // Draws with its anchor at `position` in the widget's node space, tinted by the widget's
    // displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color, const Vec2& position,
              const Vec2& anchor) const;

private:
    Node* label() const;  // rendered on first use after a change; nullptr for empty text

    std::string text_;
    std::string font_ = kDefaultFont;
    float fontSize_ = 20;
    Color3B color_;
    TextAlignment alignment_ = TextAlignment::Left;
    float maxLineWidth_ = 0;
    mutable Retained<Node> label_;
    mutable bool dirty_ = true;
};

}  // namespace engine
