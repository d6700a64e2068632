#pragma once

#include "engine/base/Retained.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Text from a character map: an image of fixed-size cells, left to right then top to bottom,
// the first cell showing `startChar` and each next cell the next character code. One byte of
// the text is one cell, so the content size is (characters x cell width, cell height) in
// points. A character outside the map leaves its cell empty (one log line per label). Anchor
// (0, 0). Colour and opacity tint the cells.
class LabelAtlas : public Node {
public:
    // Cells in pixels of the image. nullptr + log when the image is missing or smaller than a cell.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int cellWidth, int cellHeight,
                              int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    LabelAtlas() = default;
    bool initWithCharMap(const std::string& text, const std::string& charMapFile, int cellWidth, int cellHeight,
                         int startChar);

private:
    void relayout();

    Retained<Texture2D> texture_;
    std::string file_;
    std::string text_;
    int cellWidth_ = 0, cellHeight_ = 0;  // pixels
    int startChar_ = 0;
    int columns_ = 0, cells_ = 0;
    bool missingLogged_ = false;
    std::vector<Quad> quads_;  // node space
    std::vector<Quad> scratch_;
};

}  // namespace engine
