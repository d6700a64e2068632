#pragma once

#include "engine/scene/LabelText.h"
#include "engine/ui/Widget.h"

namespace engine {

// A bitmap-font label widget (.fnt); its content size is the text's size.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    // nullptr + log when the font cannot be loaded.
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    // false + log when the font is missing (the text then shows nothing).
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Lines wrap at this width in points; 0 (the default) breaks only at newlines.
    void setMaxLineWidth(float width);
    void setAlignment(TextAlignment alignment);

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    TextBMFont() = default;
    Widget* createCloneInstance() const override { return TextBMFont::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuild();

    std::string fntFile_;
    std::string text_;
    float maxLineWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    Retained<Node> label_;  // not a child; rebuilt on change, so copies may share it
};

}  // namespace engine
