/*
 * Turns resource names into full paths, reads whole files, and writes, creates and removes files
 * and folders. Lookups try the search paths in order and then the resource root, and remember hits
 * in a cache; calls here that change paths, write or remove files clear it, because a remembered
 * hit is returned without looking at the disk again. Both write methods end in writeBytes, which
 * fills a temporary file and renames it over the target. When a write sandbox is set, calls that
 * change the disk check their path against it first and abort the process if it lies outside.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty path stays empty: adding a slash would turn "no folder" into the root of the file
// system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// A lookup only finds files: a folder of the same name is not a resource.
bool isExistingFile(const std::string& path) {
    // stat follows links, so a link to a file counts as a file and a dangling link as missing.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Relative values are skipped, since they would move the folder with the current directory.
// XDG_DATA_HOME=/data gives a folder directly below /data/; otherwise HOME=/home/u gives one below
// /home/u/.local/share/.
std::string defaultWritablePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && isAbsolute(data))
        return withTrailingSlash(data) + "dentist/";
    if (const char* home = std::getenv("HOME"); home && isAbsolute(home))
        return withTrailingSlash(home) + ".local/share/dentist/";
    return "/tmp/dentist/";
}

// write may take fewer bytes than offered: if 4 of 10 are accepted, the pointer moves on by 4 and
// the loop offers the other 6. An interrupted call is simply repeated.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The rename itself is durable only once the folder's entry list is on disk.
void syncParentDirectory(const std::string& fullPath) {
    const std::string parent = fs::path(fullPath).parent_path().string();
    // A bare file name has an empty parent, which means the current directory. Failure is ignored
    // here because the rename has already taken effect.
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Serves both std::string and byte vectors. On a read error the bytes read so far stay in `out`,
// which is why the callers return a fresh empty value instead.
template <typename Bytes>
bool readWholeFile(const std::string& path, Bytes& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

// Relative search paths are stored resolved against the root, so a new root means rebuilding them.
void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard lock(mutex_);
    resourceRoot_ = withTrailingSlash(dir);
    rebuildSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    givenSearchPaths_.clear();
    for (const std::string& path : paths) {
        const std::string stored = withTrailingSlash(path);
        // Compared after the slash is added, so "img" and "img/" are one path. The first
        // occurrence keeps its place, which decides the search order.
        if (std::find(givenSearchPaths_.begin(), givenSearchPaths_.end(), stored) == givenSearchPaths_.end())
            givenSearchPaths_.push_back(stored);
    }
    rebuildSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    const std::string stored = withTrailingSlash(path);
    auto existing = std::find(givenSearchPaths_.begin(), givenSearchPaths_.end(), stored);
    // A path already listed moves to the front when asked to; otherwise it keeps its present place
    // and nothing changes.
    if (existing != givenSearchPaths_.end()) {
        if (!front)
            return;
        givenSearchPaths_.erase(existing);
    }
    if (front)
        givenSearchPaths_.insert(givenSearchPaths_.begin(), stored);
    else
        givenSearchPaths_.push_back(stored);
    rebuildSearchPaths();
}

// The caller must hold mutex_. With root "/app/", "img/" becomes "/app/img/" while "/dl/" stays as
// it is. The given paths are kept unresolved so a later root change can resolve them again. The
// cache goes too, since its hits reflect the old order.
void FileUtils::rebuildSearchPaths() {
    searchPaths_.clear();
    for (const std::string& given : givenSearchPaths_)
        searchPaths_.push_back(isAbsolute(given) ? given : resourceRoot_ + given);
    fullPathCache_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return "";
    // Absolute names bypass the search paths, the cache and the lock, and are checked on disk at
    // each call.
    if (isAbsolute(name))
        return isExistingFile(name) ? name : "";

    std::lock_guard lock(mutex_);
    if (auto cached = fullPathCache_.find(name); cached != fullPathCache_.end())
        return cached->second;

    // Misses are not cached: a file downloaded or written later must be found.
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isExistingFile(candidate))
            return fullPathCache_.emplace(name, std::move(candidate)).first->second;
    }
    // The root itself comes last, so a file in a search path wins over one of the same name there.
    std::string candidate = resourceRoot_ + name;
    if (isExistingFile(candidate))
        return fullPathCache_.emplace(name, std::move(candidate)).first->second;
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// Follows the same order as the file lookup but caches nothing, so it reflects the disk at the
// time of the call.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty())
        return false;
    auto isDirectory = [](const std::string& candidate) {
        struct stat info {};
        return ::stat(candidate.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    if (isAbsolute(path))
        return isDirectory(path);

    std::lock_guard lock(mutex_);
    for (const std::string& dir : searchPaths_) {
        if (isDirectory(dir + path))
            return true;
    }
    return isDirectory(resourceRoot_ + path);
}

// A missing file, a failed read and an empty file all give ""; the log line is what separates
// them. Use isFileExist where the difference matters.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    std::string text;
    if (path.empty()) {
        log("FileUtils: %s is in no search path", name.c_str());
        return text;
    }
    if (!readWholeFile(path, text)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    return text;
}

// The byte counterpart of getStringFromFile, with the same empty result on failure.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    std::vector<unsigned char> data;
    if (path.empty()) {
        log("FileUtils: %s is in no search path", name.c_str());
        return data;
    }
    if (!readWholeFile(path, data)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    return data;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeBytes(data.data(), data.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

void FileUtils::setWriteSandbox(const std::string& dir) {
    if (dir.empty()) {
        writeSandbox_.clear();
        return;
    }
    // Stored absolute, normalised and with a trailing slash, because checkSandbox compares plain
    // prefixes: without the slash, "/tmp/box" would also admit "/tmp/box2/x".
    writeSandbox_ = fs::absolute(fs::path(dir)).lexically_normal().string();
    if (writeSandbox_.back() != '/')
        writeSandbox_ += '/';
}

void FileUtils::checkSandbox(const std::string& path, const char* what) const {
    if (writeSandbox_.empty())
        return;
    // With sandbox "/tmp/box/", the path "/tmp/box/../x" becomes "/tmp/x/" and fails. The added
    // slash lets the sandbox folder itself pass.
    std::string normal = fs::absolute(fs::path(path)).lexically_normal().string();
    if (normal.back() != '/')
        normal += '/';
    if (normal.compare(0, writeSandbox_.size(), writeSandbox_) != 0) {
        std::fprintf(stderr, "FileUtils: %s outside the sandbox %s: %s\n", what, writeSandbox_.c_str(), path.c_str());
        std::abort();
    }
}

// The target is replaced in one step: a reader finds the old content or the new, not a mixture.
// The parent folder must exist already, as it is not created here.
bool FileUtils::writeBytes(const char* bytes, size_t size, const std::string& fullPath) const {
    checkSandbox(fullPath, "write");
    if (fullPath.empty() || fullPath.back() == '/') {
        log("FileUtils: cannot write to '%s': not a file name", fullPath.c_str());
        return false;
    }
    // Unique per process and call so two writers of one file never share a temporary.
    static std::atomic<unsigned> counter{0};
    // The temporary sits beside its target, as in "save.json.tmp-4242-0", so the rename stays on
    // one file system, which it needs in order to work.
    const std::string temporary =
        fullPath + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    // O_EXCL fails if the temporary name is already taken, instead of writing into a file left
    // there.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The data is synced before the rename; otherwise a power loss could leave the final name
    // pointing at incomplete content.
    const bool written = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    // Saved now because close may overwrite errno before the message is logged.
    const int writeError = errno;
    // close stands first so that it runs even after a failed write; with the operands swapped,
    // that path would leak the descriptor.
    if (::close(fd) != 0 || !written) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(written ? errno : writeError));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        log("FileUtils: cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    syncParentDirectory(fullPath);

    // A new file may now shadow one found earlier along the search paths.
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
    return true;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        // Copied out so the lock is free again before the disk is touched. The folder is made on
        // demand, and its path is returned even when that fails.
        path = writablePath_;
    }
    std::error_code error;
    if (!fs::is_directory(path, error) && !createDirectory(path))
        log("FileUtils: writable folder %s cannot be made", path.c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    if (!dir.empty())
        checkSandbox(dir, "writable folder");
    if (dir.empty()) {
        log("FileUtils: empty writable path ignored");
        return;
    }
    const std::string path = withTrailingSlash(dir);
    if (!createDirectory(path))
        log("FileUtils: writable folder %s cannot be made", path.c_str());
    std::lock_guard lock(mutex_);
    // Stored even when the folder could not be made; getWritablePath tries again on its next call.
    writablePath_ = path;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (!path.empty())
        checkSandbox(path, "folder creation");
    if (path.empty()) {
        log("FileUtils: cannot create a folder with an empty name");
        return false;
    }
    std::error_code error;
    // An existing folder is not an error, so repeated calls succeed.
    fs::create_directories(path, error);
    if (error) {
        log("FileUtils: cannot create folder %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    if (!fs::is_directory(path, error)) {
        log("FileUtils: cannot create folder %s: a file is in the way", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    if (!path.empty())
        checkSandbox(path, "folder removal");
    if (path.empty() || path == "/") {
        log("FileUtils: refusing to remove folder '%s'", path.c_str());
        return false;
    }
    std::error_code error;
    // Links are not followed: a link to a folder is refused as "not a folder", leaving its target
    // alone. A folder that is already gone counts as removed.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (status.type() != fs::file_type::directory) {
        log("FileUtils: cannot remove folder %s: not a folder", path.c_str());
        return false;
    }
    fs::remove_all(path, error);
    if (error) {
        log("FileUtils: cannot remove folder %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    // Cached hits may point into the removed folder and would still be handed out.
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    if (!path.empty())
        checkSandbox(path, "file removal");
    std::error_code error;
    // Looks at a link itself, so unlink below removes the link and not what it points to. A
    // missing file counts as success.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (status.type() == fs::file_type::directory) {
        log("FileUtils: cannot remove file %s: it is a folder", path.c_str());
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        log("FileUtils: cannot remove file %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
    return true;
}

// Needed after files change by other means: moveTreeInto, for one, renames files directly, and a
// cached path would go on hiding a new file placed earlier in the search order.
void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
}

}  // namespace engine
