#pragma once

#include <string>
#include <vector>

namespace contentserver {

struct PackageEntry {
    std::string name;  // path inside the zip, '/'-separated; a trailing '/' makes a folder
    std::string data;
};

// Every regular file below `folder`, named relative to it, sorted by name.
std::vector<PackageEntry> collectFolder(const std::string& folder);

// Writes a deflated zip with the entries as given (names are not checked, so tests can build
// hostile packages). Timestamps are fixed, so equal entries give equal bytes. false + message
// on stderr on failure.
bool writeZip(const std::string& zipPath, const std::vector<PackageEntry>& entries);

// A short hex digest of names and contents: the version the server offers for a folder.
std::string digestOf(const std::vector<PackageEntry>& entries);

}  // namespace contentserver
