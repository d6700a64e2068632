#include "game/text/ToolHelper.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <ctime>

long ToolHelper::getSystemTickCount() { return static_cast<long>(std::time(nullptr)); }

void ToolHelper::initSrand() { initSrand(getSystemTickCount()); }

void ToolHelper::initSrand(long seed) { srand48(seed); }

unsigned ToolHelper::getRandom_int(unsigned min, unsigned max) {
    if (max <= min)
        return min;
    // Scaled in double: in single precision r / 2^31 rounds up to 1 for the largest draws and
    // the result would be max + 1. The span is counted in double too, so [0, UINT_MAX] works.
    const double unit = static_cast<double>(lrand48()) / 2147483648.0;  // [0, 1)
    const double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    const double value = unit * span + static_cast<double>(min);
    if (value >= static_cast<double>(max))
        return max;
    return static_cast<unsigned>(value);
}

bool ToolHelper::readJsonFile(const std::string& path, rapidjson::Document& document) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (path.empty() || !files.isFileExist(path)) {
        engine::log("Json file is not find [%s]", path.c_str());
        return false;
    }
    document.Parse(files.getStringFromFile(path).c_str());
    return true;
}
