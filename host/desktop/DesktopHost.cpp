/*
 * Plays the part of the phone for the desktop program, using a settings file, a tracking log and a
 * gallery folder in the writable directory. The constructor loads the file into a map, and every
 * question is then answered by getSetting, which looks through the command-line overrides, that
 * map and the built-in defaults in turn. Requests with a visible effect only set fields that the
 * overlay reads or takes later. Opened store links arrive through a process-wide observer and are
 * the one event here that changes the settings file after start-up.
 */
#include "host/desktop/DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "host/BuildSettings.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace host {
namespace {

// The host that answers store links: the newest one (the program has one; tests make several).
DesktopHost* storeHost = nullptr;

// Larger files are not images the game wrote; copying them would only fill the disk.
constexpr std::uintmax_t kMaxGalleryFileBytes = 64u * 1024 * 1024;

// Fallbacks for keys found neither in the overrides nor in the file. The OnLine_ keys have no
// entry, so deleting such a line from the file turns its value into "".
const std::map<std::string, std::string>& builtInDefaults() {
    static const std::map<std::string, std::string> defaults = {
        {"Desktop_Version", kUnknownVersion},
        {"Desktop_PackageName", kGamePackageId},
        {"Desktop_InstalledApps", ""},
        {"Desktop_Vibration", "shake"},
        {"Video_VungleReady", "true"},
        {"Video_AdColonyReady", "true"},
        {"Video_Outcome", "completed"},
        {"Video_Seconds", "3"},
    };
    return defaults;
}

std::string defaultSettingsText() {
    std::string text =
        "# Settings of the desktop host: one KEY=VALUE a line; '#' starts a comment.\n"
        "# `dentist --online KEY=VALUE` overrides any of them for one run.\n"
        "#\n"
        "# Online configuration values; a missing one reads as off.\n"
        "OnLine_FreeGems=true\n"
        "OnLine_Activity=SpringSmile\n"
        "# Video mode: 2 Vungle only, 3 AdColony only, 1 both (AdColony first), other both.\n"
        "OnLine_Video=0\n"
        "OnLine_RateUs=true\n"
        "OnLine_Sign=true\n"
        "#\n"
        "# The desktop host. Installed apps: comma-separated package ids.\n"
        "# Vibration: shake (the window shakes) or log.\n";
    // at() throws for an unknown key, so each key listed here and in the loop below needs an entry
    // in builtInDefaults.
    for (const char* key : {"Desktop_Version", "Desktop_PackageName", "Desktop_InstalledApps",
                            "Desktop_Vibration"})
        text += std::string(key) + "=" + builtInDefaults().at(key) + "\n";
    text += "#\n# The simulated video networks. Outcome: completed or skipped.\n";
    for (const char* key : {"Video_VungleReady", "Video_AdColonyReady", "Video_Outcome",
                            "Video_Seconds"})
        text += std::string(key) + "=" + builtInDefaults().at(key) + "\n";
    return text;
}

// '\r' is stripped too, so a file with Windows line ends reads the same. Text of nothing but
// blanks gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// One event a line: tabs and line breaks inside the texts must not start new fields or lines.
std::string escapedField(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        // Doubling the backslash keeps a backslash followed by 't' in the text apart from an
        // escaped tab.
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

DesktopHost::DesktopHost() : writable_(engine::FileUtils::getInstance().getWritablePath()) {
    loadSettings();
    storeHost = this;
    // The observer reaches the host through storeHost instead of capturing this, because it stays
    // registered after the host is gone; with storeHost null a link does nothing.
    engine::Device::setOpenURLObserver([](const std::string& url) {
        if (storeHost)
            storeHost->onOpenURL(url);
    });
}

DesktopHost::~DesktopHost() {
    if (storeHost == this)
        storeHost = nullptr;  // a newer host took the store over already
}

void DesktopHost::onOpenURL(const std::string& url) {
    // rfind with position 0 tests only the start of the text, so links of other kinds leave here
    // without a log line.
    if (url.rfind(kStorePrefix, 0) != 0)
        return;
    // What follows the prefix must be the id alone: an '&' with further parameters makes the link
    // refused. So does a comma, which would split one entry of the installed list into two.
    const std::string id = trimmed(url.substr(std::string(kStorePrefix).size()));
    // A package id is letters, digits, '.' and '_'; anything else is not a store page.
    if (id.empty() || id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._") !=
                          std::string::npos) {
        engine::log("DesktopHost: store link %s names no package", url.c_str());
        return;
    }
    engine::log("DesktopHost: store page of %s opened; counted as installed", id.c_str());
    storeNotice_ = id;
    storeNoticeSeconds_ = kStoreNoticeSeconds;
    // The notice is already set by now, so it shows for an installed app too, while the list gains
    // no second entry.
    if (isAppInstalled(id))
        return;
    std::string installed = getSetting("Desktop_InstalledApps");
    // "com.a" plus "com.b" becomes "com.a,com.b"; an empty or blank list gets no leading comma.
    installed += (trimmed(installed).empty() ? "" : ",") + id;
    // getSetting looks at overrides first, so one left in place would hide the longer list from
    // isAppInstalled.
    overrides_.erase("Desktop_InstalledApps");
    fileSettings_["Desktop_InstalledApps"] = installed;
    saveSetting("Desktop_InstalledApps", installed);
}

// Rewrites the file from its text on disk, not from fileSettings_, so comments, blank lines and
// the other settings are carried over. A key that has no line yet is appended at the end.
void DesktopHost::saveSetting(const std::string& key, const std::string& value) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = writable_ + kSettingsFile;
    std::istringstream lines(std::filesystem::exists(path) ? files.getStringFromFile(path) : std::string());
    std::string text;
    bool replaced = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string content = trimmed(line);
        const auto equals = content.find('=');
        // A blank line is no problem for content[0]: on an empty string it reads as '\0', and the
        // missing '=' then rules the line out. Both sides are trimmed, so "KEY = x" is found as
        // KEY.
        if (!replaced && content[0] != '#' && equals != std::string::npos && trimmed(content.substr(0, equals)) == key) {
            line = key + "=" + value;
            replaced = true;
        }
        text += line + "\n";
    }
    if (!replaced)
        text += key + "=" + value + "\n";
    // A failed write is only logged. The new value still counts for this run, as the caller has
    // put it into fileSettings_ before.
    if (!files.writeStringToFile(text, path))
        engine::log("DesktopHost: could not save %s to %s", key.c_str(), path.c_str());
}

void DesktopHost::loadSettings() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = writable_ + kSettingsFile;
    std::string text;
    if (std::filesystem::exists(path)) {
        text = files.getStringFromFile(path);
    } else {
        // The default text is parsed below straight from memory, so the settings hold even when
        // the file cannot be written.
        text = defaultSettingsText();
        if (!files.writeStringToFile(text, path))
            engine::log("DesktopHost: could not write the default settings to %s", path.c_str());
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#')
            continue;
        // Only the first '=' divides the line: "A=b=c" sets A to "b=c". '#' marks a comment only
        // at the start, so a value may contain it.
        const auto equals = content.find('=');
        if (equals == std::string::npos || equals == 0) {
            engine::log("DesktopHost: ignoring settings line \"%s\"", content.c_str());
            continue;
        }
        fileSettings_[trimmed(content.substr(0, equals))] = trimmed(content.substr(equals + 1));
    }
}

bool DesktopHost::applyOnlineOption(const std::string& keyEqualsValue) {
    const auto equals = keyEqualsValue.find('=');
    if (equals == std::string::npos || equals == 0) {
        engine::log("--online wants KEY=VALUE, not \"%s\"", keyEqualsValue.c_str());
        return false;
    }
    // Both sides are taken exactly as given, without trimming. "A=" is accepted and stores an
    // empty value, which hides the one in the file.
    overrides_[keyEqualsValue.substr(0, equals)] = keyEqualsValue.substr(equals + 1);
    return true;
}

// A key that is present with an empty value counts as found: "Desktop_Version=" in the file gives
// "", not the default "1.0".
std::string DesktopHost::getSetting(const std::string& key) const {
    if (const auto found = overrides_.find(key); found != overrides_.end())
        return found->second;
    if (const auto found = fileSettings_.find(key); found != fileSettings_.end())
        return found->second;
    if (const auto found = builtInDefaults().find(key); found != builtInDefaults().end())
        return found->second;
    return "";
}

std::string DesktopHost::getVersion() { return getSetting("Desktop_Version"); }

void DesktopHost::showBanner(bool visible) { bannerShown_ = visible; }

void DesktopHost::setBannerPosition(int position) { bannerPosition_ = position; }

void DesktopHost::showInterstitial() {
    engine::logInfo("show intAd");
    interstitialShown_ = true;
}

void DesktopHost::vibrate() {
    engine::log("DesktopHost: vibrate");
    // Counted, not flagged, so two vibrations between two looks of the overlay give two shakes.
    if (getSetting("Desktop_Vibration") == "shake")
        ++pendingShakes_;
}

int DesktopHost::takePendingShakes() {
    const int shakes = pendingShakes_;
    // Resetting here hands each shake out once; a second call with no vibration between returns 0.
    pendingShakes_ = 0;
    return shakes;
}

void DesktopHost::trackEvent(const std::string& name, const std::string& parameter, int value) {
    const std::string path = writable_ + kTrackingLog;
    // Append mode keeps the events of earlier runs, and binary mode keeps '\n' a single byte on
    // Windows. If the file cannot be opened, the writes below do nothing and the check after them
    // logs it.
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << escapedField(name) << '\t' << escapedField(parameter) << '\t' << value << '\n';
    if (!log)
        engine::log("Tracking error: cannot append to %s", path.c_str());
}

void DesktopHost::saveImageToGallery(const std::string& path) {
    // With an error code passed in, the filesystem calls report a failure through it or their
    // result instead of throwing.
    std::error_code error;
    const std::filesystem::path source(path);
    if (!std::filesystem::is_regular_file(source, error)) {
        engine::log("saveImageToGallery: %s is not a regular file", path.c_str());
        return;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory. The
    // limit itself, 67,108,864 bytes, is still accepted.
    const std::uintmax_t size = std::filesystem::file_size(source, error);
    if (error || size > kMaxGalleryFileBytes) {
        engine::log("saveImageToGallery: %s is unreadable or too large", path.c_str());
        return;
    }
    std::ifstream in(source, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Catches a read that stopped early, or a file whose length changed after it was measured,
    // before a partial picture reaches the gallery.
    if (bytes.size() != size) {
        engine::log("saveImageToGallery: cannot read %s", path.c_str());
        return;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string gallery = writable_ + kGalleryFolder;
    if (!files.createDirectory(gallery))
        return;  // createDirectory logged why
    // Only the file's own name is kept, and an earlier picture of that name is never replaced.
    const std::filesystem::path name = source.filename();
    std::filesystem::path target = std::filesystem::path(gallery) / name;
    // With smile.png taken, it tries smile-1.png, then smile-2.png, until a name is free.
    for (int copy = 1; std::filesystem::exists(target, error); ++copy)
        target = std::filesystem::path(gallery) /
                 (name.stem().string() + "-" + std::to_string(copy) + name.extension().string());
    if (files.writeDataToFile(bytes, target.string()))
        engine::log("saveImageToGallery: %s saved as %s", path.c_str(), target.c_str());
}

bool DesktopHost::isAppInstalled(const std::string& packageId) {
    std::istringstream list(getSetting("Desktop_InstalledApps"));
    // Whole entries are compared, with blanks around them ignored: "com.a, com.b" contains "com.b"
    // but not "com". The test for an empty id matters because an empty entry, as in
    // "com.a,,com.b", would equal it.
    for (std::string entry; std::getline(list, entry, ',');)
        if (!packageId.empty() && trimmed(entry) == packageId)
            return true;
    return false;
}

std::string DesktopHost::getPackageName() { return getSetting("Desktop_PackageName"); }

// Online values live among the other settings, so an override given on the command line applies to
// them as well.
std::string DesktopHost::getOnlineConfig(const std::string& key) { return getSetting(key); }

}  // namespace host
