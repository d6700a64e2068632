/*
 * Turns command-line words into an Options record through one table: parseOptions looks up a name,
 * fetches its value and lets the entry's apply function check and store it, while usageText prints
 * the same table as help. A single value is checked as it is read; conflicts between options wait
 * until the end, so their order on the command line does not matter. The readers share one
 * contract: on failure they leave the target as it was and give a reason worded to follow the
 * option's name. The locale and folder functions work on their parameters alone.
 */
#include "desktop/Options.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace desktop {

namespace {

// from_chars skips no spaces and takes no plus sign, and `end` has to reach the last character, so
// "12x", " 5", "+5" and "" fail. So do 0, negative numbers and numbers too large for a long.
bool readPositive(const std::string& value, long& out, std::string& error) {
    long number = 0;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (status != std::errc() || end != value.data() + value.size() || number <= 0) {
        error = "expects a positive whole number, not \"" + value + "\"";
        return false;
    }
    out = number;
    return true;
}

// Unlike readPositive this accepts 0 and negative numbers. The optional keeps a seed of 0 apart
// from no seed at all.
bool readSeed(const std::string& value, std::optional<long>& out, std::string& error) {
    long number = 0;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || status != std::errc() || end != value.data() + value.size()) {
        error = "expects a whole number, not \"" + value + "\"";
        return false;
    }
    out = number;
    return true;
}

// An empty string in Options stands for "not given", so "--script=" has to fail here instead of
// passing as if the option were absent.
bool readNonEmpty(const std::string& value, std::string& out, std::string& error) {
    if (value.empty()) {
        error = "expects a non-empty value";
        return false;
    }
    out = value;
    return true;
}

// The match is exact: "zh_CN" or "EN" fails here, although languageFromLocale accepts a whole
// locale name.
bool readLanguage(const std::string& value, std::string& out, std::string& error) {
    if (value != "en" && value != "zh") {
        error = "expects en or zh, not \"" + value + "\"";
        return false;
    }
    out = value;
    return true;
}

// Checks the shape only: the key needs at least one character, the value may be empty as in
// "key=". The text is stored unsplit, and repeated use appends in command-line order.
bool readSetting(const std::string& value, std::vector<std::string>& out, std::string& error) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "expects KEY=VALUE, not \"" + value + "\"";
        return false;
    }
    out.push_back(value);
    return true;
}

// The result is the assigned value, hence true. This lets a table entry set a flag and report
// success in one expression, or chain it after a reader with &&, so that the flag stays unset when
// the value is bad.
bool flag(bool& target) { return target = true; }

constexpr int kLargestSide = 16384;  // beyond any display or GL surface

// Combinations that have no meaning.
bool checkTogether(const Options& options, std::string& error) {
    // This also catches --autoplay-pack, because that entry sets autoplay too.
    if (options.script.size() && options.autoplay) {
        error = "--script and --autoplay cannot be used together";
        return false;
    }
    // readPositive refuses 0, so a non-zero count means that the option was given.
    if (options.monkey && (options.script.size() || options.autoplay || options.record.size())) {
        error = "--monkey plays on its own: not with --script, --autoplay or --record";
        return false;
    }
    if (!options.screenshots.empty() && !options.autoplay && options.gallery.empty()) {
        error = "--screenshots needs --autoplay or --gallery";
        return false;
    }
    if (options.gallery.size() &&
        (options.script.size() || options.autoplay || options.monkey || options.record.size() || options.demo)) {
        error = "--gallery plays its own list: not with --script, --autoplay, --monkey, --record or --demo";
        return false;
    }
    // The counterpart of the --screenshots rule above: that option needs something that makes
    // pictures, and a gallery needs a folder to put them in.
    if (options.gallery.size() && options.screenshots.empty()) {
        error = "--gallery needs --screenshots DIR";
        return false;
    }
    // The seed is tested for presence, not value, so "--seed 0" conflicts as well. Options that
    // shape the run itself, such as --frames, --size and --headless, are not in this test and work
    // with the demo.
    if (options.demo && (options.script.size() || options.autoplay || options.monkey || options.record.size() || options.seed ||
                         options.language.size() || options.dataDir.size() || options.online.size())) {
        error = "--demo runs the engine demo only and takes none of the game's options";
        return false;
    }
    // The size test comes first because two options that were not given are both empty and would
    // compare equal.
    if (options.record.size() && options.record == options.script) {
        error = "--record would overwrite the script it plays";
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call and shared from then on. The order of the entries is the order in the
// help text; a null second field marks a flag, which parseOptions then refuses to give a value.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&, std::string&) { return flag(o.help); }},
        {"--headless", nullptr, "no window: draw offscreen (also when there is no display)",
         [](Options& o, const std::string&, std::string&) { return flag(o.headless); }},
        {"--demo", nullptr, "run the engine's demo scene instead of the game",
         [](Options& o, const std::string&, std::string&) { return flag(o.demo); }},
        {"--lang", "en|zh", "the device language the game sees (default: from LC_ALL / LANG)",
         [](Options& o, const std::string& v, std::string& e) { return readLanguage(v, o.language, e); }},
        {"--data-dir", "DIR", "the game's writable folder (default: $XDG_DATA_HOME/dentist or ~/.local/share/dentist)",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.dataDir, e); }},
        {"--seed", "S", "the game's random seed (default: the time)",
         [](Options& o, const std::string& v, std::string& e) { return readSeed(v, o.seed, e); }},
        {"--script", "FILE", "play the script FILE (see README.md), exit 0 at its end, 1 at a failing line",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.script, e); }},
        {"--record", "FILE", "write the taps, drags and back presses of this run to FILE as a script",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.record, e); }},
        {"--autoplay", nullptr, "let the bot play, printing one line per step; exit 0 when it is done",
         [](Options& o, const std::string&, std::string&) { return flag(o.autoplay); }},
        {"--autoplay-pack", nullptr, "let the bot play only the mini-game pack (from the menu and the patient selection)",
         [](Options& o, const std::string&, std::string&) { return flag(o.autoplay) && flag(o.autoplayPack); }},
        {"--monkey", "N", "headless: a seeded random player plays N events (with --seed S); exit 1 with a replay script on a fault",
         [](Options& o, const std::string& v, std::string& e) { return readPositive(v, o.monkey, e) && flag(o.headless); }},
        {"--screenshots", "DIR", "with --autoplay: save a picture per step into DIR (made when missing)",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.screenshots, e); }},
        {"--gallery", "LIST", "headless: picture every screen of LIST (scripts/gallery.txt) into the --screenshots folder, each on a fresh install",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.gallery, e) && flag(o.headless); }},
        {"--gallery-part", "K/N", "with --gallery: only every N-th entry from the K-th (0 <= K < N), so N runs share the list",
         [](Options& o, const std::string& v, std::string& e) {
             const std::size_t slash = v.find('/');
             // The -1 marks a K that has not been read, and the range test below rejects it.
             long part = -1, parts = 0;
             std::string ignored;
             // N is read first, then K. A K of "0" is valid but readPositive refuses it, so it is
             // recognised by its text and set further down. The limit of 1000 parts also keeps
             // both numbers within an int for the casts.
             if (slash == std::string::npos || !readPositive(v.substr(slash + 1), parts, ignored) ||
                 (v.substr(0, slash) != "0" && !readPositive(v.substr(0, slash), part, ignored)) || parts > 1000) {
                 e = "expects K/N with 0 <= K < N, not \"" + v + "\"";
                 return false;
             }
             if (v.substr(0, slash) == "0")
                 part = 0;
             // K counts from 0: "0/4" to "3/4" are the four shares of a list, and "4/4" fails.
             if (part < 0 || part >= parts) {
                 e = "expects K/N with 0 <= K < N, not \"" + v + "\"";
                 return false;
             }
             o.galleryPart = static_cast<int>(part);
             o.galleryParts = static_cast<int>(parts);
             return true;
         }},
        {"--online", "KEY=VALUE", "override a setting of the desktop host for this run (repeatable)",
         [](Options& o, const std::string& v, std::string& e) { return readSetting(v, o.online, e); }},
        {"--frames", "N", "run N frames, then exit (headless: 1/60 s each, as fast as possible)",
         [](Options& o, const std::string& v, std::string& e) { return readPositive(v, o.frames, e); }},
        {"--screenshot", "FILE", "capture the last frame (the 1st without --frames) to FILE (.png, .jpg); exit 0 when written",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.screenshot, e); }},
        {"--size", "WxH", "the window or headless surface in pixels (headless default 640x960); any shape: the game keeps a phone's",
         [](Options& o, const std::string& v, std::string& e) { return parseSize(v, o.width, o.height, e); }},
        {"--update-server", "URL", "ask this content server for updates (e.g. http://127.0.0.1:8765, tools/contentserver); default: none",
         [](Options& o, const std::string& v, std::string& e) {
             // rfind with position 0 can match only at the start, so this is a prefix test. The
             // rest of the address is stored unchecked.
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                 e = "expects an http:// or https:// address, not \"" + v + "\"";
                 return false;
             }
             o.updateServer = v;
             return true;
         }},
        {"--verbose", nullptr, "every log line on the terminal too (they always go to DATA/dentist.log)",
         [](Options& o, const std::string&, std::string&) { return flag(o.verbose); }},
        {"--ads", nullptr, "scripted and bot runs reach the ad server too, headless ones in real time (else they stay off the network)",
         [](Options& o, const std::string&, std::string&) { return flag(o.ads); }},
        {"--resources", "DIR", "read the game's resources from DIR instead of the built folder",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.resources, e); }},
    };
    return table;
}

// Stops at the first error, and what earlier arguments stored stays in `options`, so the caller
// must not run with them after false. When an option is repeated the later value replaces the
// earlier one, except for --online, which collects them.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    const std::vector<OptionSpec>& table = optionTable();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first equals sign separates: "--online=a=b" gives the name "--online" and the
        // value "a=b". Without one, find returns npos and substr takes the whole argument as the
        // name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : table) {
            if (name == candidate.name)
                spec = &candidate;
        }
        if (!spec) {
            error = "unknown option " + argument;
            return false;
        }
        std::string value;
        if (spec->argument) {
            if (equals != std::string::npos) {
                // "--lang=" counts as a value that is empty, not as a missing one; the entry's
                // reader decides whether that is allowed.
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as it stands, even with a leading dash, which is what
                // lets "--seed -5" work. Advancing i keeps the loop from reading the value as an
                // option.
                value = arguments[++i];
            } else {
                error = name + " needs " + spec->argument;
                return false;
            }
        } else if (equals != std::string::npos) {
            error = name + " takes no value";
            return false;
        }
        std::string reason;
        // The reason completes a sentence begun by the name, for instance: --frames expects a
        // positive whole number, not "0".
        if (!spec->apply(options, value, reason)) {
            error = name + " " + reason;
            return false;
        }
    }
    // Has to follow the loop, since some entries set further fields: --monkey and --gallery also
    // turn on headless.
    return checkTogether(options, error);
}

std::string usageText(const std::string& program) {
    std::string text = "usage: " + program + " [options]\n\nOptions:\n";
    for (const OptionSpec& spec : optionTable()) {
        std::string left = std::string("  ") + spec.name + (spec.argument ? std::string(" ") + spec.argument : "");
        // Help texts line up at column 24, with at least two spaces before them. "  --gallery-part
        // K/N" has 20 characters and gets 4 spaces; a left part of 23 characters would grow to 25
        // and push its help text out by one.
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        text += left + spec.help + "\n";
    }
    return text;
}

// For "640x960" the cross is at 3, so the sides are read from characters 0 to 2 and from 4 to the
// end. Only a lower-case x separates.
bool parseSize(const std::string& text, int& width, int& height, std::string& error) {
    const std::size_t cross = text.find('x');
    int sides[2] = {0, 0};
    bool good = cross != std::string::npos && cross > 0;
    for (int i = 0; good && i < 2; ++i) {
        const char* first = text.data() + (i == 0 ? 0 : cross + 1);
        const char* last = text.data() + (i == 0 ? cross : text.size());
        const auto [end, status] = std::from_chars(first, last, sides[i]);
        // Each side must use up its whole range: "640x" has an empty second side, and "640x960x2"
        // stops at the second x, so both fail. A bad first side ends the loop.
        good = first != last && status == std::errc() && end == last && sides[i] >= 1 && sides[i] <= kLargestSide;
    }
    if (!good) {
        error = "expects WIDTHxHEIGHT in pixels (1 to " + std::to_string(kLargestSide) + " each), not \"" + text + "\"";
        return false;
    }
    // Written only once both sides are good, so a failed call never leaves a new width with an old
    // height.
    width = sides[0];
    height = sides[1];
    return true;
}

// The first non-empty variable settles it even when it is not Chinese: LC_ALL "C" with LANG
// "zh_CN.UTF-8" gives "en".
std::string languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) {
            const std::string locale = value;
            return locale.rfind("zh", 0) == 0 ? "zh" : "en";
        }
    }
    return "en";
}

// A relative XDG_DATA_HOME is passed over in favour of the home folder, because it would make the
// data folder depend on where the program was started. An empty result leaves the choice to the
// caller.
std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/dentist";
    if (home && *home)
        return std::string(home) + "/.local/share/dentist";
    return "";
}

}  // namespace desktop
