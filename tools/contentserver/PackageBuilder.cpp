/*
 * Turns a folder into a zip package and a version text. collectFolder loads the files into memory
 * as entries, which writeZip packs and digestOf hashes. Both walk the entries in the order given,
 * so equal folders give equal results only because collectFolder sorts them.
 */
#include "tools/contentserver/PackageBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace contentserver {

std::vector<PackageEntry> collectFolder(const std::string& folder) {
    std::vector<PackageEntry> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        PackageEntry entry;
        // Below the folder "/data", the file "/data/img/a.png" becomes "img/a.png", with '/' on
        // any platform.
        entry.name = it->path().lexically_relative(folder).generic_string();
        entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entries.push_back(std::move(entry));
    }
    if (error)
        std::fprintf(stderr, "contentserver: cannot read %s: %s\n", folder.c_str(), error.message().c_str());
    // The walk's order is unspecified; unsorted, the same files could yield another digest and
    // look like a new version.
    std::sort(entries.begin(), entries.end(),
              [](const PackageEntry& a, const PackageEntry& b) { return a.name < b.name; });
    return entries;
}

bool writeZip(const std::string& zipPath, const std::vector<PackageEntry>& entries) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::fprintf(stderr, "contentserver: cannot create %s\n", zipPath.c_str());
        return false;
    }
    bool ok = true;
    for (const PackageEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2020;  // fixed, so the bytes depend on the entries only
        // Days count from 1, so the zeroed struct needs this; month 0 is January.
        info.tmz_date.tm_mday = 1;
        ok = zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, entry.data.size() >= 0xffffffffu) == ZIP_OK &&
             zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok) {
            std::fprintf(stderr, "contentserver: cannot add %s to %s\n", entry.name.c_str(), zipPath.c_str());
            break;
        }
    }
    // Runs after a failed entry too, to release the handle. Closing also writes the zip's
    // directory, so a failure here spoils the whole file.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    return ok;
}

std::string digestOf(const std::vector<PackageEntry>& entries) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
    auto mix = [&hash](const std::string& bytes) {
        // As unsigned char, bytes above 127 are not sign-extended into the upper bits of the hash.
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        // Without it, name "ab" with data "c" would hash like name "a" with data "bc".
        hash ^= 0xff;  // separates the name from the data
        hash *= 1099511628211ull;
    };
    for (const PackageEntry& entry : entries) {
        mix(entry.name);
        mix(entry.data);
    }
    // 16 hex digits and the terminating null; zero padding keeps the length fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace contentserver
