#pragma once

#include <string>

namespace contentgen {

// Debug aid: draws a generated layout roughly as the game would (pictures, frames, panels,
// texts) at 640 x `visibleHeight` points into a PNG, to check compositions without the
// engine. `language` "en" or "zh" picks the text table and font.
bool renderPreview(const std::string& resourcesDir, const std::string& layout, const std::string& outPng,
                   const std::string& language, double visibleHeight);

}  // namespace contentgen
