#pragma once

#include <rapidjson/document.h>

#include <string>

// Time, the seeded 48-bit random generator and JSON files.
class ToolHelper {
public:
    ToolHelper() = delete;

    static long getSystemTickCount();  // whole seconds since the epoch
    static void initSrand();           // seeds srand48 with the current time
    static void initSrand(long seed);  // a fixed seed, for replayable runs

    // Uniform in [min, max] from lrand48; min when max < min.
    static unsigned getRandom_int(unsigned min, unsigned max);

    // Parses the file into `document` and returns true when the file was found (through the
    // search paths); a malformed file still returns true, leaving the document in its error
    // state for the caller to check. A missing one is logged and returns false.
    static bool readJsonFile(const std::string& path, rapidjson::Document& document);
};
