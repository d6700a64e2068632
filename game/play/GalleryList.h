#pragma once

#include <string>
#include <vector>

// The list of every screen, dialog and overlay the gallery pictures (scripts/gallery.txt), one
// entry a line:
//   NAME  COMMAND ; COMMAND ; ...
// The commands are those of a script (ScriptRunner), played on a fresh install; the picture
// is taken when the last one is done. "after NAME" plays an earlier entry's commands first.
// '#' starts a comment line.
struct GalleryEntry {
    struct Command {
        int line = 0;      // the list's line the command comes from
        std::string text;  // one script line
    };
    std::string name;
    int line = 0;
    std::vector<Command> commands;

    // The commands as a script, one a line, so that a runner's "line N" is commands[N - 1].
    std::string script() const;
    // "line L (NAME): reason" for a runner's failure "line N: reason".
    std::string explain(const std::string& runnerFailure) const;
};

// Reads the list; false with "line N: reason" for the first bad line (a name used twice or
// not of letters, digits, '-' and '_', an unknown "after", a command a script would reject).
bool readGalleryList(const std::string& text, std::vector<GalleryEntry>& entries, std::string* error);
// The same from a file.
bool readGalleryFile(const std::string& path, std::vector<GalleryEntry>& entries, std::string* error);
