// Every fault the monkey found, as the script that replays it: the game must now play each
// through to its end without an error line.
#include "game/play/Monkey.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The list feeds the instantiation below, so a new .txt file in the folder becomes a test without
// a code change. A missing folder gives an empty list.
std::vector<std::string> replayFiles() {
    std::vector<std::string> files;
    const std::filesystem::path dir = std::filesystem::path(DENTIST_TEST_DATA_DIR) / "replays";
    if (std::filesystem::is_directory(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".txt")
                files.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(files.begin(), files.end());
    return files;
}

class MonkeyReplays : public testing::TestWithParam<std::string> {};

TEST_P(MonkeyReplays, PlayToTheEndWithoutAnErrorLine) {
    std::ifstream in(GetParam());
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();

    gametest::GameOptions options;
    // A script without a seed line plays with seed 1.
    options.seed = ScriptRunner::readSeed(script).value_or(1);
    options.draw = false;
    gametest::HeadlessGame game(options);
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.load(script, &error)) << error;
    while (runner.advance())
        game.frames(1);
    game.step(2);  // what the fault needed to show itself after the last event
    EXPECT_FALSE(runner.failed()) << runner.failure();

    // Default options, made only for their fault words, so a replay is judged by the monkey's own
    // list.
    const Monkey::Options faults;
    for (const std::string& line : game.log().lines()) {
        std::string lowered = line;
        // The words are searched for in a lowered line, so they must be lower case themselves. The
        // unsigned char matters because tolower is undefined for negative values.
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const std::string& word : faults.faultWords)
            EXPECT_EQ(lowered.find(word), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, MonkeyReplays, testing::ValuesIn(replayFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in names:
                             // "door-2.txt" becomes "door_2". Names must stay unique, so "door-2"
                             // and "door 2" cannot both be there.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });
// With no replay files the suite has no parameters, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MonkeyReplays);

}  // namespace
