#pragma once

namespace engine {

class Node;

// A deep copy of a layout node (autoreleased): widgets through Widget::clone; sprites, particle
// emitters and plain nodes field by field; each with copies of its children. nullptr + log for
// other kinds (a subclass the copy would not know how to rebuild).
Node* cloneNode(const Node* model);

}  // namespace engine
