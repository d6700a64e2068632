#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace engine {

// The persistent key-value store: one SQLite file, written through and durable. Each set is its
// own committed transaction, so a write that returned true survives the process being killed.
// Integers, booleans and texts are distinct types. Safe to call from any thread.
//
// No write waits on the disk for more than a few milliseconds: when another process holds the
// store's write lock (or the disk refuses), the change is kept in memory, read back by every get,
// and written, in order and group by group, as soon as the store is free again (every frame
// tries, see writePending()). Such a set returns false: it is not on disk yet.
class KeyValueStore {
public:
    static KeyValueStore& getInstance();
    ~KeyValueStore();

    // Opens (creating) the store file. A file SQLite cannot open or that fails its integrity
    // check is renamed aside ("<file>.broken-<n>", with a log line) and a fresh store is made;
    // nothing else is deleted. Returns false only when even a fresh store cannot be made.
    // Opening while open closes the previous store first.
    bool open(const std::string& fullPath);
    void close();
    bool isOpen() const;

    // Reading a key written with another type, or an absent key, gives the caller's default.
    // Before open() every get returns the default and every set logs and does nothing.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    bool setIntegerForKey(const std::string& key, int value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;

    // The stored value as text for scripts and tools: integers in decimal, booleans
    // "true"/"false", texts as they are, "absent" for a key never written.
    std::string describeValue(const std::string& key) const;

    // Writes what is kept in memory, waiting up to a few seconds for the store to be free, and
    // folds the log into the main file. True when every change made so far is on disk.
    bool flush();

    // Tries once more to write the changes kept in memory, without waiting; called every frame,
    // it tries every fifteenth call (four times a second at 60 frames). True when nothing is
    // left to write.
    bool writePending();
    bool hasPendingWrites() const;

    // The sets made while a Group is alive commit as one transaction when the outermost group
    // ends: a purchase's price and its goods land together or not at all, whatever the lock does
    // (a group that cannot be written yet is kept whole and written whole later).
    class Group {
    public:
        explicit Group(KeyValueStore& store) : store_(store) { store_.beginGroup(); }
        ~Group() { store_.endGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        KeyValueStore& store_;
    };

private:
    KeyValueStore();
    struct Db;  // sqlite3 handles, kept out of this header
    void beginGroup();
    void endGroup();
    bool set(const std::string& key, int type, long long integer, const std::string* text);
    bool drain(bool wait);  // the next three with mutex_ held
    void closeLocked();

    mutable std::mutex mutex_;
    std::unique_ptr<Db> db_;
};

}  // namespace engine
