#include "engine/platform/KeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>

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

}  // namespace

struct KeyValueStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int groupDepth = 0;
    bool groupOpen = false;  // a transaction was begun for the outermost group

    ~Db() {
        if (groupOpen)
            sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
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
        sqlite3_busy_timeout(handle, 2000);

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
    db_.reset();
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
    db_.reset();
}

bool KeyValueStore::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

namespace {

struct Found {
    bool present = false;
    ValueType type = ValueType::Integer;
    long long integer = 0;
    std::string text;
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
    found.type = static_cast<ValueType>(sqlite3_column_int(select, 0));
    if (found.type == ValueType::Text) {
        const unsigned char* text = sqlite3_column_text(select, 1);
        const int size = sqlite3_column_bytes(select, 1);
        if (text)
            found.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    } else {
        found.integer = sqlite3_column_int64(select, 1);
    }
    return found;
}

}  // namespace

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    const Found found = lookUp(db_->handle, db_->select, key);
    // A value edited in by a tool may not fit: the default is safer than a wrapped number.
    if (!found.present || found.type != ValueType::Integer || found.integer < INT_MIN || found.integer > INT_MAX)
        return defaultValue;
    return static_cast<int>(found.integer);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    const Found found = lookUp(db_->handle, db_->select, key);
    if (!found.present || found.type != ValueType::Bool)
        return defaultValue;
    return found.integer != 0;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return defaultValue;
    Found found = lookUp(db_->handle, db_->select, key);
    if (!found.present || found.type != ValueType::Text)
        return defaultValue;
    return std::move(found.text);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return db_ && lookUp(db_->handle, db_->select, key).present;
}

std::string KeyValueStore::describeValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!db_)
        return "absent";
    Found found = lookUp(db_->handle, db_->select, key);
    if (!found.present)
        return "absent";
    switch (found.type) {
    case ValueType::Integer:
        return std::to_string(found.integer);
    case ValueType::Bool:
        return found.integer != 0 ? "true" : "false";
    case ValueType::Text:
        return std::move(found.text);
    }
    return "absent";  // a type code no version of this store writes
}

namespace {

// One INSERT in autocommit mode: its own transaction, synced before sqlite3_step returns.
void store(sqlite3* handle, sqlite3_stmt* upsert, const std::string& key, ValueType type,
           const std::function<void(sqlite3_stmt*)>& bindValue) {
    StatementUse use(upsert);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(type));
    bindValue(upsert);
    if (sqlite3_step(upsert) != SQLITE_DONE)
        log("KeyValueStore: cannot write %s: %s", key.c_str(), sqlite3_errmsg(handle));
}

}  // namespace

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        log("KeyValueStore: %s not written: the store is not open", key.c_str());
        return;
    }
    store(db_->handle, db_->upsert, key, ValueType::Integer,
          [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        log("KeyValueStore: %s not written: the store is not open", key.c_str());
        return;
    }
    store(db_->handle, db_->upsert, key, ValueType::Bool,
          [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value ? 1 : 0); });
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        log("KeyValueStore: %s not written: the store is not open", key.c_str());
        return;
    }
    store(db_->handle, db_->upsert, key, ValueType::Text, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

void KeyValueStore::beginGroup() {
    std::lock_guard lock(mutex_);
    if (!db_ || db_->groupDepth++ > 0)
        return;
    db_->groupOpen = sqlite3_exec(db_->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!db_->groupOpen)
        log("KeyValueStore: cannot begin a group: %s; its writes commit one by one", sqlite3_errmsg(db_->handle));
}

void KeyValueStore::endGroup() {
    std::lock_guard lock(mutex_);
    if (!db_ || db_->groupDepth == 0 || --db_->groupDepth > 0 || !db_->groupOpen)
        return;
    db_->groupOpen = false;
    if (sqlite3_exec(db_->handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log("KeyValueStore: cannot commit a group: %s", sqlite3_errmsg(db_->handle));
        sqlite3_exec(db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    if (!db_)
        return;
    // Commits are already synced to the WAL; this also folds them into the main file, so a
    // copy of the store file alone is complete.
    const int code = sqlite3_wal_checkpoint_v2(db_->handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code != SQLITE_OK)
        log("KeyValueStore: flush failed: %s", sqlite3_errmsg(db_->handle));
}

}  // namespace engine
