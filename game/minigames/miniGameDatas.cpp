/*
 * Turns one XML file of level data into lists of reference-counted records. Each public reader
 * gives forEachGroup() its section and element names and a lambda that builds one record per
 * element, matching child elements by name, so their order is free and unknown ones are ignored.
 * Numbers pass through readInteger() or readFloat(), which log bad text together with the group's
 * place and still return a value, so a bad field does not cost the group. Records gather in a
 * local list that replaces the caller's only after the document has parsed. Each call parses the
 * file anew.
 */
#include "game/minigames/miniGameDatas.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

// The record comes back autoreleased: it stays alive only if someone retains it, as pushBack() on
// a RetainVector does.
miniObjPosInfoItem* miniObjPosInfoItem::create() {
    auto* item = new miniObjPosInfoItem();
    item->autorelease();
    return item;
}

miniObjPosGroupInfo* miniObjPosGroupInfo::create() {
    auto* group = new miniObjPosGroupInfo();
    group->autorelease();
    return group;
}

miniObjDiffGroupInfo* miniObjDiffGroupInfo::create() {
    auto* group = new miniObjDiffGroupInfo();
    group->autorelease();
    return group;
}

miniObjFishingInfo* miniObjFishingInfo::create() {
    auto* group = new miniObjFishingInfo();
    group->autorelease();
    return group;
}

namespace {

// Which group is being read, for the log lines.
struct GroupPlace {
    // Borrowed pointer; the readers pass string literals, which outlive every log call.
    const char* element;
    int number;  // 1-based within the file
};

void logBadField(const GroupPlace& place, const char* field, const char* text) {
    engine::log("mgDatas: %s: %s %d: %s \"%s\" is not a number; read as far as it parses", kMiniGameDataFile,
                place.element, place.number, field, text);
}

// Accepts a number followed by a line break or indentation: "12\n" passes, "12px" does not. `end`
// must point into a null-terminated text.
bool onlySpaceLeft(const char* end) {
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    return *end == '\0';
}

// Decimal integer, as far as it parses; a text without digits gives 0 and a log line.
long readInteger(const GroupPlace& place, const char* field, const char* text) {
    char* end = nullptr;
    // strtol() sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // condemn a good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // No digits, trailing text and overflow are all logged, yet the value is still used: "12px"
    // gives a log line and 12.
    if (end == text || !onlySpaceLeft(end) || errno == ERANGE)
        logBadField(place, field, text);
    return value;
}

// A decimal number, as far as it parses; one that is not finite ("inf", "nan", or too large
// for a float) gives 0 and a log line, as a game cannot time or move by it.
float readFloat(const GroupPlace& place, const char* field, const char* text) {
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Tested before the syntax check, so that an infinite or NaN value gives one log line instead
    // of two. A word such as "abc" parses as a finite 0 and is caught further down.
    if (!std::isfinite(value)) {
        engine::log("mgDatas: %s: %s %d: %s \"%s\" is out of range; read as 0", kMiniGameDataFile, place.element,
                    place.number, field, text);
        return 0.0f;
    }
    if (end == text || !onlySpaceLeft(end))
        logBadField(place, field, text);
    return value;
}

// Keeps the low 16 bits: 32767 passes unchanged, 40000 becomes -25536. floatToShort() clamps
// instead.
std::int16_t toShort(long value) { return static_cast<std::int16_t>(value); }

// The whole part of a finite float, held to what a short can carry.
std::int16_t floatToShort(float value) {
    // Converting a float beyond the target's range is undefined, so both limits are settled before
    // the cast. 120.7 gives 120, -2.7 gives -2 and 40000 gives 32767. A NaN would slip past both
    // comparisons; readFloat() has already turned it into 0.
    const float whole = std::trunc(value);
    if (whole >= 32767.0f)
        return 32767;
    if (whole <= -32768.0f)
        return -32768;
    return static_cast<std::int16_t>(whole);
}

// "x,y,type|x,y,type|...": pieces of 4 characters or fewer (an empty tail, stray spaces)
// are skipped; a piece without three parts is skipped with a log line.
void readPlacements(const GroupPlace& place, const char* text, engine::RetainVector<miniObjPosInfoItem>& positions) {
    // A second list in the same group therefore replaces the first instead of adding to it.
    positions.clear();
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // strtof() needs a terminated text and the view does not end at the bar, hence the copy.
        // Without a bar, `bar` is npos and the piece is all that remains.
        const std::string piece(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        // The shortest complete placement, such as "1,2,3", has five characters.
        if (piece.size() <= 4)
            continue;
        const char* cursor = piece.c_str();
        char* end = nullptr;
        const float x = std::strtof(cursor, &end);
        // A coordinate counts only if digits were read and a comma follows directly. "10,20,3"
        // gives x 10, y 20, type 3; "10 ,20,3" fails at the space, while "10, 20,3" passes because
        // strtof() skips leading space. After a failure the cursor still lies within the piece, so
        // the remaining parses stay in bounds.
        const bool xRead = end != cursor && *end == ',';
        cursor = xRead ? end + 1 : end;
        const float y = std::strtof(cursor, &end);
        const bool yRead = xRead && end != cursor && *end == ',';
        cursor = yRead ? end + 1 : end;
        const long type = std::strtol(cursor, &end, 10);
        // `yRead` already includes `xRead`, so this one test covers all three parts.
        if (!yRead || end == cursor || !onlySpaceLeft(end)) {
            engine::log("mgDatas: %s: %s %d: placement \"%s\" is not x,y,type; skipped", kMiniGameDataFile,
                        place.element, place.number, piece.c_str());
            continue;
        }
        miniObjPosInfoItem* item = miniObjPosInfoItem::create();
        item->position = {x, y};
        item->type = toShort(type);
        positions.pushBack(item);
    }
}

// Parses the file and calls `group` for each element named `groupName` of every section
// named `sectionName`, in document order. false when there is no document with a root.
bool forEachGroup(const char* sectionName, const char* groupName,
                  const std::function<void(const tinyxml2::XMLElement&, const GroupPlace&)>& group) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The resolved path serves only to tell a missing file from a malformed one in the log; the
    // read below goes by name again.
    const std::string path = files.fullPathForFilename(kMiniGameDataFile);
    if (path.empty()) {
        engine::log("mgDatas: %s is in no search path", kMiniGameDataFile);
        return false;
    }
    const std::string text = files.getStringFromFile(kMiniGameDataFile);
    // Preserved white space leaves line breaks and indentation around a field's text, which is why
    // onlySpaceLeft() tolerates them after a number. Picture names keep such spaces too.
    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    // An empty text is a parse error as well, so a file that yields nothing ends here and the
    // caller's list survives.
    if (document->Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("mgDatas: %s does not parse (%s, line %d)", kMiniGameDataFile, document->ErrorName(),
                    document->ErrorLineNum());
        return false;
    }
    const tinyxml2::XMLElement* root = document->RootElement();
    // A document holding nothing but a comment parses without error and still has no root.
    if (!root) {
        engine::log("mgDatas: %s has no root element", kMiniGameDataFile);
        return false;
    }
    // Runs on across sections of the same name: if the first holds five groups, the second
    // section's first group is number 6.
    int number = 0;
    for (const tinyxml2::XMLElement* section = root->FirstChildElement(sectionName); section;
         section = section->NextSiblingElement(sectionName))
        for (const tinyxml2::XMLElement* element = section->FirstChildElement(groupName); element;
             element = element->NextSiblingElement(groupName))
            group(*element, GroupPlace{groupName, ++number});
    // Also true when no section or group matched; the caller's list then ends up empty instead of
    // keeping its old records.
    return true;
}

// GetText() returns null for an element without leading text; the fallback keeps null away from
// strtol() and the string assignments. The text belongs to the document and is valid only while
// the group callback runs.
const char* textOf(const tinyxml2::XMLElement& element) {
    const char* text = element.GetText();
    return text ? text : "";
}

}  // namespace

void getAirJumpPosDatas(engine::RetainVector<miniObjPosGroupInfo>& list) {
    engine::RetainVector<miniObjPosGroupInfo> read;
    // Capturing `read` by reference is sound because forEachGroup() makes all its calls before it
    // returns.
    const bool parsed = forEachGroup("air_jump", "pos_group", [&read](const tinyxml2::XMLElement& element, const GroupPlace& place) {
        miniObjPosGroupInfo* group = miniObjPosGroupInfo::create();
        // A field that is absent keeps the record's default, and when one appears twice the later
        // wins.
        for (const tinyxml2::XMLElement* field = element.FirstChildElement(); field; field = field->NextSiblingElement()) {
            const std::string_view name = field->Name();
            if (name == "level")
                group->level = toShort(readInteger(place, "level", textOf(*field)));
            else if (name == "length")
                group->length = toShort(readInteger(place, "length", textOf(*field)));
            else if (name == "pos_array")
                readPlacements(place, textOf(*field), group->positions);
        }
        read.pushBack(group);
    });
    // Assigned only now, so a failed parse leaves the caller's records in place.
    if (parsed)
        list = std::move(read);
}

// Works like getAirJumpPosDatas(), but the picture names are copied into strings, since the
// document they come from is gone once forEachGroup() returns. They are not checked here.
void getFindDiffGameDatas(engine::RetainVector<miniObjDiffGroupInfo>& list) {
    engine::RetainVector<miniObjDiffGroupInfo> read;
    const bool parsed = forEachGroup("find_diff", "diff_group", [&read](const tinyxml2::XMLElement& element, const GroupPlace& place) {
        miniObjDiffGroupInfo* group = miniObjDiffGroupInfo::create();
        for (const tinyxml2::XMLElement* field = element.FirstChildElement(); field; field = field->NextSiblingElement()) {
            const std::string_view name = field->Name();
            if (name == "level")
                group->level = toShort(readInteger(place, "level", textOf(*field)));
            else if (name == "cols")
                group->cols = toShort(readInteger(place, "cols", textOf(*field)));
            else if (name == "rows")
                group->rows = toShort(readInteger(place, "rows", textOf(*field)));
            else if (name == "img_a")
                group->img_a = textOf(*field);
            else if (name == "img_b")
                group->img_b = textOf(*field);
        }
        read.pushBack(group);
    });
    if (parsed)
        list = std::move(read);
}

void getFishingGameDatas(engine::RetainVector<miniObjFishingInfo>& list) {
    engine::RetainVector<miniObjFishingInfo> read;
    const bool parsed = forEachGroup("fishing", "fish_group", [&read](const tinyxml2::XMLElement& element, const GroupPlace& place) {
        miniObjFishingInfo* group = miniObjFishingInfo::create();
        // The record's run-time fields have no branch here and keep their zero defaults. `speed`
        // is read as a float and then cut, so "120.7" gives 120 without a log line; in an integer
        // field the same text would be logged.
        for (const tinyxml2::XMLElement* field = element.FirstChildElement(); field; field = field->NextSiblingElement()) {
            const std::string_view name = field->Name();
            const char* text = textOf(*field);
            if (name == "level")
                group->level = toShort(readInteger(place, "level", text));
            else if (name == "pos_y")
                group->pos_y = toShort(readInteger(place, "pos_y", text));
            else if (name == "score")
                group->score = toShort(readInteger(place, "score", text));
            else if (name == "move_type")
                group->move_type = toShort(readInteger(place, "move_type", text));
            else if (name == "add_intval")
                group->add_intval = readFloat(place, "add_intval", text);
            else if (name == "show_time")
                group->show_time = readFloat(place, "show_time", text);
            else if (name == "speed")
                group->speed = floatToShort(readFloat(place, "speed", text));
            else if (name == "nml_img")
                group->nml_img = text;
            else if (name == "cap_img")
                group->cap_img = text;
        }
        read.pushBack(group);
    });
    if (parsed)
        list = std::move(read);
}
