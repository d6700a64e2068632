#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Finds resources along ordered search paths and reads/writes whole files.
// Reads and lookups are safe from any thread; change search paths from the main thread.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Ordered search paths; each ends with '/' once stored. Relative paths are taken relative
    // to the resource root (setResourceRoot, also when the root is set later), absolute ones as
    // they are. Adding a path already present only moves it when front is true.
    void setResourceRoot(const std::string& dir);  // the built Resources folder
    const std::string& getResourceRoot() const { return resourceRoot_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);  // front = searched first
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }  // full paths

    // Absolute names are returned as they are when they exist. Otherwise the first search path
    // holding the file wins, then the resource root itself. "" (and no log) when nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;  // through fullPathForFilename
    bool isDirectoryExist(const std::string& path) const;

    std::string getStringFromFile(const std::string& name) const;               // "" + log when missing
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;  // empty + log

    // Written to a temporary file beside the target, then renamed over it, so a crash leaves
    // either the old file or the new one. false + log on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    // Ends with '/'. Defaults to $XDG_DATA_HOME/dentist/ (or ~/.local/share/dentist/), made on
    // first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);  // creates it when missing
    bool createDirectory(const std::string& path) const;  // whole tree, like mkdir -p
    // true when the path is gone afterwards (also when it never existed); false + log when it
    // is there and could not be removed, or is of the other kind (a file for removeDirectory).
    bool removeDirectory(const std::string& path) const;  // whole tree
    bool removeFile(const std::string& path) const;
    void purgeCachedEntries();  // drop the name -> full path cache

    // For harnesses that feed hostile input (the fuzz targets): once set, a write, folder
    // creation or removal anywhere outside `dir` aborts the process before touching the disk,
    // so a finding can never damage the machine it runs on. "" turns the check off.
    void setWriteSandbox(const std::string& dir);
    // Aborts when a sandbox is set and `path` lies outside it; `what` names the act in the
    // message. Writers that do not go through these utilities (the package unpacker's streamed
    // files) call it before they touch the disk.
    void checkSandbox(const std::string& path, const char* what) const;

private:
    FileUtils();
    void rebuildSearchPaths();  // from givenSearchPaths_ and the root; clears the cache
    bool writeBytes(const char* bytes, size_t size, const std::string& fullPath) const;

    std::string resourceRoot_;  // ends with '/' unless empty
    std::vector<std::string> givenSearchPaths_;  // as passed in, so a later root change applies
    std::vector<std::string> searchPaths_;       // full, each ending with '/'
    std::string writablePath_;                   // ends with '/'
    std::string writeSandbox_;                   // "" or a normal absolute path ending with '/'
    mutable std::mutex mutex_;  // guards everything below the root, for loader threads
    mutable std::unordered_map<std::string, std::string> fullPathCache_;  // hits only
};

}  // namespace engine
