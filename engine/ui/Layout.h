#pragma once

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine {

// A container widget (the layout kind "Panel"): an optional solid background colour with its own
// opacity, an optional background picture, and optional clipping of its children to its
// rectangle. The panel's opacity fades its background; switch cascading opacity off to keep the
// children as they are while the background fades (a dimming panel behind a dialog).
class Layout : public Widget {
public:
    static Layout* create();

    void setBackgroundColor(const Color3B& color);  // switches the solid background on
    void removeBackgroundColor() { hasBackgroundColor_ = false; }
    bool hasBackgroundColor() const { return hasBackgroundColor_; }
    const Color3B& getBackgroundColor() const { return backgroundColor_; }
    void setBackgroundColorOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
    std::uint8_t getBackgroundColorOpacity() const { return backgroundOpacity_; }
    // Stretched over the panel; false + log when missing. An empty name removes it.
    bool setBackgroundImage(const std::string& name, ImageKind kind = ImageKind::File);

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const VisitState& parent) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    Layout();
    Widget* createCloneInstance() const override { return Layout::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    bool hasBackgroundColor_ = false;
    Color3B backgroundColor_;
    std::uint8_t backgroundOpacity_ = 255;
    WidgetImage backgroundImage_;
    bool clipping_ = false;
};

using Panel = Layout;

}  // namespace engine
