/*
 * Draws one of three pictures by state, with a title over it. Loading fills the picture slots, and
 * the normal picture alone can set the content size, through adaptSize(). draw() then stretches
 * whichever picture it picks over that size, falling back to a darkened normal picture when the
 * state has none of its own.
 */
#include "engine/ui/Button.h"

namespace engine {

namespace {

// Integer maths, rounded down: 255 at 65 percent gives 165. Alpha is kept, so the picture darkens
// without turning more transparent.
Color4B scaled(const Color4B& color, int percent) {
    return {static_cast<std::uint8_t>(color.r * percent / 100), static_cast<std::uint8_t>(color.g * percent / 100),
            static_cast<std::uint8_t>(color.b * percent / 100), color.a};
}

}  // namespace

Button* Button::create() {
    Button* button = createWith(new Button());
    button->setTouchEnabled(true);
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       ImageKind kind) {
    Button* button = create();
    if (!button->loadTextures(normal, pressed, disabled, kind))
        return nullptr;  // the pool frees it
    return button;
}

Button::Button() { title_.setFontSize(24); }

bool Button::loadTextureNormal(const std::string& name, ImageKind kind) {
    if (!normal_.load(name, kind))
        return false;
    adaptSize();
    return true;
}

bool Button::loadTexturePressed(const std::string& name, ImageKind kind) { return pressed_.load(name, kind); }

bool Button::loadTextureDisabled(const std::string& name, ImageKind kind) { return disabled_.load(name, kind); }

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          ImageKind kind) {
    // Each load stands before "&& ok", so a failure does not stop the later pictures from loading.
    // One named picture that fails still makes the result false, and create() then returns
    // nullptr.
    bool ok = loadTextureNormal(normal, kind);
    if (!pressed.empty())
        ok = loadTexturePressed(pressed, kind) && ok;
    if (!disabled.empty())
        ok = loadTextureDisabled(disabled, kind) && ok;
    return ok;
}

void Button::setTitleText(const std::string& text) { title_.setString(text); }

void Button::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    adaptSize();
}

// Does nothing without a normal picture, so a size set earlier stays.
void Button::adaptSize() {
    if (ignoreSize_ && normal_.hasPicture())
        setContentSize(normal_.getPictureSize());
}

void Button::copySpecialProperties(const Widget* model) {
    const auto* button = dynamic_cast<const Button*>(model);
    if (!button)
        return;
    normal_ = button->normal_;
    pressed_ = button->pressed_;
    disabled_ = button->disabled_;
    title_ = button->title_;
    ignoreSize_ = button->ignoreSize_;
}

void Button::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const Size& size = getContentSize();
    const bool flipX = isFlippedX(), flipY = isFlippedY();
    // Disabled or not bright wins over highlighted, so such a button never shows its pressed look.
    if (!isEnabled() || !isBright()) {
        if (disabled_.hasPicture())
            disabled_.draw(renderer, toWorld, color, size, flipX, flipY);
        else
            normal_.draw(renderer, toWorld, scaled(color, 65), size, flipX, flipY);
    } else if (isHighlighted()) {
        if (pressed_.hasPicture())
            pressed_.draw(renderer, toWorld, color, size, flipX, flipY);
        else
            normal_.draw(renderer, toWorld, scaled(color, 80), size, flipX, flipY);
    } else {
        normal_.draw(renderer, toWorld, color, size, flipX, flipY);
    }
    // Drawn last to lie over the picture, and with the unscaled colour, so the title does not
    // darken with it.
    title_.draw(renderer, toWorld, color, {size.width / 2, size.height / 2}, {0.5f, 0.5f});
}

}  // namespace engine
