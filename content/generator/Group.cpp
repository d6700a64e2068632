/*
 * Puts a group's bytes on disk under its output folder and keeps the list of files written and the
 * first failure message.
 */
#include "content/generator/Group.h"

#include <filesystem>
#include <fstream>

namespace contentgen {

bool GroupContext::write(const std::string& relativePath, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(outputDir_) / relativePath;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also sees an error that only appears when the
    // last bytes go out.
    out.close();
    if (!out) {
        fail("cannot write " + path.string());
        return false;
    }
    written_.push_back(relativePath);
    return true;
}

void GroupContext::fail(const std::string& message) {
    if (error_.empty())
        error_ = message;
}

}  // namespace contentgen
