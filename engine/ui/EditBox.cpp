/*
 * Creates edit boxes; text handling comes from the text field base.
 */
#include "engine/ui/EditBox.h"

namespace engine {

EditBox* EditBox::create() { return createWith(new EditBox()); }

EditBox* EditBox::create(const Size& size) {
    EditBox* box = create();
    box->setContentSize(size);
    return box;
}

}  // namespace engine
