#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

// content/data/** is copied as it stands (JSON and XML checked for syntax first; the text
// tables Config/Language_*.json and Config/Text_*.json also for their shape), one group per
// file; content/promote.json becomes Config/Promote_Data.json with every "Icon" drawn,
// zlib-compressed and Base64-encoded.
std::vector<Group> makeDataGroups(const std::string& sourceDir, std::string& error);

// Every character the text tables of `language` ("English", "Chinese") use, as code points.
std::vector<char32_t> textTableCharacters(const std::string& sourceDir, const std::string& language,
                                          std::string& error);

// The paths of the text tables of `language`, for stamping the fonts made from them.
std::vector<std::string> textTablePaths(const std::string& sourceDir, const std::string& language);

}  // namespace contentgen
