#pragma once

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

#include <functional>

namespace engine {

// A box that a tap (ended inside) ticks or unticks. The box picture is always drawn, the tick
// picture over it while selected. Takes the box picture's size. Touch is on.
class CheckBox : public Widget {
public:
    using SelectCallback = std::function<void(CheckBox* sender, bool selected)>;

    static CheckBox* create();

    bool loadTextureBackground(const std::string& name, ImageKind kind = ImageKind::File);
    bool loadTextureFrontCross(const std::string& name, ImageKind kind = ImageKind::File);

    // Setting it from code calls no callback.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    // Hears the taps that change the state, after the touch callback.
    void addEventListener(SelectCallback callback) { selectCallback_ = std::move(callback); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    CheckBox() = default;
    Widget* createCloneInstance() const override { return CheckBox::create(); }
    void copySpecialProperties(const Widget* model) override;
    void onTouchEnded(Touch* touch) override;

private:
    WidgetImage background_, cross_;
    bool selected_ = false;
    SelectCallback selectCallback_;
};

}  // namespace engine
