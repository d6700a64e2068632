#pragma once

#include "engine/base/Color.h"
#include "engine/base/Retained.h"
#include "engine/scene/LabelText.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Text rendered by the system's fonts into a texture: DejaVu Sans Bold, or Noto Sans CJK SC Bold
// when the text holds CJK characters. Newlines break lines; with a line width, lines also wrap
// to it. The content size is the rendered text's size in points. Anchor (0.5, 0.5). The node's
// colour and opacity tint the whole picture, on top of the text and outline colours.
class LabelTTF : public Node {
public:
    // fontSize and lineWidth in points (lineWidth 0: no wrapping). nullptr + log when no font opens.
    static LabelTTF* create(const std::string& text, float fontSize, float lineWidth = 0,
                            TextAlignment alignment = TextAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color3B& color);  // white by default
    // An outline of `width` points around each glyph; width 0 removes it.
    void enableOutline(const Color4B& color, float width);
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    LabelTTF();
    bool initWithText(const std::string& text, float fontSize, float lineWidth, TextAlignment alignment);

private:
    bool render();  // false + log when the font cannot be opened

    std::string text_;
    float fontSize_ = 16;
    float lineWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    Color3B textColor_;
    Color4B outlineColor_{0, 0, 0, 255};
    float outlineWidth_ = 0;
    Retained<Texture2D> texture_;
    std::vector<Quad> quads_;  // node space: one, or none for empty text
    std::vector<Quad> scratch_;
};

}  // namespace engine
