#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/LabelText.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Text drawn from a bitmap font (.fnt in the BMFont text format, see LabelBMFontFile.h).
// The content size is the laid-out box: the line width when one is set (else the widest line)
// by the number of lines times the line height. Anchor (0.5, 0.5). Colour and opacity tint
// the glyphs. Characters the font lacks are skipped, with one log line per font.
class LabelBMFont : public Node {
public:
    // lineWidth in points; 0 = lines end only at newlines. nullptr + log when the font cannot
    // be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float lineWidth = 0,
                               TextAlignment alignment = TextAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setLineWidth(float lineWidth);
    float getLineWidth() const { return lineWidth_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    const std::string& getFntFile() const { return fntFile_; }
    std::size_t getLineCount() const { return lineCount_; }
    // Glyph quads currently laid out (spaces and missing characters make none).
    std::size_t getGlyphCount() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    LabelBMFont();
    ~LabelBMFont() override;
    bool initWithFont(const std::string& text, const std::string& fntFile, float lineWidth, TextAlignment alignment);

private:
    struct Font;
    void relayout();

    std::shared_ptr<Font> font_;
    std::string fntFile_;
    std::string text_;
    float lineWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    std::size_t lineCount_ = 0;
    std::vector<std::vector<Quad>> pageQuads_;  // node space, by page id
    std::vector<Quad> scratch_;
};

}  // namespace engine
