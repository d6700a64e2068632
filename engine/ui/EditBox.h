#pragma once

#include "engine/ui/TextField.h"

namespace engine {

// An edit box: the same as a text field for what the game needs (text and placeholder).
class EditBox : public TextField {
public:
    static EditBox* create();
    static EditBox* create(const Size& size);

    void setText(const std::string& text) { setString(text); }
    const std::string& getText() const { return getString(); }

protected:
    EditBox() = default;
    Widget* createCloneInstance() const override { return EditBox::create(); }
};

}  // namespace engine
