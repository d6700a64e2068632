#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

// One promoted app, as "Promote_Data.json" lists it.
struct GamePublicData {
    int id = 0;
    std::string icon;     // zlib-compressed, then Base64-encoded picture
    std::string name_en;  // also the record's key and the store key of its install flag
    std::string name_cn;
    int newGemNumber = 0;
    int gemNumber = 0;
    std::string android;    // package id
    int androidOrder = 0;   // 10000 when the file gives 0 or nothing
    std::string winPhone;
    int winPhoneOrder = 0;  // 10000 when the file gives 0 or nothing
};

// The promoted-app list, sorted by Android order, smallest first. One instance for the
// process. Main thread only.
class PublicData : public engine::Ref {
public:
    static constexpr int kUnorderedPlace = 10000;

    static PublicData* getInstance();  // created on first use, never destroyed

    // Reloads the list from "Promote_Data.json" along the search paths (a downloaded copy
    // first), else "Config/Promote_Data.json"; empty when neither can be read.
    void initData();
    const std::vector<GamePublicData>& getData() const { return data_; }

    const GamePublicData* findDataWithName(const std::string& name) const;  // nullptr when absent
    std::string getTargetPlatformString(const std::string& name) const;   // "" when absent
    int getTargetOlatformOrder(const std::string& name) const;            // 0 when absent
    std::string getOpenStoreString(const std::string& name) const;        // "" when absent

    static bool CompId(const GamePublicData& a, const GamePublicData& b);

private:
    PublicData() = default;

    std::vector<GamePublicData> data_;
};
