#include "desktop/Options.h"

#include <algorithm>
#include <charconv>

namespace desktop {

namespace {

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

bool readNonEmpty(const std::string& value, std::string& out, std::string& error) {
    if (value.empty()) {
        error = "expects a non-empty value";
        return false;
    }
    out = value;
    return true;
}

}  // namespace

const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
        {"--headless", nullptr, "no window: draw offscreen (also when there is no display)",
         [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--frames", "N", "run N frames, then exit (headless: 1/60 s each, as fast as possible)",
         [](Options& o, const std::string& v, std::string& e) { return readPositive(v, o.frames, e); }},
        {"--screenshot", "FILE", "capture the last frame (the 1st without --frames) to FILE (.png, .jpg); exit 0 when written",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.screenshot, e); }},
        {"--resources", "DIR", "read the game's resources from DIR instead of the built folder",
         [](Options& o, const std::string& v, std::string& e) { return readNonEmpty(v, o.resources, e); }},
    };
    return table;
}

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    const std::vector<OptionSpec>& table = optionTable();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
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
        if (!spec->apply(options, value, reason)) {
            error = name + " " + reason;
            return false;
        }
    }
    return true;
}

std::string usageText(const std::string& program) {
    std::string text = "usage: " + program + " [options]\n\nOptions:\n";
    for (const OptionSpec& spec : optionTable()) {
        std::string left = std::string("  ") + spec.name + (spec.argument ? std::string(" ") + spec.argument : "");
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        text += left + spec.help + "\n";
    }
    return text;
}

}  // namespace desktop
