#pragma once

#include <string>
#include <vector>

namespace contentcheck {

// Compares a built Resources folder with the names list of one screen (content/names/
// <Screen>.txt) and returns one line per missing item ("frame role_0_1.png is in none of the
// screen's sheets"...). Lines of a names file:
//   layout <file.csb>        a layout the screen loads; the following "node" lines belong to it
//   node <name>              the first node (depth first) whose name begins with <name> is <name>
//   sheet <file.plist>       a sheet the screen loads itself (besides its layouts' "sheets")
//   frame <name>             in a sheet of the screen's layouts or "sheet" lines
//   file <path>              exists
//   text <table.json> <key>  the text table has the key
// Blank lines and lines starting with '#' are ignored.
std::vector<std::string> checkScreen(const std::string& namesFile, const std::string& resourcesDir);

// Every bitmap font (fonts/*.fnt) against every text of the text tables (Config/Text_*.json
// and Config/Language_*.json, both languages, since a layout names one font for both): one
// line per font and text that has characters the font lacks, naming them.
std::vector<std::string> checkFontCoverage(const std::string& resourcesDir);

// The screens with a names file in `namesDir`, sorted.
std::vector<std::string> listScreens(const std::string& namesDir);

}  // namespace contentcheck
