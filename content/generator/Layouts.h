#pragma once

#include <string>

namespace contentgen {

// Checks every content/layouts/<name>.json against the layout format and against what was
// generated into `stagingDir` (files, and frames of the sheets the layout lists under
// "sheets"), then writes it there as <name>.csb. False with `error` ("file:line: reason").
bool writeLayouts(const std::string& sourceDir, const std::string& stagingDir, std::string& error);

}  // namespace contentgen
