/*
 * Answers the game's device calls on a desktop from state held at file level. openURL logs and
 * records a URL, tells the observer, and only then filters it and perhaps starts xdg-open, so a
 * refused URL is still recorded and observed. The language comes from the first source that yields
 * a usable code, starting with the override. Vibration and the accelerometer merely update values
 * that their getters read back.
 */
#include "engine/platform/Device.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It is handed to the spawned opener so that it
// inherits the display and session variables.
extern char** environ;

namespace engine {

namespace {

// Guards the two strings below; the flags and the counter are atomics and do without it.
std::mutex stateMutex;
std::string languageOverride;
std::string lastOpenedURL;
std::function<void(const std::string&)> openURLObserver;  // main thread
std::atomic<bool> externalOpenEnabled{true};
std::atomic<int> vibrateCount{0};
std::atomic<bool> accelerometerEnabled{false};

// "zh_CN.UTF-8" -> "zh"; "" for "C", "POSIX" or anything not starting with two letters.
std::string twoLetterCode(const char* locale) {
    // The tests run left to right, so a later character is read only after the earlier one proved
    // to be a letter. That keeps "" and "C" from being read past their terminator.
    if (!locale || !std::isalpha(static_cast<unsigned char>(locale[0])) ||
        !std::isalpha(static_cast<unsigned char>(locale[1])))
        return "";
    // The third character must end the code or separate it: "en", "zh-Hans" and "de@euro" pass,
    // "fil" gives "".
    if (locale[2] != '\0' && locale[2] != '_' && locale[2] != '-' && locale[2] != '.' && locale[2] != '@')
        return "";  // "POSIX" and three-letter codes
    std::string code{locale, 2};
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

bool hasAllowedScheme(const std::string& url) {
    for (const char* scheme : {"http:", "https:", "market:"}) {
        const size_t length = std::strlen(scheme);
        if (url.size() > length && strncasecmp(url.c_str(), scheme, length) == 0)
            return true;
    }
    return false;
}

// Spaces and control characters have no place in a URL; refusing them keeps a crafted text
// from reaching the opener as something else.
bool isPlainURL(const std::string& url) {
    // Read as unsigned so that UTF-8 bytes above 0x7f pass; as negative signed values they would
    // count as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

std::string Device::deviceLanguageCode() {
    {
        std::lock_guard lock(stateMutex);
        if (!languageOverride.empty())
            return languageOverride;
    }
    // The list ends at an entry whose language is null. The code is copied into a string before
    // the list is freed.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code;
        for (SDL_Locale* locale = locales; locale->language && code.empty(); ++locale)
            code = twoLetterCode(locale->language);
        SDL_free(locales);
        if (!code.empty())
            return code;
    }
    // A value such as "C" gives no code, so LC_ALL=C falls through to LANG.
    for (const char* variable : {"LC_ALL", "LANG"}) {
        if (std::string code = twoLetterCode(std::getenv(variable)); !code.empty())
            return code;
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& code) {
    std::lock_guard lock(stateMutex);
    languageOverride = code;
}

bool Device::openURL(const std::string& url) {
    log("openURL: %s", url.c_str());
    {
        // The lock ends with this block, before the observer runs, so an observer may call
        // getLastOpenedURL without deadlocking.
        std::lock_guard lock(stateMutex);
        lastOpenedURL = url;
    }
    if (openURLObserver)
        openURLObserver(url);
    if (!hasAllowedScheme(url) || !isPlainURL(url)) {
        log("openURL: refused %s: only plain http:, https: and market: URLs are opened", url.c_str());
        return false;
    }
    // An acceptable URL counts as handled even when nothing is started, so headless callers still
    // get true.
    if (!externalOpenEnabled || !hasDisplay())
        return true;

    char program[] = "xdg-open";
    // argv takes writable characters, hence the copy. The URL travels as a single argument, so
    // nothing in it is split or expanded.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        log("openURL: cannot start xdg-open: %s", std::strerror(error));
        return false;
    }
    // Reaped off the calling thread so the game never waits on the browser.
    std::thread([child] {
        // Without a wait the finished child would stay behind as a zombie. A signal can interrupt
        // waitpid, so EINTR tries again.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Device::setOpenURLObserver(std::function<void(const std::string&)> observer) {
    openURLObserver = std::move(observer);
}

std::string Device::getLastOpenedURL() {
    std::lock_guard lock(stateMutex);
    return lastOpenedURL;
}

void Device::setExternalOpenEnabled(bool enabled) {
    externalOpenEnabled = enabled;
}

void Device::vibrate(float seconds) {
    ++vibrateCount;
    log("vibrate: %.2f s", seconds);
}

int Device::getVibrateCount() {
    return vibrateCount;
}

void Device::setAccelerometerEnabled(bool enabled) {
    accelerometerEnabled = enabled;
}

bool Device::isAccelerometerEnabled() {
    return accelerometerEnabled;
}

}  // namespace engine
