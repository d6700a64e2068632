#pragma once

namespace engine {

class Node;

// A deep copy of a layout node (autoreleased): widgets through Widget::clone, sprites and plain
// nodes field by field, each with copies of its children. nullptr + log for kinds that cannot be
// copied (particle systems and the like).
Node* cloneNode(const Node* model);

}  // namespace engine
