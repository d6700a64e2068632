// contentgen <content source dir> <output Resources dir>
// Draws every picture, sheet, font, sound and data file of the game into a staging folder
// next to the output and swaps it into place only when everything succeeded.
#include "content/generator/Data.h"
#include "content/generator/Fonts.h"
#include "content/generator/Images.h"
#include "content/generator/Layouts.h"
#include "content/generator/Particles.h"
#include "content/generator/Preview.h"
#include "content/generator/Runner.h"
#include "content/generator/Sheets.h"
#include "content/generator/Sounds.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Bumped when the stamp format or the meaning of a source changes.
constexpr const char* kGeneratorVersion = "contentgen 1";

// On a maker's error the result is an empty list and the message is in the error string, so the
// caller has to test the string and not the list.
std::vector<Group> collectGroups(const std::string& sourceDir, std::string& error) {
    std::vector<Group> groups;
    std::vector<fs::path> sheets;
    std::error_code listError;
    for (auto it = fs::recursive_directory_iterator(fs::path(sourceDir) / "sheets", listError);
         !listError && it != fs::recursive_directory_iterator(); it.increment(listError))
        if (it->path().extension() == ".json")
            sheets.push_back(it->path());
    // Directory iteration has no fixed order; sorting the paths gives the sheet groups the same
    // order on each run.
    std::sort(sheets.begin(), sheets.end());
    for (const fs::path& sheet : sheets)
        groups.push_back(makeSheetGroup(sourceDir, sheet.string()));

    using Maker = std::vector<Group> (*)(const std::string&, std::string&);
    // The makers share one signature, so a new kind of content only needs an entry here. The first
    // one to report an error ends the collection.
    for (Maker make : {&makeImageGroups, &makeSoundGroups, &makeParticleGroups, &makeFontGroups,
                       &makeCharmapGroups, &makeDataGroups}) {
        std::vector<Group> made = make(sourceDir, error);
        if (!error.empty())
            return {};
        for (Group& group : made)
            groups.push_back(std::move(group));
    }
    // Slow groups first so the workers finish together.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        // rfind with position 0 is a prefix test. A name starting with "font" weighs 0, one
        // starting with "sound Sound/bgm" weighs 1 and the rest 2; the lower weight runs first,
        // and the stable sort keeps the collected order within a weight.
        auto weight = [](const Group& g) { return g.name.rfind("font", 0) == 0 ? 0 : g.name.rfind("sound Sound/bgm", 0) == 0 ? 1 : 2; };
        return weight(a) < weight(b);
    });
    return groups;
}

// Puts the finished staging folder in place of the output in one step where the kernel can
// (renameat2 exchange), otherwise with two renames.
bool swapIntoPlace(const fs::path& staging, const fs::path& output) {
    std::error_code error;
    // On a first run there is nothing to exchange with, so a plain rename is enough.
    if (!fs::exists(output)) {
        fs::rename(staging, output, error);
        return !error;
    }
    // After the exchange the staging path holds the previous content, which is why that path is
    // then deleted. A failed delete does not matter to the result, since the new content is
    // already in place.
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, output.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging, error);
        return true;
    }
    const fs::path old = output.string() + ".old";
    // A leftover from an earlier run has to go first, because a folder cannot be renamed onto one
    // that is not empty.
    fs::remove_all(old, error);
    fs::rename(output, old, error);
    if (error)
        return false;
    fs::rename(staging, output, error);
    if (error)
        return false;
    fs::remove_all(old, error);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: contentgen <content source dir> <output Resources dir>\n"
                 "       contentgen --preview <Resources dir> <layout.csb> <out.png> [en|zh] [visible height]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The preview needs three paths; language and visible height fall back to "en" and 960 when
    // left out.
    if (argc >= 5 && std::strcmp(argv[1], "--preview") == 0)
        return renderPreview(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "en", argc > 6 ? std::atof(argv[6]) : 960)
                   ? 0 : 1;
    if (argc != 3)
        return usage();
    const auto started = std::chrono::steady_clock::now();
    const std::string sourceDir = fs::absolute(argv[1]).lexically_normal().string();
    const fs::path output = fs::absolute(argv[2]).lexically_normal();
    const fs::path staging = output.string() + ".tmp";

    std::string error;
    std::vector<Group> groups = collectGroups(sourceDir, error);
    if (!error.empty()) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    std::error_code ignored;
    // Whatever an interrupted run left in staging is cleared, so old files cannot slip into the
    // new output.
    fs::remove_all(staging, ignored);
    fs::create_directories(staging, ignored);

    const std::string generatorHash = std::string(kGeneratorVersion) + " " + hashTree(sourceDir + "/generator");
    // hardware_concurrency() may answer 0 when the count is unknown, which becomes 1 thread; 32
    // cores give 8.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // An empty previous path stands for a first run with no earlier output.
    RunReport report = runGroups(groups, sourceDir, fs::exists(output) ? output.string() : "", staging.string(),
                                 generatorHash, threads);
    // Layouts are written only after the groups succeeded, and they report through the same error
    // field, so one check below covers both steps.
    if (report.error.empty())
        writeLayouts(sourceDir, staging.string(), report.error);
    if (!report.error.empty()) {
        std::fprintf(stderr, "contentgen: %s\n", report.error.c_str());
        fs::remove_all(staging, ignored);  // the previous Resources stay as they were
        return 1;
    }
    // Written into staging before the swap, so this stamp reaches the output together with the
    // content it belongs to.
    std::ofstream(staging / ".stamps" / "ALL", std::ios::trunc) << generatorHash << "\n";
    if (!swapIntoPlace(staging, output)) {
        std::fprintf(stderr, "contentgen: cannot move %s into place\n", staging.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("contentgen: %d groups drawn, %d unchanged, %.2f s\n", report.redrawn, report.reused, seconds);
    return 0;
}
