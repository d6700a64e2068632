/*
 * Loads the promoted-app list from JSON and answers look-ups by English name. initData turns each
 * object into a record, replaces missing order values, and sorts once at the end. The look-ups
 * then scan the sorted list from the front, and the string and order getters all build on
 * findDataWithName.
 */
#include "game/data/PublicData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/text/ToolHelper.h"

#include <algorithm>

namespace {

// A missing member and one of another type both give 0, so neither 2.5 nor the string "7" is read
// as a number.
int intMember(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
}

std::string textMember(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : std::string();
}

// Moves unordered apps behind the ordinary ones: orders 0, 3 and 1 become 10000, 3 and 1, which
// sort as 1, 3, 10000.
int orderOrLast(int order) { return order == 0 ? PublicData::kUnorderedPlace : order; }

}  // namespace

PublicData* PublicData::getInstance() {
    static PublicData* const instance = new PublicData();
    return instance;
}

void PublicData::initData() {
    // Cleared before reading, so a failed load leaves an empty list and not the old one. Record
    // pointers handed out earlier are invalid from here on.
    data_.clear();
    std::string path = "Promote_Data.json";
    if (engine::FileUtils::getInstance().fullPathForFilename(path).empty())
        path = "Config/Promote_Data.json";

    rapidjson::Document document;
    if (!ToolHelper::readJsonFile(path, document))
        return;
    if (document.HasParseError() || !document.IsArray()) {
        engine::log("PublicData: %s is not a JSON array", path.c_str());
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        // One malformed element is dropped without losing the rest of the list.
        if (!element.IsObject())
            continue;
        GamePublicData record;
        record.id = intMember(element, "ID");
        record.icon = textMember(element, "Icon");
        record.name_en = textMember(element, "Name_EN");
        record.name_cn = textMember(element, "Name_CN");
        record.newGemNumber = intMember(element, "New_GemNumber");
        record.gemNumber = intMember(element, "GemNumber");
        record.android = textMember(element, "Android");
        record.androidOrder = orderOrLast(intMember(element, "Android_Order"));
        record.winPhone = textMember(element, "WinPhone");
        record.winPhoneOrder = orderOrLast(intMember(element, "WinPhone_Order"));
        data_.push_back(std::move(record));
    }
    // Stable, so apps of equal order keep the file's order on every load.
    std::stable_sort(data_.begin(), data_.end(), CompId);
}

// When names repeat, the record with the smallest Android order wins, because the list is sorted.
// The pointer is into the list and holds only until the next initData.
const GamePublicData* PublicData::findDataWithName(const std::string& name) const {
    for (const GamePublicData& record : data_)
        if (record.name_en == name)
            return &record;
    return nullptr;
}

std::string PublicData::getTargetPlatformString(const std::string& name) const {
    const GamePublicData* record = findDataWithName(name);
    return record ? record->android : std::string();
}

// A listed app whose file order is 0 gives 10000 here, so 0 does mean that the name was not found.
int PublicData::getTargetOlatformOrder(const std::string& name) const {
    const GamePublicData* record = findDataWithName(name);
    return record ? record->androidOrder : 0;
}

std::string PublicData::getOpenStoreString(const std::string& name) const {
    const GamePublicData* record = findDataWithName(name);
    if (!record || record->android.empty())
        return "";
    return "market://details?id=" + record->android;
}

bool PublicData::CompId(const GamePublicData& a, const GamePublicData& b) { return a.androidOrder < b.androidOrder; }
