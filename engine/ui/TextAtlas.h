#pragma once

#include "engine/ui/Widget.h"

namespace engine {

// A character-map label widget: each character is a cell of a strip image, the first cell
// showing `startChar` and the next ones the characters that follow it in code order.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    // nullptr + log when the strip is missing.
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int cellWidth, int cellHeight,
                             char startChar);

    // Cell sizes in pixels of the strip. false + log when the strip is missing or a size is not
    // positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int cellWidth, int cellHeight,
                     char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    TextAtlas() = default;
    Widget* createCloneInstance() const override { return TextAtlas::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuild();

    std::string text_;
    std::string charMapFile_;
    int cellWidth_ = 0, cellHeight_ = 0;
    char startChar_ = '0';
    Retained<Node> label_;  // not a child; rebuilt on change, so copies may share it
};

}  // namespace engine
