/*
 * Builds a set of output groups into a staging directory, skipping work whose result is already
 * present in an earlier output. Each group is hashed from its name, key, inputs and the
 * generator's hash. When the stamp in the previous output holds the same hash, the files it lists
 * are linked across; otherwise the group runs and, if it succeeds, gets a new stamp. Worker
 * threads share one index counter and write to per-group slots, and the report is put together
 * once they have joined.
 */
#include "content/generator/Runner.h"

#include "content/generator/Json.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Owns an OpenSSL digest context for its lifetime. Call add() for the fields in a fixed order,
// then hex() once: finalising ends the digest, so nothing may be added afterwards.
class Hasher {
public:
    Hasher() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~Hasher() { EVP_MD_CTX_free(context_); }
    void add(const std::string& bytes) {
        // Without the length, "ab" then "c" would hash like "a" then "bc"; with it the streams are
        // "2:ab1:c" and "1:a2:bc".
        const std::string length = std::to_string(bytes.size()) + ":";  // keeps fields apart
        EVP_DigestUpdate(context_, length.data(), length.size());
        EVP_DigestUpdate(context_, bytes.data(), bytes.size());
    }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, digest, &size);
        static const char* kDigits = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < size; ++i) {
            out += kDigits[digest[i] >> 4];
            out += kDigits[digest[i] & 15];
        }
        return out;
    }

private:
    EVP_MD_CTX* context_;
};

std::string stampPath(const std::string& root, const std::string& groupName) {
    std::string file = groupName;
    std::replace_if(file.begin(), file.end(), [](char c) { return c == '/' || c == ' ' || c == '\\'; }, '_');
    return (fs::path(root) / ".stamps" / (file + ".stamp")).string();
}

std::string groupHash(const Group& group, const std::string& generatorHash) {
    Hasher hasher;
    hasher.add(generatorHash);
    hasher.add(group.name);
    hasher.add(group.key);
    for (const std::string& input : group.inputs) {
        std::string bytes;
        hasher.add(input);
        // A file that can't be read still adds a marker, so the hash changes once it becomes
        // readable.
        hasher.add(readFile(input, bytes) ? bytes : std::string("<missing>"));
    }
    return hasher.hex();
}

// Links (or copies, across file systems) the files of an unchanged group from the previous
// output. False when the previous output lacks any of them, so the group is redrawn.
bool reuse(const std::string& previousDir, const std::string& stagingDir, const std::string& groupName,
           const std::string& hash) {
    std::ifstream stamp(stampPath(previousDir, groupName));
    std::string line;
    if (!std::getline(stamp, line) || line != hash)
        return false;
    std::vector<std::string> files;
    while (std::getline(stamp, line))
        if (!line.empty())
            files.push_back(line);
    // Check the whole list before linking anything, so a missing file leaves the staging directory
    // untouched.
    for (const std::string& file : files)
        if (!fs::is_regular_file(fs::path(previousDir) / file))
            return false;
    for (const std::string& file : files) {
        const fs::path from = fs::path(previousDir) / file, to = fs::path(stagingDir) / file;
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        // After this both names refer to the same file on disk, so rewriting the staged one in
        // place would also change the previous output.
        fs::create_hard_link(from, to, error);
        if (error && !fs::copy_file(from, to, fs::copy_options::overwrite_existing, error))
            return false;
    }
    const fs::path copiedStamp = stampPath(stagingDir, groupName);
    std::error_code ignored;
    fs::create_directories(copiedStamp.parent_path(), ignored);
    // A failure here doesn't spoil the staged files: without a stamp, a later run that reuses from
    // this directory just redraws the group.
    fs::copy_file(stampPath(previousDir, groupName), copiedStamp, fs::copy_options::overwrite_existing, ignored);
    return true;
}

// The first line is the hash and each further line one output file, the layout reuse() reads back.
// It joins these names to the output directory, so they must be relative to it.
bool writeStamp(const std::string& stagingDir, const std::string& groupName, const std::string& hash,
                const std::vector<std::string>& files) {
    const fs::path path = stampPath(stagingDir, groupName);
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::trunc);
    out << hash << "\n";
    for (const std::string& file : files)
        out << file << "\n";
    return static_cast<bool>(out);
}

}  // namespace

std::string hashTree(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file())
            files.push_back(fs::relative(it->path(), dir).string());
    // Directory iteration order is unspecified; sorting makes the same tree give the same hash.
    std::sort(files.begin(), files.end());
    Hasher hasher;
    for (const std::string& file : files) {
        std::string bytes;
        readFile((fs::path(dir) / file).string(), bytes);
        hasher.add(file);
        hasher.add(bytes);
    }
    return hasher.hex();
}

RunReport runGroups(std::vector<Group>& groups, const std::string& sourceDir, const std::string& previousDir,
                    const std::string& stagingDir, const std::string& generatorHash, int threads) {
    RunReport report;
    std::vector<std::string> errors(groups.size());
    std::vector<std::vector<std::string>> written(groups.size());
    // Not vector<bool>: its elements share bytes, so workers setting neighbouring flags would
    // race.
    std::vector<char> redrawn(groups.size(), 0);
    std::atomic<size_t> next{0};

    auto work = [&]() {
        // The atomic increment hands each index to one worker. With 3 groups and 2 workers,
        // indices 0 to 2 are claimed once, then each worker draws a number past the end and stops.
        for (size_t i = next++; i < groups.size(); i = next++) {
            const Group& group = groups[i];
            const std::string hash = groupHash(group, generatorHash);
            if (!previousDir.empty() && reuse(previousDir, stagingDir, group.name, hash))
                continue;
            GroupContext context(sourceDir, stagingDir);
            group.run(context);
            // Set before the failure check, so a group that fails counts as redrawn, not reused.
            redrawn[i] = 1;
            if (context.hasFailed()) {
                errors[i] = context.getError();
                continue;
            }
            written[i] = context.getWritten();
            if (!writeStamp(stagingDir, group.name, hash, written[i]))
                errors[i] = "cannot write the stamp of " + group.name;
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: `threads` of 4 starts three more, and 0 or
    // less starts none.
    for (int t = 1; t < std::max(1, threads); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    std::map<std::string, std::string> owners;  // output file -> group, to catch two writers
    for (size_t i = 0; i < groups.size(); ++i) {
        // Going by index keeps the reported error the one of the earliest failing group, whichever
        // thread finished first.
        if (!errors[i].empty() && report.error.empty())
            report.error = errors[i];
        (redrawn[i] ? report.redrawn : report.reused)++;
        for (const std::string& file : written[i]) {
            auto [at, inserted] = owners.emplace(file, groups[i].name);
            if (!inserted && report.error.empty())
                report.error = file + " is written by both " + at->second + " and " + groups[i].name;
        }
    }
    return report;
}

}  // namespace contentgen
