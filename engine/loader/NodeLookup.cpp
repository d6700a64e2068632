/*
 * Searches a node's descendants by name prefix with one recursive, depth-first walk: given a
 * vector it gathers every match, given null it returns at the first. Both public functions turn a
 * null prefix into length zero, which matches each child whatever its name.
 */
#include "engine/loader/NodeLookup.h"

#include "engine/scene/Node.h"

#include <cstring>

namespace engine {

namespace {

bool startsWith(const std::string& name, const char* prefix, std::size_t prefixLength) {
    return name.size() >= prefixLength && name.compare(0, prefixLength, prefix) == 0;
}

// Returns the first match when `out` is null (stops early), otherwise collects all.
Node* walk(Node* node, const char* prefix, std::size_t prefixLength, std::vector<Node*>* out) {
    for (Node* child : node->getChildren()) {
        if (prefixLength == 0 || startsWith(child->getName(), prefix, prefixLength)) {
            if (!out)
                return child;
            out->push_back(child);
        }
        // When collecting, walk gives nullptr at every level, so this return never cuts the search
        // short.
        if (Node* found = walk(child, prefix, prefixLength, out))
            return found;
    }
    return nullptr;
}

}  // namespace

void collectByPrefix(Node* node, const char* prefix, std::vector<Node*>& out) {
    if (!node)
        return;
    walk(node, prefix, prefix ? std::strlen(prefix) : 0, &out);
}

Node* findByPrefix(Node* node, const char* prefix) {
    if (!node)
        return nullptr;
    return walk(node, prefix, prefix ? std::strlen(prefix) : 0, nullptr);
}

}  // namespace engine
