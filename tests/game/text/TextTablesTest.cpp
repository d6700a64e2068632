/*
 * Loads small hand-written JSON tables into the LocaLanguage singleton and reads single keys back,
 * then lets initLanguage pick the tables and font for an overridden device language. The cases
 * write their files into an IsolatedFiles area first, because the loaders find them by name. The
 * table cases load a known seed before the table under test, so a refused load can be told from
 * one that emptied the table. The two table kinds have separate load and lookup calls but are held
 * to the same rules.
 */
#include "engine/platform/Device.h"
#include "game/text/LocaLanguage.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

namespace {

struct TableCase {
    const char* name;
    const char* json;      // nullptr: no file at all
    bool loaded;
    const char* key;       // looked up after loading
    const char* expected;  // its text; the key itself when absent
};

// Element 0 of the outer array is skipped whatever it holds, so several cases put a bare 0 there.
// A later entry counts when it is a pair of strings or an object with a single string member. In
// MalformedEntriesAreSkipped the one-item array, the number pair and the two-member object are
// passed over, yet the load succeeds and "Girl" still reads "g".
const TableCase kTableCases[] = {
    {"ArrayPairs", R"([["header"], ["@Text_Word", "Leave?"]])", true, "@Text_Word", "Leave?"},
    {"SingleMemberObjects", R"([{"h": 1}, {"@Text_Word": "Leave?"}])", true, "@Text_Word", "Leave?"},
    {"FirstOccurrenceWins", R"([0, ["Boy", "first"], {"Boy": "second"}])", true, "Boy", "first"},
    {"HeaderIsSkipped", R"([["Boy", "from the header"], ["Girl", "g"]])", true, "Boy", "Boy"},
    {"HeaderOnlyGivesEmptyTable", R"([["Boy", "x"]])", true, "Boy", "Boy"},
    {"MalformedEntriesAreSkipped", R"([0, ["Boy"], [1, 2], {"a": "1", "b": "2"}, ["Girl", "g"]])", true, "Girl", "g"},
    // A failed load keeps what the table held before (here: "kept" from the seed file).
    {"NotAnArrayKeepsTable", R"({"Boy": "x"})", false, "Seed", "kept"},
    {"BrokenJsonKeepsTable", R"([0, ["Boy", )", false, "Seed", "kept"},
    {"MissingFileKeepsTable", nullptr, false, "Seed", "kept"},
};

class TextTableLoading : public testing::TestWithParam<TableCase> {};

TEST_P(TextTableLoading, LoadsBothTablesAlike) {
    const TableCase& c = GetParam();
    gametest::IsolatedFiles files;
    files.resources.write("seed.json", R"([0, ["Seed", "kept"]])");
    // Without this write the load below meets a missing file, which must be refused in the same
    // way as broken JSON.
    if (c.json)
        files.resources.write("table.json", c.json);

    LocaLanguage* language = LocaLanguage::getInstance();
    // Both seeds must load, or the "kept" expectations of the failing cases would prove nothing.
    ASSERT_TRUE(language->LoadLocaText("seed.json"));
    ASSERT_TRUE(language->LoadLocalanguage("seed.json"));

    EXPECT_EQ(language->LoadLocaText("table.json"), c.loaded);
    EXPECT_EQ(language->LoadLocalanguage("table.json"), c.loaded);
    EXPECT_EQ(language->getLocaText(c.key), c.expected);
    EXPECT_EQ(language->getLocaLanguage(c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Text, TextTableLoading, testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextTables, BrokenTextTableIsLoggedAndAbsentKeyReadsAsItself) {
    gametest::IsolatedFiles files;
    // An empty object parses without error but is not an array, so it is refused for its shape and
    // not for its syntax.
    files.resources.write("broken.json", "{}");
    gametest::LogCapture log;
    EXPECT_FALSE(LocaLanguage::getInstance()->LoadLocaText("broken.json"));
    EXPECT_TRUE(log.contains("get json data err!"));
    EXPECT_EQ(LocaLanguage::getInstance()->getLocaText("@Nowhere"), "@Nowhere");
}

struct LanguageCase {
    const char* device;
    const char* type;
    const char* font;
    const char* text;
};

class DeviceLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(DeviceLanguage, PicksTablesAndFont) {
    const LanguageCase& c = GetParam();
    gametest::IsolatedFiles files;
    files.resources.write("Config/Text_English.json", R"([0, ["@Text_Word", "Exit?"]])");
    files.resources.write("Config/Text_Chinese.json", R"([0, ["@Text_Word", "退出?"]])");
    files.resources.write("Config/Language_English.json", R"([0, ["Boy", "en boy"]])");
    files.resources.write("Config/Language_Chinese.json", R"([0, ["Boy", "zh boy"]])");
    // The override has to be in place before initLanguage, which chooses the file names from it.
    engine::Device::setLanguageOverride(c.device);

    LocaLanguage* language = LocaLanguage::getInstance();
    language->initLanguage();
    engine::Device::setLanguageOverride("");

    EXPECT_EQ(language->getLanguageType(), c.type);
    EXPECT_EQ(language->getBMFontName(), c.font);
    EXPECT_EQ(language->getLocaText("@Text_Word"), c.text);
    EXPECT_EQ(language->getLocaLanguage("Boy"), std::string(c.type) == "Chinese" ? "zh boy" : "en boy");
}

// English is the fallback: "fr" and "ja" have no tables here and get the English texts and font,
// just as "en" does.
INSTANTIATE_TEST_SUITE_P(Text, DeviceLanguage,
                         testing::Values(LanguageCase{"zh", "Chinese", "fonts/fontBlack28_1_cn", "退出?"},
                                         LanguageCase{"en", "English", "fonts/fontBlack28_1_en", "Exit?"},
                                         LanguageCase{"fr", "English", "fonts/fontBlack28_1_en", "Exit?"},
                                         LanguageCase{"ja", "English", "fonts/fontBlack28_1_en", "Exit?"}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
