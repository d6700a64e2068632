/*
 * Toggles a flag when a held touch ends inside the box, and draws the tick picture over the box
 * picture while the flag is set. The box picture sets the content size, and the tick is stretched
 * over the same area.
 */
#include "engine/ui/CheckBox.h"

namespace engine {

CheckBox* CheckBox::create() {
    CheckBox* box = createWith(new CheckBox());
    box->setTouchEnabled(true);
    return box;
}

bool CheckBox::loadTextureBackground(const std::string& name, ImageKind kind) {
    if (!background_.load(name, kind))
        return false;
    if (background_.hasPicture())
        setContentSize(background_.getPictureSize());
    return true;
}

bool CheckBox::loadTextureFrontCross(const std::string& name, ImageKind kind) { return cross_.load(name, kind); }

void CheckBox::copySpecialProperties(const Widget* model) {
    const auto* box = dynamic_cast<const CheckBox*>(model);
    if (!box)
        return;
    background_ = box->background_;
    cross_ = box->cross_;
    selected_ = box->selected_;
    selectCallback_ = box->selectCallback_;
}

void CheckBox::onTouchEnded(Touch* touch) {
    // The handlers below may drop the last other reference to this box; this one keeps it alive
    // until the end.
    Retained<Widget> self(this);
    // Read before the base handler, which may change the highlight or move the box.
    const bool wasHeld = isHighlighted() && hitTest(touch->getLocation());
    Widget::onTouchEnded(touch);
    if (!wasHeld || !isEnabled())
        return;
    selected_ = !selected_;
    if (selectCallback_) {
        // Runs a copy, since the callback may call addEventListener() and so replace the stored
        // function during its own call.
        SelectCallback callback = selectCallback_;
        callback(this, selected_);
    }
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const Size& size = getContentSize();
    const Color4B shown = isEnabled() && isBright() ? color : Color4B{color.r, color.g, color.b, static_cast<std::uint8_t>(color.a / 2)};
    background_.draw(renderer, toWorld, shown, size, isFlippedX(), isFlippedY());
    if (selected_)
        cross_.draw(renderer, toWorld, shown, size, isFlippedX(), isFlippedY());
}

}  // namespace engine
