#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <string_view>

namespace engine {

class Node;

// Builds node trees from layout files (engine/loader/LayoutFormat.md).
class LayoutLoader {
public:
    // The tree of the file (autoreleased), laid out for the director's visible size. nullptr +
    // log when the file is missing or malformed or a node has an unknown kind. A missing
    // picture is no failure: that node shows nothing, after a log line. Unknown fields are
    // skipped with a log line.
    static Node* load(const std::string& path);
    // The same from text in memory; `source` names it in log lines.
    static Node* loadFromString(std::string_view json, const std::string& source);

    // Gives `root` the size and lays its tree out again: percent positions and sizes, docking
    // and stretching take effect against each parent's new size, and lists re-place their items.
    static void relayout(Node* root, const Size& size);
};

}  // namespace engine
