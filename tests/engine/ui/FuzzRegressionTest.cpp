/*
 * Replays stored inputs through the layout, plist and font readers to show that they survive them.
 * The parameterised test runs once per entry of kTargets and feeds it the inputs kept under that
 * entry's name; a separate test loads two deeply nested layouts and expects a refusal with a log
 * line for each.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "engine/director/Director.h"

#include "tests/fuzz/KeptInputs.h"

#include <gtest/gtest.h>


namespace {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};

// Each name both selects the kept inputs and becomes the test's suffix, so it must be unique and
// use only letters, digits and underscores.
const Target kTargets[] = {
    {"layout", fuzz::layout},
    {"sheet_plist", fuzz::sheetPlist},
    {"particle_plist", fuzz::particlePlist},
    {"fnt", fuzz::fnt},
};

class FuzzInputs : public testing::TestWithParam<Target> {};

// Every kept crash input and every seed goes through the code the fuzzer drove; under the
// sanitizer build a fault in any of them fails the suite.
TEST_P(FuzzInputs, ReadWithoutFault) {
    // The count guards against passing without having read anything.
    const int fed = fuzz::feedKeptInputs(GetParam().name, GetParam().run);
    EXPECT_GT(fed, 0) << "no inputs kept for " << GetParam().name;
    engine::setLogToStderr(true);
    engine::Director::getInstance()->reset();
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FuzzInputs, HostileLayoutsAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](const std::string& line) { lines.push_back(line); });
    const std::filesystem::path dir = std::filesystem::path(DENTIST_TEST_DATA_DIR) / "../../fuzz/regressions/layout";
    for (const char* name : {"deep_arrays.csb", "deep_nodes.csb"}) {
        std::ifstream in(dir / name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(engine::LayoutLoader::loadFromString(text, name), nullptr) << name;
    }
    // The sink writes into the local lines, so it is removed before the first ASSERT that could
    // leave the function.
    engine::removeLogSink(sink);
    engine::AutoreleasePool::current().drain();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("nested deeper than"), std::string::npos) << lines[1];
}

}  // namespace
