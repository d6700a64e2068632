#pragma once

#include <string>

// The player's progress keys in the persistent store. Every call goes straight to the store;
// nothing is cached. Where a key argument is documented as ignored, callers pass the key's
// name pattern for readability and the fixed key is used.
class TRUserData {
public:
    TRUserData() = delete;

    // Boolean "ColumnName_Stage<index>": the patient of that role has been treated. `key` is ignored.
    static void setGameStageStutas(const std::string& key, int index, bool done);
    static bool getGameStageStutas(const std::string& key, int index, bool defaultValue);

    // Integer "Gold". `key` is ignored.
    static void setPlayerGoldValue(const std::string& key, int value);
    static int getPlayerGoldValue(const std::string& key, int defaultValue);

    // Booleans under the given key: a promoted app installed and rewarded, an activity gift taken.
    static void setAppInstallStutas(const std::string& key, bool installed);
    static bool getAppInstallStutas(const std::string& key, bool defaultValue);
    static void setActivityStutas(const std::string& key, bool collected);
    static bool getActivityStutas(const std::string& key, bool defaultValue);

    // The first-launch values: the locks of brace styles, tooth styles and stickers with the
    // first few open, the bought items at 0, music on. "Gold" is written last, because its
    // presence is what marks the defaults as written: a launch cut short in the middle writes
    // them all again next time.
    static void writeFirstLaunchDefaults();
    // True when "Gold" has never been written.
    static bool isFirstLaunch();
};
