#pragma once

#include "engine/ui/TextRenderer.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine {

// A tappable picture with an optional title. Normal, pressed and disabled pictures come from
// files or frames; without a pressed picture a held button darkens, without a disabled one a
// disabled (or not bright) button turns grey. Takes the normal picture's size unless told
// otherwise (ignoreContentAdaptWithSize(false)).
class Button : public Widget {
public:
    // Touch is on: a button is made to be tapped.
    static Button* create();
    // nullptr + log when the normal picture is missing; empty pressed/disabled names are skipped.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", ImageKind kind = ImageKind::File);

    // false + log (picture kept) when missing.
    bool loadTextureNormal(const std::string& name, ImageKind kind = ImageKind::File);
    bool loadTexturePressed(const std::string& name, ImageKind kind = ImageKind::File);
    bool loadTextureDisabled(const std::string& name, ImageKind kind = ImageKind::File);
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      ImageKind kind = ImageKind::File);
    const WidgetImage& getNormalImage() const { return normal_; }

    // The title, centred; drawn with a system font (DejaVu Sans Bold unless set).
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_.getString(); }
    void setTitleFontName(const std::string& font) { title_.setFontName(font); }
    void setTitleFontSize(float size) { title_.setFontSize(size); }
    float getTitleFontSize() const { return title_.getFontSize(); }
    void setTitleColor(const Color3B& color) { title_.setTextColor(color); }

    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    Button();
    Widget* createCloneInstance() const override { return Button::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void adaptSize();

    WidgetImage normal_, pressed_, disabled_;
    TextRenderer title_;
    bool ignoreSize_ = true;
};

}  // namespace engine
