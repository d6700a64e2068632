#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Bounds on what one package may unpack to: sizes count the bytes actually inflated, not what
// the archive claims, so a lying header cannot get past them.
struct UnpackLimits {
    std::uint64_t maxEntryBytes = 64ull * 1024 * 1024;
    std::uint64_t maxTotalBytes = 512ull * 1024 * 1024;
    std::size_t maxEntries = 20000;
};

enum class UnpackResult {
    Ok,
    CreateFileFailed,  // a folder or file could not be written
    BadPackage,        // unreadable, truncated, unsafe entry name, over a limit, CRC mismatch
    Stopped,           // the stop flag was raised
};

// True for a relative path that stays below the folder it is unpacked into: no leading "/",
// no backslash, no drive letter, no ".." component, nothing empty after normalising, and not
// beginning with `reservedTopFolder` (when given).
bool isSafeEntryName(const std::string& name, const std::string& reservedTopFolder = "");

// Unpacks every entry of the zip at `zipPath` into `destinationDir` (created when missing).
// Stops at the first problem with one log line; what was written so far stays, so unpack into
// a staging folder. Regular files and folders only: a symbolic-link entry is refused.
UnpackResult unpackPackage(const std::string& zipPath, const std::string& destinationDir,
                           const UnpackLimits& limits, const std::string& reservedTopFolder = "",
                           const std::atomic<bool>* stop = nullptr);

// Moves every file below `fromDir` to the same relative place below `toDir`, replacing files
// there and keeping the others. Checks first that no file would replace a folder (or the
// reverse), so a refused tree moves nothing. false + log on failure.
bool moveTreeInto(const std::string& fromDir, const std::string& toDir);

}  // namespace engine
