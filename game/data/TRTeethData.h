#pragma once

#include "game/data/TRTeethRecords.h"

#include <string>
#include <vector>

// The treatment in progress: the chosen role, that role's teeth and mouth conditions as read
// from the configuration files, the prop records, the care list, the pick flags of the item
// dialogs and the microscope's flags. One instance for the process, created empty on first use
// and never destroyed. Main thread only.
//
// Bad configuration never stops a load: every problem is logged with the file and the value,
// and the entry (a key, or for props and mouths the whole record) is skipped.
class TRTeethData {
public:
    static constexpr int kRoleCount = 6;

    static TRTeethData* getInstance();

    // "Boy", "Girl", "Vampire", "Dragon", "Airen", "Kaola" for 0 to 5; nullptr otherwise.
    static const char* roleName(int index);
    // The twelve defect kinds, in the order of the tooth record.
    static const std::vector<std::string>& defectKindNames();
    // The field of `tooth` named by `kind`; nullptr when `kind` is not a defect kind.
    static std::string* defectField(T_TeethData& tooth, const std::string& kind);
    static const std::string* defectField(const T_TeethData& tooth, const std::string& kind);
    // The node names of every prop that the prop bar can offer.
    static const std::vector<std::string>& propNames();
    static bool isPropName(const std::string& name);

    // Role 0 to 5; any other index is logged and leaves the role as it was.
    void setRoleResPath(int index);
    std::string getRoleResPath() const { return roleName_; }  // "" until set
    int getRoleResIndex() const { return roleIndex_; }

    // Each empties its list, then appends the file's records in file order. A missing or
    // malformed file leaves the list empty.
    void readTeethJsonData(const std::string& file);
    void readMouthData(const std::string& file);
    void readPropBaseData(const std::string& file);

    std::vector<T_TeethData>& getTeethData() { return teeth_; }
    // Copies of the teeth whose field for `kind` is neither "null" nor empty, in list order;
    // `out` is emptied first. Nothing for a kind that does not exist.
    void findEligibleTeeth(const std::string& kind, std::vector<T_TeethData>& out) const;
    void clearTeethStutas(const std::string& kind, int id);  // every tooth with that ID
    void clearTeethStutasAll(const std::string& kind);
    void setTeethNormalIcon(int id, const std::string& frame);  // every tooth with that ID

    std::vector<T_MouthStutas>& getMouthStutas() { return mouths_; }
    // The last record of that name; an empty name and all values 0 when there is none.
    T_MouthStutas getMouthStutas(const std::string& name) const;

    // The last record of that name; ID 0, empty texts, (0, 0) pairs when there is none.
    T_PropBaseData getPropBaseData(const std::string& name) const;
    void setPropBaseUse(const std::string& name, bool use);  // every record of that name

    void clearHuliData() { huli_.clear(); }
    void initHuliData(int type, const std::string& propName, const std::string& iconName, bool done);
    std::vector<T_HuliData>& getHuLiData() { return huli_; }
    void setHuliItemStutas(const std::string& propName, bool done);  // first item of that name
    bool getHuliItemStutas(const std::string& propName) const;        // false when absent
    bool isGameOver() const;  // every item done; true for an empty list

    // Entry i true: choice i of that dialog was already picked in this treatment.
    void initSelShuaZiStutas() { selShuaZi_.assign(3, false); }
    void initSelPhoneStutas() { selPhone_.assign(2, false); }
    void initSelMoPingStutas() { selMoPing_.assign(2, false); }
    std::vector<bool>& getSelShuaZiStutas() { return selShuaZi_; }
    std::vector<bool>& getSelPhoneStutas() { return selPhone_; }
    std::vector<bool>& getselMoPingStutas() { return selMoPing_; }

    // What the microscope screen cleared: the small ice, the small bacteria, the small ulcers.
    void setSmallIceStutas(bool cleared) { smallIce_ = cleared; }
    bool getSmallIceStutas() const { return smallIce_; }
    void setSmallXJStutas(bool cleared) { smallXJ_ = cleared; }
    bool getSmallXJStutas() const { return smallXJ_; }
    void setSmallKYStutas(bool cleared) { smallKY_ = cleared; }
    bool getSmallKYStutas() const { return smallKY_; }

    void setFirstFlag(bool flag) { firstFlag_ = flag; }
    bool getFirstFlag() const { return firstFlag_; }

private:
    TRTeethData() = default;

    std::vector<T_TeethData> teeth_;
    std::vector<T_MouthStutas> mouths_;
    std::vector<bool> selShuaZi_;
    std::vector<bool> selPhone_;
    std::vector<bool> selMoPing_;
    std::vector<T_HuliData> huli_;
    std::vector<T_PropBaseData> props_;
    std::string roleName_;
    int roleIndex_ = 0;
    bool smallIce_ = false;
    bool smallXJ_ = false;
    bool smallKY_ = false;
    bool firstFlag_ = false;
};
