#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

// One group per content/particles/<Name>.json: an object of particle keys written as the
// property list Particle/<Name>.plist (integers stay <integer>, other numbers <real>).
std::vector<Group> makeParticleGroups(const std::string& sourceDir, std::string& error);

}  // namespace contentgen
