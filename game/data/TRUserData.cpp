#include "game/data/TRUserData.h"

#include "engine/platform/KeyValueStore.h"

#include <string>

namespace {

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// A lock key per style: the first `open` of them unlocked.
void writeLocks(const char* prefix, int count, int open) {
    for (int i = 0; i < count; ++i)
        store().setIntegerForKey(prefix + std::to_string(i), i < open ? 1 : 0);
}

}  // namespace

void TRUserData::setGameStageStutas(const std::string&, int index, bool done) {
    store().setBoolForKey("ColumnName_Stage" + std::to_string(index), done);
}

bool TRUserData::getGameStageStutas(const std::string&, int index, bool defaultValue) {
    return store().getBoolForKey("ColumnName_Stage" + std::to_string(index), defaultValue);
}

void TRUserData::setPlayerGoldValue(const std::string&, int value) { store().setIntegerForKey("Gold", value); }

int TRUserData::getPlayerGoldValue(const std::string&, int defaultValue) {
    return store().getIntegerForKey("Gold", defaultValue);
}

void TRUserData::setAppInstallStutas(const std::string& key, bool installed) { store().setBoolForKey(key, installed); }

bool TRUserData::getAppInstallStutas(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

void TRUserData::setActivityStutas(const std::string& key, bool collected) { store().setBoolForKey(key, collected); }

bool TRUserData::getActivityStutas(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

// "Gold" is written last of the defaults, so a store without it never finished its first launch.
// A "Gold" that cannot be read (another type, out of range) is not a first launch: it is read as
// its default where it is used, and the unlocks stay.
bool TRUserData::isFirstLaunch() { return !store().hasKey("Gold"); }

void TRUserData::writeFirstLaunchDefaults() {
    store().setIntegerForKey("Kaola", 0);
    store().setIntegerForKey("QianZi", 0);
    store().setIntegerForKey("XianWJ", 0);
    writeLocks("YaGuLock", 12, 2);
    writeLocks("TeethLock", 9, 2);
    writeLocks("SignLock", 35, 5);
    store().setIntegerForKey("MusicOption", 1);
    store().setIntegerForKey("Gold", 0);
}
