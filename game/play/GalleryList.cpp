/*
 * Turns the text of a gallery list into entries whose commands are fully expanded, and refuses the
 * whole list at its first bad line. The file reader checks the size and passes the text to the
 * list reader, which splits a line into a name and commands, copies in an earlier entry's commands
 * where asked, and has a ScriptRunner load the joined script as a check. A command carries the
 * list line it came from, so that a failure counted in script lines can be told in lines of the
 * list.
 */
#include "game/play/GalleryList.h"

#include "game/play/ScriptRunner.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// In bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kLongestList = 1024 * 1024;

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool isName(const std::string& name) {
    if (name.empty())
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}

}  // namespace

std::string GalleryEntry::script() const {
    std::string text;
    for (const Command& command : commands)
        text += command.text + "\n";
    return text;
}

std::string GalleryEntry::explain(const std::string& runnerFailure) const {
    int line = this->line;
    std::string reason = runnerFailure;
    const std::string prefix = "line ";
    if (runnerFailure.rfind(prefix, 0) == 0) {
        const int index = std::atoi(runnerFailure.c_str() + prefix.size()) - 1;
        const auto colon = runnerFailure.find(": ");
        if (index >= 0 && index < static_cast<int>(commands.size()) && colon != std::string::npos) {
            line = commands[static_cast<std::size_t>(index)].line;
            reason = commands[static_cast<std::size_t>(index)].text + ": " + runnerFailure.substr(colon + 2);
        }
    }
    return "line " + std::to_string(line) + " (" + name + "): " + reason;
}

bool readGalleryList(const std::string& text, std::vector<GalleryEntry>& entries, std::string* error) {
    entries.clear();
    std::map<std::string, std::size_t> byName;
    // Clears the entries read so far, so a failed read never leaves half a list, and returns false
    // so that callers can return its result directly.
    const auto bad = [&](int line, const std::string& reason) {
        if (error)
            *error = "line " + std::to_string(line) + ": " + reason;
        entries.clear();
        return false;
    };
    std::istringstream stream(text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto blank = line.find_first_of(" \t");
        GalleryEntry entry;
        entry.name = line.substr(0, blank);
        entry.line = lineNumber;
        if (!isName(entry.name))
            return bad(lineNumber, "\"" + entry.name + "\" is not a name of letters, digits, - and _");
        if (byName.count(entry.name))
            return bad(lineNumber, entry.name + " is listed twice");
        std::string rest = blank == std::string::npos ? "" : line.substr(blank);
        std::istringstream commands(rest);
        for (std::string command; std::getline(commands, command, ';');) {
            command = trim(command);
            if (command.empty())
                continue;
            // The blank is part of the match. A bare "after" has lost its trailing blank to trim,
            // so it goes on to the runner as an ordinary command.
            if (command.rfind("after ", 0) == 0) {
                const std::string earlier = trim(command.substr(6));
                const auto found = byName.find(earlier);
                if (found == byName.end())
                    return bad(lineNumber, "after " + earlier + ": no such entry above");
                // The earlier entry is already expanded, so one copy brings its whole chain, with
                // the line numbers of the original commands. Only finished entries are in the map,
                // so an entry cannot follow itself or a later one.
                const std::vector<GalleryEntry::Command>& before = entries[found->second].commands;
                entry.commands.insert(entry.commands.end(), before.begin(), before.end());
                continue;
            }
            entry.commands.push_back({lineNumber, command});
        }
        std::string problem;
        ScriptRunner check;
        if (!check.load(entry.script(), &problem))
            return bad(lineNumber, entry.name + ": " + entry.explain(problem));
        // The size before the push is the new entry's index. An index stays right when the vector
        // grows and moves its elements, where a pointer would not. The name is read here, before
        // the move empties it.
        byName[entry.name] = entries.size();
        entries.push_back(std::move(entry));
    }
    return true;
}

bool readGalleryFile(const std::string& path, std::vector<GalleryEntry>& entries, std::string* error) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure || size > kLongestList) {
        if (error)
            *error = failure ? "cannot read it: " + failure.message() : "it is larger than 1 MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readGalleryList(text, entries, error);
}
