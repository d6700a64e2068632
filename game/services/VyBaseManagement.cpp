/*
 * Loads the app's settings from an XML file and keeps a repeating one-second tick running that
 * ages the pending requests and downloads. initialize() does both and may be called again: it
 * rereads the file each time, but schedules the tick only when it is not already running.
 * URLEncode() stands apart and uses none of the object's state.
 */
#include "game/services/VyBaseManagement.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/sched/Scheduler.h"
#include "game/services/VyDownloader.h"
#include "game/services/VyNetwork.h"

#include <tinyxml2.h>

namespace {

constexpr const char* kAppConfigFile = "AppConfig.xml";
constexpr const char* kSecondEventKey = "VyBaseManagement::onSecondEvent";

// An element without text leaves the value as it was.
void readText(const tinyxml2::XMLElement* element, std::string& value) {
    if (const char* text = element->GetText())
        value = text;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

VyBaseManagement* VyBaseManagement::getInstance() {
    // The tick's lambda captures this pointer, which stays valid because the object is never
    // deleted.
    static VyBaseManagement* instance = new VyBaseManagement();  // owns its first reference forever
    return instance;
}

void VyBaseManagement::initialize(bool testMode) {
    testMode_ = testMode;
    readAppConfig();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Also asks the scheduler: a director reset drops every callback, and the tick must run.
    if (secondEventScheduled_ && scheduler->isScheduled(kSecondEventKey, this))
        return;
    // Reached on the first call, and again when the flag is set but the scheduler no longer lists
    // the key.
    secondEventScheduled_ = true;
    scheduler->schedule([this](float dt) { onSecondEvent(dt); }, this, 1.0f, false, kSecondEventKey);
}

void VyBaseManagement::onSecondEvent(float dt) {
    // Each of these calls times out at most one entry, so three requests overdue together need
    // three ticks to be answered.
    VyNetwork::checkTimeOutList(dt);
    VyDownloader::checkTimeOutList(dt);
    seconds_ += dt;
    if (seconds_ > 10.0f)
        seconds_ = 0.0f;
}

// Values are overwritten one by one as elements are found, so a missing file, bad XML or an absent
// element leaves the earlier values in place. If an element is repeated, the last one with text
// wins.
void VyBaseManagement::readAppConfig() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(kAppConfigFile);
    if (path.empty()) {
        engine::log("can't find file(%s)", kAppConfigFile);
        return;
    }
    const std::string text = files.getStringFromFile(path);
    tinyxml2::XMLDocument document;
    // An empty file fails to parse, and the root check covers a document without any element, so
    // the loop below can rely on a root.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        engine::log("VyBaseManagement: %s is not valid XML", kAppConfigFile);
        return;
    }
    for (const tinyxml2::XMLElement* child = document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        // AppVersion is read directly under the root, while the other values count only inside an
        // Ostrel element. The root's own name is not checked.
        if (name == "AppVersion") {
            readText(child, appVersion_);
            continue;
        }
        if (name != "Ostrel")
            continue;
        for (const tinyxml2::XMLElement* value = child->FirstChildElement(); value;
             value = value->NextSiblingElement()) {
            const std::string key = value->Name();
            if (key == "AppId")
                readText(value, appId_);
            else if (key == "AppName")
                readText(value, appName_);
            else if (key == "VersionId")
                readText(value, versionId_);
            else if (key == "MoreGameURL")
                readText(value, moreGameURL_);
            else if (key == "AndroidAdKey")
                readText(value, adSettingsKey_);
        }
    }
}

std::string VyBaseManagement::URLEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // A byte grows to at most three characters, so appending never has to reallocate.
    encoded.reserve(text.size() * 3);
    for (const char signedByte : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside kHex after
        // the shift.
        const auto c = static_cast<unsigned char>(signedByte);
        if (isUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            // High half first: byte 0xE9 gives kHex[14] and kHex[9], so "%E9".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}
