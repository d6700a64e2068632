#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

// One group per entry of content/images.json: {"file", "art", "size", "scale"?, ...}.
std::vector<Group> makeImageGroups(const std::string& sourceDir, std::string& error);

}  // namespace contentgen
