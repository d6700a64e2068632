/*
 * Extracts a zip archive into a folder and merges one folder tree into another. unpackPackage
 * walks the archive's entries in order, vets an entry's name and header before touching the disk
 * for it, and hands regular files to extractCurrent, which inflates them in chunks. The running
 * byte total is passed down by reference, so one limit spans the whole archive. The first failure
 * ends the walk and leaves earlier output in place, so unpack into a staging folder and call
 * moveTreeInto after an Ok result. Target paths also pass FileUtils::checkSandbox, which ends the
 * process when a sandbox is set and the path lies outside it.
 */
#include "engine/net/PackageUnpacker.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr unsigned kUnixHost = 3;  // "version made by" high byte when the mode bits are Unix

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The upper 16 bits of external_fa hold a Unix mode only when the host byte says Unix. A version
// of 0x031E gives host 3, and an external_fa of 0xA1FF0000 gives mode 0xA1FF, which is a link.
bool isSymlinkEntry(const unz_file_info64& info) {
    if ((info.version >> 8) != kUnixHost)
        return false;
    const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
    return S_ISLNK(mode);
}

// A null flag means the caller cannot cancel, so unpacking runs to its end.
bool stopRequested(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// Inflates the current entry into `target`, counting against both limits.
UnpackResult extractCurrent(void* zip, const std::string& name, const fs::path& target,
                            const UnpackLimits& limits, std::uint64_t& total, const std::atomic<bool>* stop) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        log("PackageUnpacker: cannot open entry %s", name.c_str());
        return UnpackResult::BadPackage;
    }
    FileUtils::getInstance().checkSandbox(target.string(), "unpacked file");
    // "wb" empties a file already at the target. The handle closes the file on the early returns
    // below, but the partly written file stays on disk.
    std::unique_ptr<FILE, FileCloser> out(std::fopen(target.c_str(), "wb"));
    if (!out) {
        unzCloseCurrentFile(zip);
        log("PackageUnpacker: cannot create %s", target.c_str());
        return UnpackResult::CreateFileFailed;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t entryBytes = 0;
    for (;;) {
        // The flag is polled once per chunk, so a large entry stops within 64 KiB of output. An
        // archive whose entries are folders never looks at it.
        if (stopRequested(stop)) {
            unzCloseCurrentFile(zip);
            return UnpackResult::Stopped;
        }
        const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0)
            break;
        if (got < 0) {
            unzCloseCurrentFile(zip);
            log("PackageUnpacker: entry %s is corrupt (%d)", name.c_str(), got);
            return UnpackResult::BadPackage;
        }
        entryBytes += static_cast<std::uint64_t>(got);
        total += static_cast<std::uint64_t>(got);
        // Checked before the write, so the chunk that crosses a limit never reaches the disk. With
        // a 64 MiB entry limit, 1024 full chunks land exactly on it and pass; one byte more is
        // refused.
        if (entryBytes > limits.maxEntryBytes || total > limits.maxTotalBytes) {
            unzCloseCurrentFile(zip);
            log("PackageUnpacker: entry %s unpacks to more than the limit", name.c_str());
            return UnpackResult::BadPackage;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out.get()) != static_cast<size_t>(got)) {
            unzCloseCurrentFile(zip);
            log("PackageUnpacker: cannot write %s", target.c_str());
            return UnpackResult::CreateFileFailed;
        }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) {  // UNZ_CRCERROR after a complete read
        log("PackageUnpacker: entry %s fails its checksum", name.c_str());
        return UnpackResult::BadPackage;
    }
    // release() gives up ownership first, or the deleter would close the file a second time.
    // fclose flushes buffered bytes, so a full disk may show up here although the fwrite calls
    // succeeded.
    if (std::fclose(out.release()) != 0) {
        log("PackageUnpacker: cannot write %s", target.c_str());
        return UnpackResult::CreateFileFailed;
    }
    return UnpackResult::Ok;
}

}  // namespace

// Gives one spelling per path: "a/./b/" and "a//b" both become "a/b". Without the trailing slash,
// a folder entry "a/" and a file entry "a" compare equal in the duplicate check.
std::string normalEntryName(const std::string& name) {
    std::string normal = fs::path(name).lexically_normal().generic_string();
    while (!normal.empty() && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Every check looks at the normalised name, the one the file is written under: "./.update/x"
// is ".update/x".
bool isSafeEntryName(const std::string& name, const std::string& reservedTopFolder) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    // Looks at the raw name, because normalising folds "a/../b" into "b" and the ".." would no
    // longer be seen.
    for (const fs::path& part : fs::path(name))
        if (part == "..")
            return false;
    const std::string normal = normalEntryName(name);
    // "./" normalises to ".", which is the destination folder itself and not something inside it.
    if (normal.empty() || normal == "." || normal.front() == '/')
        return false;
    // For a name without a slash, find gives npos and substr takes the whole name. The colon test
    // covers this first part alone: "C:/x" is refused, "data/a:b" passes.
    const std::string first = normal.substr(0, normal.find('/'));
    if (first == ".." || first.find(':') != std::string::npos)  // "C:" style roots
        return false;
    // Compares the whole first component, case-sensitively: with "update" reserved, "update" and
    // "update/x" are refused while "updates/x" passes.
    return reservedTopFolder.empty() || first != reservedTopFolder;
}

UnpackResult unpackPackage(const std::string& zipPath, const std::string& destinationDir,
                           const UnpackLimits& limits, const std::string& reservedTopFolder,
                           const std::atomic<bool>* stop) {
    ZipHandle zip(unzOpen64(zipPath.c_str()));
    if (!zip) {
        log("PackageUnpacker: %s is not a readable zip", zipPath.c_str());
        return UnpackResult::BadPackage;
    }
    std::error_code error;
    const fs::path root(destinationDir);
    FileUtils::getInstance().checkSandbox(destinationDir, "unpack folder");
    fs::create_directories(root, error);
    if (error) {
        log("PackageUnpacker: cannot create %s: %s", destinationDir.c_str(), error.message().c_str());
        return UnpackResult::CreateFileFailed;
    }

    std::uint64_t total = 0;
    std::size_t entries = 0;
    std::set<std::string> seen;  // normalised names: two entries for one path refuse the package
    for (int step = unzGoToFirstFile(zip.get()); step != UNZ_END_OF_LIST_OF_FILE; step = unzGoToNextFile(zip.get())) {
        if (step != UNZ_OK) {
            log("PackageUnpacker: %s has a broken entry list", zipPath.c_str());
            return UnpackResult::BadPackage;
        }
        // Counts folders as well as files. With a limit of 20000, entry 20000 is accepted and
        // entry 20001 refuses the package.
        if (++entries > limits.maxEntries) {
            log("PackageUnpacker: %s has more than %zu entries", zipPath.c_str(), limits.maxEntries);
            return UnpackResult::BadPackage;
        }
        unz_file_info64 info{};
        char nameBuffer[1024];
        // The longest accepted name is 1023 bytes; anything longer would leave no room for the
        // terminator or arrive cut short, and the checks below would then judge a different name.
        if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof nameBuffer) {
            log("PackageUnpacker: %s has an unreadable entry", zipPath.c_str());
            return UnpackResult::BadPackage;
        }
        // Built from the recorded length, not up to the first zero byte, so a zero inside the name
        // survives to be found on the next line.
        const std::string name(nameBuffer, info.size_filename);
        if (name.find('\0') != std::string::npos || !isSafeEntryName(name, reservedTopFolder)) {
            log("PackageUnpacker: refused entry %s", name.c_str());
            return UnpackResult::BadPackage;
        }
        // insert reports false for a name already present. "a/b" followed by "./a/b" is therefore
        // refused before the second could overwrite the first.
        if (!seen.insert(normalEntryName(name)).second) {
            log("PackageUnpacker: refused package %s: entry %s appears twice", zipPath.c_str(), name.c_str());
            return UnpackResult::BadPackage;
        }
        // Bit 0 of the flags marks an encrypted entry; no password is ever supplied here, so its
        // content could not be read.
        if (isSymlinkEntry(info) || (info.flag & 1u)) {
            log("PackageUnpacker: refused entry %s (link or encrypted)", name.c_str());
            return UnpackResult::BadPackage;
        }
        // An early refusal based on the size the header states. The count of inflated bytes in
        // extractCurrent is what enforces the limit when the header understates it.
        if (info.uncompressed_size > limits.maxEntryBytes) {
            log("PackageUnpacker: entry %s unpacks to more than the limit", name.c_str());
            return UnpackResult::BadPackage;
        }

        const fs::path target = root / fs::path(name).lexically_normal();
        FileUtils::getInstance().checkSandbox(target.string(), "unpacked entry");
        // The raw name is tested because a trailing slash is what marks a folder entry in a zip.
        if (name.back() == '/') {
            fs::create_directories(target, error);
            if (error) {
                log("PackageUnpacker: cannot create %s", target.c_str());
                return UnpackResult::CreateFileFailed;
            }
            continue;
        }
        // An archive may hold "img/a.png" without an entry for "img/", or list it later, so the
        // parent is made here. A folder that already exists is no error.
        fs::create_directories(target.parent_path(), error);
        if (error) {
            log("PackageUnpacker: cannot create %s", target.parent_path().c_str());
            return UnpackResult::CreateFileFailed;
        }
        const UnpackResult result = extractCurrent(zip.get(), name, target, limits, total, stop);
        if (result != UnpackResult::Ok)
            return result;
    }
    return UnpackResult::Ok;
}

// Works in two passes: the first only reads, sorting the tree into folders and files and looking
// for conflicts; the second changes the destination. On success the source folders remain, emptied
// of their files.
bool moveTreeInto(const std::string& fromDir, const std::string& toDir) {
    std::error_code error;
    const fs::path from(fromDir);
    const fs::path to(toDir);
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    // A failed start or step sets error and ends the loop, so the check after it is what tells a
    // read failure from a finished walk. A folder comes before its contents, which keeps parents
    // ahead of children in the list.
    for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(from);
        std::error_code ignored;  // "not found" is the usual answer here
        // Links at the destination are not followed. A link to a folder counts as "not a folder",
        // so a package folder there is refused, while a package file replaces the link itself.
        const fs::file_status existing = fs::symlink_status(to / relative, ignored);
        if (it->is_directory(ignored)) {
            if (fs::exists(existing) && !fs::is_directory(existing)) {
                log("PackageUnpacker: %s is a file, the package has a folder there", (to / relative).c_str());
                return false;
            }
            folders.push_back(relative);
        } else {
            if (fs::is_directory(existing)) {
                log("PackageUnpacker: %s is a folder, the package has a file there", (to / relative).c_str());
                return false;
            }
            files.push_back(relative);
        }
    }
    if (error) {
        log("PackageUnpacker: cannot read %s: %s", fromDir.c_str(), error.message().c_str());
        return false;
    }
    // Folders go first, since rename does not create the parent of its target.
    for (const fs::path& folder : folders) {
        FileUtils::getInstance().checkSandbox((to / folder).string(), "installed folder");
        fs::create_directories(to / folder, error);
        if (error) {
            log("PackageUnpacker: cannot create %s", (to / folder).c_str());
            return false;
        }
    }
    for (const fs::path& file : files) {
        FileUtils::getInstance().checkSandbox((to / file).string(), "installed file");
        fs::rename(from / file, to / file, error);  // same file system: replaces atomically
        if (error) {
            log("PackageUnpacker: cannot move %s into place: %s", file.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace engine
