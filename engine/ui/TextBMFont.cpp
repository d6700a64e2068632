/*
 * Shows text through a LabelBMFont that the widget owns beside its child list. Setters store a
 * changed value and call rebuild, which makes a new label from the font, text, width and alignment
 * and takes over its size. Without a label the widget has zero size and draws nothing.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/scene/LabelBMFont.h"

namespace engine {

TextBMFont* TextBMFont::create() { return createWith(new TextBMFont()); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* label = create();
    // Written straight to the field, so that setFntFile builds the label once with the text
    // already in place.
    label->text_ = text;
    if (!label->setFntFile(fntFile))
        return nullptr;  // the pool frees it
    return label;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    // There is no check for an unchanged name, so setting the same file again tries to load it
    // again.
    fntFile_ = fntFile;
    rebuild();
    return label_ != nullptr;
}

void TextBMFont::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    rebuild();
}

void TextBMFont::setMaxLineWidth(float width) {
    // A negative width is ignored and the earlier one stays in force.
    if (width < 0 || width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    rebuild();
}

void TextBMFont::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    rebuild();
}

void TextBMFont::rebuild() {
    // A new label rather than a changed one: clones may share the old one.
    label_ = fntFile_.empty() ? nullptr : LabelBMFont::create(text_, fntFile_, maxLineWidth_, alignment_);
    setContentSize(label_ ? label_->getContentSize() : Size{});
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    const auto* label = dynamic_cast<const TextBMFont*>(model);
    if (!label)
        return;
    fntFile_ = label->fntFile_;
    text_ = label->text_;
    maxLineWidth_ = label->maxLineWidth_;
    alignment_ = label->alignment_;
    // Sharing the label avoids a second build; the content size was already copied by
    // copyNodeProperties.
    label_ = label->label_;
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (!label_)
        return;
    const Size& size = getContentSize();
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition(size.width / 2, size.height / 2);
    label_->visit(renderer, VisitState::of(toWorld, color));
}

}  // namespace engine
