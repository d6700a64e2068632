/*
 * Shows text through a LabelAtlas that the widget owns beside its child list. The settings are
 * kept in fields, and rebuild turns them into a new label and takes over its content size; draw
 * then visits that label with the widget's transform and colour. A copy takes both the fields and
 * the label itself.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/base/Log.h"
#include "engine/scene/LabelAtlas.h"

namespace engine {

TextAtlas* TextAtlas::create() { return createWith(new TextAtlas()); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int cellWidth,
                             int cellHeight, char startChar) {
    TextAtlas* label = create();
    if (!label->setProperty(text, charMapFile, cellWidth, cellHeight, startChar))
        return nullptr;  // the pool frees it
    return label;
}

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int cellWidth,
                            int cellHeight, char startChar) {
    // The values are stored before the size check, so they stay after a refusal; rebuild then
    // stops at its own check and setString only records the text.
    text_ = text;
    charMapFile_ = charMapFile;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    startChar_ = startChar;
    if (cellWidth <= 0 || cellHeight <= 0) {
        log("TextAtlas %s: cells of %d x %d pixels in %s cannot be used", getName().c_str(), cellWidth, cellHeight,
            charMapFile.c_str());
        label_.reset();
        setContentSize({});
        return false;
    }
    rebuild();
    return label_ != nullptr;
}

void TextAtlas::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    rebuild();  // a new label rather than a changed one: clones may share the old
}

void TextAtlas::rebuild() {
    // True after a bare create(), when no strip is set yet: the text waits in text_ until
    // setProperty builds the label.
    if (charMapFile_.empty() || cellWidth_ <= 0 || cellHeight_ <= 0)
        return;
    // Where char is signed, a start character above 127 is negative; the cast turns -64 into 192,
    // for example.
    label_ = LabelAtlas::create(text_, charMapFile_, cellWidth_, cellHeight_, static_cast<unsigned char>(startChar_));
    setContentSize(label_ ? label_->getContentSize() : Size{});
}

void TextAtlas::copySpecialProperties(const Widget* model) {
    const auto* label = dynamic_cast<const TextAtlas*>(model);
    if (!label)
        return;
    text_ = label->text_;
    charMapFile_ = label->charMapFile_;
    cellWidth_ = label->cellWidth_;
    cellHeight_ = label->cellHeight_;
    startChar_ = label->startChar_;
    label_ = label->label_;
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (!label_)
        return;
    // Set on each draw; the label's lower left corner sits on the widget's origin.
    label_->setAnchorPoint({0, 0});
    label_->setPosition(0, 0);
    label_->visit(renderer, VisitState::of(toWorld, color));
}

}  // namespace engine
