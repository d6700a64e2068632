#pragma once

#include <vector>

namespace engine {

class Node;

// Appends to `out` every descendant of `node` (not `node` itself) whose name begins with
// `prefix`, depth first: each node before its children, children in their stored order. A null
// or empty prefix collects every descendant. Descends into every child, matched or not.
void collectByPrefix(Node* node, const char* prefix, std::vector<Node*>& out);

// The first node collectByPrefix would give, or nullptr.
Node* findByPrefix(Node* node, const char* prefix);

}  // namespace engine
