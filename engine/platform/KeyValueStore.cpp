#include "engine/platform/KeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include <sys/stat.h>

namespace engine {

namespace {

// The type column keeps integers, booleans and texts apart even though SQLite would store
// a boolean and an integer alike.
enum class ValueType : int { Integer = 1, Bool = 2, Text = 3 };

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Resets a kept statement however the caller leaves, so the next use starts clean and no
// read transaction stays open.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

enum class OpenResult { Ok, Broken, Failed };

// Opening may wait for another process a while; a write during play waits no longer than a
// small part of a frame, and what it could not write is kept for later.
constexpr int kOpenBusyMs = 2000;
constexpr int kFrameBusyMs = 3;
constexpr int kFlushBusyMs = 3000;
constexpr int kRetryEveryCalls = 15;  // writePending() runs every frame: four tries a second

}  // namespace

namespace {

struct Value {
    ValueType type = ValueType::Integer;
    long long integer = 0;
    std::string text;
};

struct Write {
    std::string key;
    Value value;
};
using Batch = std::vector<Write>;  // written in one transaction, or not at all

}  // namespace

struct KeyValueStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int groupDepth = 0;
    Batch group;                 // the sets of the open outermost group
    std::deque<Batch> pending;   // changes not on disk yet, oldest first
    std::string pendingReason;   // why the oldest could not be written (logged once)
    int callsSinceTry = 0;

    ~Db() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        if (handle)
            sqlite3_close_v2(handle);
    }

    // Broken: the file is not a usable store (garbage, corrupt, foreign schema) and may be moved
    // aside. Failed: something else is wrong (a lock held elsewhere, a full disk, no folder), so
    // the file must be left alone.
    OpenResult open(const std::string& path) {
        const bool existed = pathExists(path);
        int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK)
            return fail(path, "open", code, existed && code == SQLITE_CANTOPEN);
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, kOpenBusyMs);

        // Each statement then commits on its own and is on disk once it returns.
        if (queryText("PRAGMA journal_mode=WAL", code) != "wal")
            return fail(path, "switch to WAL", code, isCorruption(code));
        if (sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(path, "set synchronous", sqlite3_errcode(handle), false);

        const std::string integrity = queryText("PRAGMA integrity_check", code);
        if (integrity != "ok") {
            if (code != SQLITE_OK && !isCorruption(code))
                return fail(path, "check", code, false);
            log("KeyValueStore: %s fails its integrity check: %s", path.c_str(), integrity.c_str());
            return OpenResult::Broken;
        }

        const char* schema =
            "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
        code = sqlite3_exec(handle, schema, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            return fail(path, "create the table", code, isCorruption(code));

        // A table of that name with other columns makes these fail: not our store.
        code = prepare("SELECT type, value FROM kv WHERE key = ?1", &select);
        if (code == SQLITE_OK)
            code = prepare("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", &upsert);
        if (code != SQLITE_OK)
            return fail(path, "prepare", code, (code & 0xff) == SQLITE_ERROR || isCorruption(code));
        sqlite3_busy_timeout(handle, kFrameBusyMs);
        return OpenResult::Ok;
    }

    static bool isCorruption(int code) {
        const int primary = code & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }

    OpenResult fail(const std::string& path, const char* step, int code, bool broken) {
        log("KeyValueStore: cannot %s %s: %s", step, path.c_str(),
            handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
        return broken ? OpenResult::Broken : OpenResult::Failed;
    }

    int prepare(const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    }

    // First column of the first row as text; "" with the error code on failure.
    std::string queryText(const char* sql, int& code) {
        sqlite3_stmt* statement = nullptr;
        code = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        std::string result;
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW) {
                if (const unsigned char* text = sqlite3_column_text(statement, 0))
                    result = reinterpret_cast<const char*>(text);
                code = SQLITE_OK;
            }
        }
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
        sqlite3_finalize(statement);
        return result;
    }
};

namespace {

// Moves the store and its WAL companions to the first free "<path>.broken-<n>", keeping
// SQLite's own "-wal"/"-shm" suffixes so the set stays readable by tools.
bool moveAside(const std::string& path) {
    std::string target;
    for (int n = 1; n < 10000; ++n) {
        target = path + ".broken-" + std::to_string(n);
        if (!pathExists(target) && !pathExists(target + "-wal") && !pathExists(target + "-shm"))
            break;
        target.clear();
    }
    if (target.empty()) {
        log("KeyValueStore: no free name to move %s aside", path.c_str());
        return false;
    }
    if (pathExists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
        log("KeyValueStore: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // A stale WAL next to a fresh store would be replayed into it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = path + suffix;
        if (pathExists(companion) && std::rename(companion.c_str(), (target + suffix).c_str()) != 0) {
            log("KeyValueStore: cannot move %s aside: %s", companion.c_str(), std::strerror(errno));
            return false;
        }
    }
    log("KeyValueStore: broken store %s moved to %s; starting a fresh one", path.c_str(), target.c_str());
    return true;
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return instance;
}

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::open(const std::string& fullPath) {
    std::lock_guard lock(mutex_);
    closeLocked();
    if (fullPath.empty()) {
        log("KeyValueStore: cannot open a store with an empty path");
        return false;
    }

    auto db = std::make_unique<Db>();
    OpenResult result = db->open(fullPath);
    if (result == OpenResult::Broken) {
        db.reset();  // release the file before renaming it
        if (!moveAside(fullPath))
            return false;
        db = std::make_unique<Db>();
        result = db->open(fullPath);
    }
    if (result != OpenResult::Ok) {
        log("KeyValueStore: no store at %s; values will not be kept", fullPath.c_str());
        return false;
    }
    db_ = std::move(db);
    return true;
}

void KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void KeyValueStore::closeLocked() {
    if (db_ && !db_->group.empty()) {
        log("KeyValueStore: closing inside a group; its changes are written now");
        db_->pending.push_back(std::move(db_->group));
        db_->group.clear();
    }
    if (db_ && !drain(true))
        log("KeyValueStore: closing with %zu change(s) that could not be written", db_->pending.size());
    db_.reset();
}

bool KeyValueStore::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

namespace {

struct Found {
    bool present = false;
    Value value;
};

Found lookUp(sqlite3* handle, sqlite3_stmt* select, const std::string& key) {
    StatementUse use(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int code = sqlite3_step(select);
    Found found;
    if (code == SQLITE_DONE)
        return found;
    if (code != SQLITE_ROW) {
        log("KeyValueStore: cannot read %s: %s", key.c_str(), sqlite3_errmsg(handle));
        return found;
    }
    found.present = true;
    found.value.type = static_cast<ValueType>(sqlite3_column_int(select, 0));
    if (found.value.type == ValueType::Text) {
        const unsigned char* text = sqlite3_column_text(select, 1);
        const int size = sqlite3_column_bytes(select, 1);
        if (text)
            found.value.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    } else {
        found.value.integer = sqlite3_column_int64(select, 1);
    }
    return found;
}

// The newest value of `key` among changes not written yet (the open group first).
const Write* findKept(const Batch& group, const std::deque<Batch>& pending, const std::string& key) {
    for (auto write = group.rbegin(); write != group.rend(); ++write)
        if (write->key == key)
            return &*write;
    for (auto batch = pending.rbegin(); batch != pending.rend(); ++batch)
        for (auto write = batch->rbegin(); write != batch->rend(); ++write)
            if (write->key == key)
                return &*write;
    return nullptr;
}

// Kept changes first: they are newer than anything on disk.
Found findValue(sqlite3* handle, sqlite3_stmt* select, const Batch& group, const std::deque<Batch>& pending,
                const std::string& key) {
    if (const Write* kept = findKept(group, pending, key))
        return Found{true, kept->value};
    return lookUp(handle, select, key);
}

const char* typeName(ValueType type) {
    switch (type) {
    case ValueType::Integer:
        return "an integer";
    case ValueType::Bool:
        return "a boolean";
    case ValueType::Text:
        return "a text";
    }
    return "an unknown type";
}

}  // namespace

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    Found found = findValue(db_->handle, db_->select, db_->group, db_->pending, key);
    if (!found.present)
        return defaultValue;
    // A value edited in by a tool may not fit or be of another type: the default is safer than
    // a wrapped number, and the line says what was found.
    if (found.value.type != ValueType::Integer) {
        log("KeyValueStore: %s holds %s, not an integer; read as %d", key.c_str(), typeName(found.value.type),
            defaultValue);
        return defaultValue;
    }
    if (found.value.integer < INT_MIN || found.value.integer > INT_MAX) {
        log("KeyValueStore: %s holds %lld, out of range; read as %d", key.c_str(), found.value.integer,
            defaultValue);
        return defaultValue;
    }
    return static_cast<int>(found.value.integer);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    Found found = findValue(db_->handle, db_->select, db_->group, db_->pending, key);
    if (!found.present || found.value.type != ValueType::Bool)
        return defaultValue;
    return found.value.integer != 0;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    Found found = findValue(db_->handle, db_->select, db_->group, db_->pending, key);
    if (!found.present || found.value.type != ValueType::Text)
        return defaultValue;
    return std::move(found.value.text);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return false;
    Found found = findValue(db_->handle, db_->select, db_->group, db_->pending, key);
    return found.present;
}

std::string KeyValueStore::describeValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return "absent";
    Found found = findValue(db_->handle, db_->select, db_->group, db_->pending, key);
    if (!found.present)
        return "absent";
    switch (found.value.type) {
    case ValueType::Integer:
        return std::to_string(found.value.integer);
    case ValueType::Bool:
        return found.value.integer != 0 ? "true" : "false";
    case ValueType::Text:
        return std::move(found.value.text);
    }
    return "absent";  // a type code no version of this store writes
}

namespace {

// One batch in one transaction. Returns "" when it is on disk, else the reason it is not (the
// transaction is then rolled back, so nothing of the batch is written).
std::string writeBatch(sqlite3* handle, sqlite3_stmt* upsert, const Batch& batch) {
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(handle);
    for (const Write& write : batch) {
        StatementUse use(upsert);
        sqlite3_bind_text(upsert, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(write.value.type));
        if (write.value.type == ValueType::Text)
            sqlite3_bind_text(upsert, 3, write.value.text.data(), static_cast<int>(write.value.text.size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_int64(upsert, 3, write.value.integer);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            std::string reason = write.key + ": " + sqlite3_errmsg(handle);
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            return reason;
        }
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(handle);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return reason;
    }
    return {};
}

std::string describeBatch(const Batch& batch) {
    std::string keys;
    for (std::size_t i = 0; i < batch.size() && i < 4; ++i)
        keys += (i ? ", " : "") + batch[i].key;
    if (batch.size() > 4)
        keys += ", ...";
    return keys;
}

}  // namespace

bool KeyValueStore::drain(bool wait) {
    if (wait)
        sqlite3_busy_timeout(db_->handle, kFlushBusyMs);
    db_->callsSinceTry = 0;
    while (!db_->pending.empty()) {
        const std::string reason = writeBatch(db_->handle, db_->upsert, db_->pending.front());
        if (!reason.empty()) {
            if (reason != db_->pendingReason)
                log("KeyValueStore: cannot write %s yet (%s); %zu change(s) kept until the store is free",
                    describeBatch(db_->pending.front()).c_str(), reason.c_str(), db_->pending.size());
            db_->pendingReason = reason;
            break;
        }
        db_->pending.pop_front();
        if (db_->pending.empty() && !db_->pendingReason.empty()) {
            log("KeyValueStore: the changes kept in memory are written");
            db_->pendingReason.clear();
        }
    }
    if (wait)
        sqlite3_busy_timeout(db_->handle, kFrameBusyMs);
    return db_->pending.empty();
}

bool KeyValueStore::set(const std::string& key, int type, long long integer, const std::string* text) {
    Value value{static_cast<ValueType>(type), integer, text ? *text : std::string()};
    std::lock_guard lock(mutex_);
    if (!db_) {
        log("KeyValueStore: %s not written: the store is not open", key.c_str());
        return false;
    }
    if (db_->groupDepth > 0) {
        db_->group.push_back({key, std::move(value)});
        return false;  // on disk when the group ends
    }
    db_->pending.push_back(Batch{{key, std::move(value)}});
    return drain(false);
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    return set(key, static_cast<int>(ValueType::Integer), value, nullptr);
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    return set(key, static_cast<int>(ValueType::Bool), value ? 1 : 0, nullptr);
}

bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    return set(key, static_cast<int>(ValueType::Text), 0, &value);
}

void KeyValueStore::beginGroup() {
    std::lock_guard lock(mutex_);
    if (db_)
        ++db_->groupDepth;
}

void KeyValueStore::endGroup() {
    std::lock_guard lock(mutex_);
    if (!db_ || db_->groupDepth == 0 || --db_->groupDepth > 0)
        return;
    if (db_->group.empty())
        return;
    db_->pending.push_back(std::move(db_->group));
    db_->group.clear();
    drain(false);
}

bool KeyValueStore::writePending() {
    std::lock_guard lock(mutex_);
    if (!db_ || db_->pending.empty())
        return true;
    if (++db_->callsSinceTry < kRetryEveryCalls)
        return false;
    return drain(false);
}

bool KeyValueStore::hasPendingWrites() const {
    std::lock_guard lock(mutex_);
    return db_ && !db_->pending.empty();
}

bool KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    if (!db_)
        return true;
    const bool written = drain(true);
    // Commits are already synced to the WAL; this also folds them into the main file, so a
    // copy of the store file alone is complete.
    const int code = sqlite3_wal_checkpoint_v2(db_->handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code != SQLITE_OK && (code & 0xff) != SQLITE_BUSY)
        log("KeyValueStore: flush failed: %s", sqlite3_errmsg(db_->handle));
    return written;
}

}  // namespace engine
