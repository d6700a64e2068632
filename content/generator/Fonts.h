#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

// One group per entry of content/fonts.json: a BMFont (text .fnt plus one page PNG) holding
// printable ASCII and every character of the named language's text tables.
std::vector<Group> makeFontGroups(const std::string& sourceDir, std::string& error);

// One group per entry of content/charmaps.json: a strip of fixed cells, one per character.
std::vector<Group> makeCharmapGroups(const std::string& sourceDir, std::string& error);

}  // namespace contentgen
