/*
 * Holds the tables behind the tooth game: teeth with their defects, mouth conditions per role,
 * props and a list of care items. The three readers share forEachRecord, which loads a file and
 * hands over its objects one at a time; each reader first empties its own table, so a failed load
 * leaves that table empty. Text fields use the word "null" for no value, and the defect queries
 * and clearing calls depend on that. Defects are reached by name through one table of member
 * pointers, which also drives the parsing.
 */
#include "game/data/TRTeethData.h"

#include "engine/base/Log.h"
#include "game/text/ToolHelper.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>

namespace {

// Ties a defect's JSON key to the T_TeethData member that stores it, so one look-up serves
// reading, searching and clearing.
struct DefectKind {
    const char* name;
    std::string T_TeethData::*field;
};

// The names must match the JSON keys exactly, spelling included. A new kind needs only its member
// and a row here: the reader, the queries and defectKindNames all follow this table.
const DefectKind kDefectKinds[] = {
    {"Yellow_Teeth", &T_TeethData::Yellow_Teeth}, {"Stone_Teeth", &T_TeethData::Stone_Teeth},
    {"Skew_Teeth", &T_TeethData::Skew_Teeth},     {"Ice_Teeth", &T_TeethData::Ice_Teeth},
    {"Stain_Teeth", &T_TeethData::Stain_Teeth},   {"Hole_Teeth", &T_TeethData::Hole_Teeth},
    {"Crcaks_Teeth", &T_TeethData::Crcaks_Teeth}, {"Leaf1_Teeth", &T_TeethData::Leaf1_Teeth},
    {"Leaf2_Teeth", &T_TeethData::Leaf2_Teeth},   {"Duan_Teeth", &T_TeethData::Duan_Teeth},
    {"Gou_Teeth", &T_TeethData::Gou_Teeth},       {"Mian_Teeth", &T_TeethData::Mian_Teeth},
};

// A role's position is its index in roleName and setRoleResPath, so reordering changes which role
// a number selects: 0 is Boy and 5 is Kaola.
const char* const kRoleNames[TRTeethData::kRoleCount] = {"Boy", "Girl", "Vampire", "Dragon", "Airen", "Kaola"};

const DefectKind* findKind(const std::string& kind) {
    for (const DefectKind& k : kDefectKinds)
        if (kind == k.name)
            return &k;
    return nullptr;
}

bool isRoleName(const std::string& name) {
    return std::find(std::begin(kRoleNames), std::end(kRoleNames), name) != std::end(kRoleNames);
}

// The file's root array, or nullptr after a log line naming the file and the fault.
const rapidjson::Value* loadRecords(const std::string& file, rapidjson::Document& document) {
    if (!ToolHelper::readJsonFile(file, document))
        return nullptr;  // readJsonFile logged the missing file
    // Checked before the array test, so broken syntax is logged with its offset and not as a wrong
    // root type.
    if (document.HasParseError()) {
        engine::log("get json data err! %s at offset %zu: %s", file.c_str(), document.GetErrorOffset(),
                    rapidjson::GetParseError_En(document.GetParseError()));
        return nullptr;
    }
    if (!document.IsArray()) {
        engine::log("get json data err! %s: the root is not an array of records", file.c_str());
        return nullptr;
    }
    // The result points into the caller's document, which must outlive any use of it.
    return &document;
}

// Calls `read(object, index)` for every record of the file that is an object; the others, and
// a file that cannot be read, are reported and skipped.
template <class Read>
void forEachRecord(const std::string& file, Read read) {
    // Owns the parsed values for the whole loop. The callback gets references into it, so it has
    // to copy whatever it keeps.
    rapidjson::Document document;
    const rapidjson::Value* records = loadRecords(file, document);
    if (!records)
        return;
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i) {
        const rapidjson::Value& object = (*records)[i];
        if (object.IsObject())
            read(object, i);
        else
            engine::log("%s: record %u is not an object; skipped", file.c_str(), i + 1);
    }
}

// Where a record has a value of the wrong kind, the default stands and the log says where.
void reportType(const std::string& file, rapidjson::SizeType record, const char* key, const char* expected) {
    // Records are counted from 1 in the log, so index 0 is reported as record 1.
    engine::log("%s: record %u: %s is not %s; the default is used", file.c_str(), record + 1, key, expected);
}

// A JSON null quietly gives the same "null" text as a wrong type, but only the wrong type is
// logged. The value is a real string of four letters, not an empty one, and callers compare
// against it.
std::string readText(const std::string& file, rapidjson::SizeType record, const char* key,
                     const rapidjson::Value& value) {
    if (value.IsString())
        return value.GetString();
    if (!value.IsNull())
        reportType(file, record, key, "a string");
    return "null";
}

// Numbers with a fraction or outside the int range count as the wrong type and give 0; they are
// not rounded or clipped.
int readInt(const std::string& file, rapidjson::SizeType record, const char* key, const rapidjson::Value& value) {
    if (value.IsInt())
        return value.GetInt();
    if (!value.IsNull())
        reportType(file, record, key, "an integer");
    return 0;
}

// "x,y" parsed into the running holders: a number that does not parse keeps the holder's value,
// so a missing pair repeats the one before it.
engine::Vec2 readPair(const std::string& text, float& x, float& y) {
    // Scanning stops at the first part that does not match. With holders at 1 and 2, "5,6" gives
    // (5, 6), "5" gives (5, 2) and "null" leaves (1, 2).
    std::sscanf(text.c_str(), "%f,%f", &x, &y);
    return {x, y};
}

}  // namespace

TRTeethData* TRTeethData::getInstance() {
    static TRTeethData* instance = new TRTeethData();  // lives until the process ends
    return instance;
}

const char* TRTeethData::roleName(int index) {
    return index >= 0 && index < kRoleCount ? kRoleNames[index] : nullptr;
}

const std::vector<std::string>& TRTeethData::defectKindNames() {
    // Built on the first call from the defect table, so the names come in the table's order and
    // cannot drift from what defectField accepts.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const DefectKind& k : kDefectKinds)
            all.emplace_back(k.name);
        return all;
    }();
    return names;
}

// The pointer leads into the given tooth and lives no longer than it does. An unknown kind gives
// nullptr, which the callers use as their test for a valid name.
std::string* TRTeethData::defectField(T_TeethData& tooth, const std::string& kind) {
    const DefectKind* k = findKind(kind);
    return k ? &(tooth.*(k->field)) : nullptr;
}

const std::string* TRTeethData::defectField(const T_TeethData& tooth, const std::string& kind) {
    const DefectKind* k = findKind(kind);
    return k ? &(tooth.*(k->field)) : nullptr;
}

// The accepted prop names; readPropBaseData drops any record whose Name is not listed here, so a
// new prop must be added here before its data can load.
const std::vector<std::string>& TRTeethData::propNames() {
    static const std::vector<std::string> names = {
        "dj_qz", "dj_cz",     "dj_zt01", "dj_yksj",  "dj_mfp",  "dj_nz01", "dj_gou",  "dj_mian", "dj_yg",  "dj_tcq",
        "dj_ys", "dj_yaogao", "dj_tz",   "dj_pwj",   "dj_jgq02", "dj_xwj", "dj_nkj01", "dj_zj_1", "dj_xsg",
    };
    return names;
}

bool TRTeethData::isPropName(const std::string& name) {
    const std::vector<std::string>& names = propNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A bad index changes neither the name nor the index, so the two stay a matching pair. With six
// roles, 0 to 5 are accepted and 6 is only logged.
void TRTeethData::setRoleResPath(int index) {
    const char* name = roleName(index);
    if (!name) {
        engine::log("TRTeethData: there is no role %d; the role stays %s", index, roleName_.c_str());
        return;
    }
    roleName_ = name;
    roleIndex_ = index;
}

void TRTeethData::readTeethJsonData(const std::string& file) {
    teeth_.clear();
    // The expected ID is one more than the number of teeth kept so far, not the record's place in
    // the file. If record 2 is not an object, record 3 is compared with 2, so its ID of 3 is
    // logged as a mismatch.
    forEachRecord(file, [&](const rapidjson::Value& object, rapidjson::SizeType i) {
        T_TeethData tooth;
        // Keys may come in any order. ID and the normal image are tested first, and every other
        // key is tried as a defect kind; an unknown one costs a log line, not the record.
        for (const auto& member : object.GetObject()) {
            const std::string key = member.name.GetString();
            if (key == "ID")
                tooth.ID = readInt(file, i, "ID", member.value);
            else if (key == "Normal_Teeth")
                tooth.Normal_Teeth = readText(file, i, "Normal_Teeth", member.value);
            else if (std::string* field = defectField(tooth, key))
                *field = readText(file, i, key.c_str(), member.value);
            else
                engine::log("%s: record %u: no defect kind %s; skipped", file.c_str(), i + 1, key.c_str());
        }
        // The scene draws the n-th record on tooth image n and the props find teeth by ID, so a
        // mismatch is worth a line even though the record is kept.
        if (tooth.ID != static_cast<int>(teeth_.size()) + 1)
            engine::log("%s: record %u carries ID %d", file.c_str(), i + 1, tooth.ID);
        teeth_.push_back(std::move(tooth));
    });
}

void TRTeethData::readMouthData(const std::string& file) {
    mouths_.clear();
    // Maps each JSON key to its int member, so a new condition needs one row and no new branch.
    static const std::pair<const char*, int T_MouthStutas::*> kValues[] = {
        {"XiJun", &T_MouthStutas::XiJun},     {"KuiYang", &T_MouthStutas::KuiYang}, {"YaYin", &T_MouthStutas::YaYin},
        {"KouShui", &T_MouthStutas::KouShui}, {"Shui", &T_MouthStutas::Shui},
    };
    forEachRecord(file, [&](const rapidjson::Value& object, rapidjson::SizeType i) {
        T_MouthStutas mouth;
        // Not a role name, so a record without a Name fails the role check below and is dropped.
        mouth.Name = "null";
        for (const auto& member : object.GetObject()) {
            const std::string key = member.name.GetString();
            if (key == "Name") {
                mouth.Name = readText(file, i, "Name", member.value);
                continue;
            }
            auto value = std::find_if(std::begin(kValues), std::end(kValues),
                                      [&](const auto& entry) { return key == entry.first; });
            if (value == std::end(kValues))
                engine::log("%s: record %u: no mouth condition %s; skipped", file.c_str(), i + 1, key.c_str());
            else
                mouth.*(value->second) = readInt(file, i, value->first, member.value);
        }
        if (!isRoleName(mouth.Name)) {
            engine::log("%s: record %u: no role %s; skipped", file.c_str(), i + 1, mouth.Name.c_str());
            return;
        }
        mouths_.push_back(std::move(mouth));
    });
}

void TRTeethData::readPropBaseData(const std::string& file) {
    props_.clear();
    forEachRecord(file, [&](const rapidjson::Value& object, rapidjson::SizeType i) {
        T_PropBaseData prop;
        prop.Name = prop.CN_Name = "null";
        // The pairs are held as text until the whole object has been read, because each may
        // inherit from the one before it and the file's key order must not decide which that is.
        std::string barScale = "null", barAnchor = "null", moveAnchor = "null";
        for (const auto& member : object.GetObject()) {
            const std::string key = member.name.GetString();
            if (key == "ID")
                prop.ID = readInt(file, i, "ID", member.value);
            else if (key == "Name")
                prop.Name = readText(file, i, "Name", member.value);
            else if (key == "CN_Name")
                prop.CN_Name = readText(file, i, "CN_Name", member.value);
            else if (key == "Bar_Scale")
                barScale = readText(file, i, "Bar_Scale", member.value);
            else if (key == "Bar_Anchor")
                barAnchor = readText(file, i, "Bar_Anchor", member.value);
            else if (key == "Move_Anchor")
                moveAnchor = readText(file, i, "Move_Anchor", member.value);
            else
                engine::log("%s: record %u: no prop field %s; skipped", file.c_str(), i + 1, key.c_str());
        }
        if (!isPropName(prop.Name)) {
            engine::log("%s: record %u: no prop %s; skipped", file.c_str(), i + 1, prop.Name.c_str());
            return;
        }
        // These holders run through all three pairs and start afresh for each record. With
        // Bar_Scale "0.5,0.8", no Bar_Anchor and Move_Anchor "1,0", the results are (0.5, 0.8),
        // (0.5, 0.8) and (1, 0). A missing Bar_Scale gives (0, 0).
        float x = 0, y = 0;
        prop.Bar_Scale = readPair(barScale, x, y);
        prop.Bar_Anchor = readPair(barAnchor, x, y);
        prop.Move_Anchor = readPair(moveAnchor, x, y);
        props_.push_back(std::move(prop));
    });
}

// Fills the list with copies, so later changes to the stored teeth do not show in it. An unknown
// kind ends the search at the first tooth and leaves the list empty.
void TRTeethData::findEligibleTeeth(const std::string& kind, std::vector<T_TeethData>& out) const {
    out.clear();
    for (const T_TeethData& tooth : teeth_) {
        const std::string* field = defectField(tooth, kind);
        if (!field)
            return;
        // Both an empty string and the word "null" mean that the tooth lacks this defect.
        if (!field->empty() && *field != "null")
            out.push_back(tooth);
    }
}

// Writes the marker that findEligibleTeeth skips, so the tooth drops out of the next search for
// this kind while its other defects stay. An unknown kind or ID changes nothing.
void TRTeethData::clearTeethStutas(const std::string& kind, int id) {
    for (T_TeethData& tooth : teeth_)
        if (std::string* field = defectField(tooth, kind); field && tooth.ID == id)
            *field = "null";
}

void TRTeethData::clearTeethStutasAll(const std::string& kind) {
    for (T_TeethData& tooth : teeth_)
        if (std::string* field = defectField(tooth, kind))
            *field = "null";
}

// Changes each tooth with this ID, and only its normal image; the defects are cleared separately.
void TRTeethData::setTeethNormalIcon(int id, const std::string& frame) {
    for (T_TeethData& tooth : teeth_)
        if (tooth.ID == id)
            tooth.Normal_Teeth = frame;
}

// Searches from the back, so the last record of a role wins when the file repeats it. An unknown
// name gives a default-built value, and the result is a copy either way.
T_MouthStutas TRTeethData::getMouthStutas(const std::string& name) const {
    for (auto it = mouths_.rbegin(); it != mouths_.rend(); ++it)
        if (it->Name == name)
            return *it;
    return {};
}

// The last record of a name wins here too. The copy keeps the Use flag as it was at the call, so a
// later setPropBaseUse does not reach it.
T_PropBaseData TRTeethData::getPropBaseData(const std::string& name) const {
    for (auto it = props_.rbegin(); it != props_.rend(); ++it)
        if (it->Name == name)
            return *it;
    return {};
}

// Marks each record of that name, so the one getPropBaseData picks is always among them.
void TRTeethData::setPropBaseUse(const std::string& name, bool use) {
    for (T_PropBaseData& prop : props_)
        if (prop.Name == name)
            prop.Use = use;
}

// Appends without checking for the name. The two calls below stop at the first match while
// isGameOver looks at each item, so a name should be added only once.
void TRTeethData::initHuliData(int type, const std::string& propName, const std::string& iconName, bool done) {
    huli_.push_back({type, propName, iconName, done});
}

void TRTeethData::setHuliItemStutas(const std::string& propName, bool done) {
    for (T_HuliData& item : huli_)
        if (item.PropName == propName) {
            item.Done = done;
            return;
        }
}

// An unknown name reads as not done.
bool TRTeethData::getHuliItemStutas(const std::string& propName) const {
    for (const T_HuliData& item : huli_)
        if (item.PropName == propName)
            return item.Done;
    return false;
}

// True for an empty list as well, so the items must be added before the answer means that the work
// is finished.
bool TRTeethData::isGameOver() const {
    return std::all_of(huli_.begin(), huli_.end(), [](const T_HuliData& item) { return item.Done; });
}
