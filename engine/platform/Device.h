#pragma once

#include <functional>
#include <string>

namespace engine {

// Small desktop stand-ins for the phone services the game uses. All static; safe from any
// thread. Every call is recorded so headless runs and tests can read what was asked.
class Device {
public:
    // Two lower-case letters ("zh", "en"): the override when set, else the first preferred
    // locale SDL reports, else LC_ALL / LANG, else "en".
    static std::string deviceLanguageCode();
    static void setLanguageOverride(const std::string& code);  // "" clears it

    // Logs "openURL: <url>" and records it. With a display (DISPLAY or WAYLAND_DISPLAY set) and
    // external opening enabled, hands http:, https: and market: URLs to xdg-open without a shell
    // and without waiting. false for any other URL, or when the program could not be started.
    static bool openURL(const std::string& url);
    static std::string getLastOpenedURL();
    // Called with every URL openURL is given, before it is opened (the desktop host stands in
    // for the phone's store with it). An empty function removes it.
    static void setOpenURLObserver(std::function<void(const std::string&)> observer);
    static void setExternalOpenEnabled(bool enabled);  // headless runs turn it off; default on

    static void vibrate(float seconds);  // logged and counted; desktops cannot vibrate
    static int getVibrateCount();

    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();
};

}  // namespace engine
