#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

struct RunReport {
    int redrawn = 0;
    int reused = 0;
    std::string error;  // empty on success
};

// Runs every group into `stagingDir`, on up to `threads` workers. A group whose stamp (its
// inputs, key and `generatorHash`) matches the one in `previousDir` is not redrawn: its files
// are linked over from there.
RunReport runGroups(std::vector<Group>& groups, const std::string& sourceDir,
                    const std::string& previousDir, const std::string& stagingDir,
                    const std::string& generatorHash, int threads);

// SHA-256 (hex) of every file under `dir`, with their relative names, in sorted order.
std::string hashTree(const std::string& dir);

}  // namespace contentgen
