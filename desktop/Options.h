#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// What the command line asked for.
struct Options {
    bool help = false;
    bool headless = false;
    bool demo = false;       // the engine's demo scene instead of the game
    long frames = 0;         // frames to run, then exit; 0 runs until the window closes
    std::string screenshot;  // capture the last of `frames` frames to this PNG or JPEG file
    std::string resources;   // the Resources folder; "" = the one the build made
    std::string language;    // "en" or "zh"; "" = from the desktop's locale
    std::string dataDir;     // the game's writable folder; "" = the user's data folder
    std::string script;      // play this script, then exit
    std::string record;      // write the player's input to this script file
    std::optional<long> seed;
    bool autoplay = false;
    bool autoplayPack = false;  // the bot plays only the mini-game pack (implies autoplay)
    bool ads = false;        // played runs reach the ad server too
    long monkey = 0;  // events of the seeded random player (headless), then exit
    std::string screenshots;          // the bot saves a picture per step into this folder
    std::string gallery;              // the list of screens to picture into `screenshots`, one fresh install each
    int galleryPart = 0, galleryParts = 1;  // --gallery-part K/N: only the entries whose index is K modulo N
    std::vector<std::string> online;  // KEY=VALUE overrides of the desktop host's settings
    int width = 0, height = 0;        // --size: the window or headless surface in pixels; 0 = default
    std::optional<std::string> updateServer;  // the content server asked for updates; unset = the build's
    bool verbose = false;             // every log line on the terminal, not only warnings and errors
};

// One command-line option. New options are one more entry in optionTable().
struct OptionSpec {
    const char* name;      // "--frames"
    const char* argument;  // "N"; nullptr for a flag
    const char* help;
    // Stores the value (or sets the flag); false with a reason in `error` when it is invalid.
    std::function<bool(Options& options, const std::string& value, std::string& error)> apply;
};

const std::vector<OptionSpec>& optionTable();

// Reads the arguments after the program name: "--name value" or "--name=value". false with a
// reason in `error` for an unknown option, a missing or invalid value, or options that cannot
// go together.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

std::string usageText(const std::string& program);

// "WxH" in whole pixels, each side 1 to 16384; false with a reason otherwise.
bool parseSize(const std::string& text, int& width, int& height, std::string& error);

// The game's language from the locale variables, in POSIX order (LC_ALL, LC_MESSAGES, LANG;
// the first set and non-empty one counts): "zh" for a Chinese locale, else "en". nullptr
// stands for an unset variable.
std::string languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The user's data folder for the game: $XDG_DATA_HOME/dentist when that is an absolute path,
// else $HOME/.local/share/dentist; "" when neither is known.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace desktop
