#pragma once

#include "content/generator/Group.h"

#include <string>
#include <vector>

namespace contentgen {

// A picture before packing, in pixels, with its name in the sheet.
struct SheetFrame {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // cairo ARGB32, premultiplied, width * 4 per row
};

// Packs `frames` (trimmed of transparent borders) into one page of at most
// maxWidth x maxHeight pixels and writes `plistPath` with its texture `texturePath` (both
// relative to the output root). Fails naming `sourcePath` when a frame name repeats or the
// frames do not fit.
void writeSheet(GroupContext& context, const std::string& sourcePath, const std::string& plistPath,
                const std::string& texturePath, std::vector<SheetFrame> frames, int maxWidth,
                int maxHeight);

// The group that draws the sheet described by one source under content/sheets.
Group makeSheetGroup(const std::string& sourceDir, const std::string& sourcePath);

}  // namespace contentgen
