/*
 * Exercises the text helpers directly: bounded random numbers, reading a JSON file into a
 * document, turning values into strings and lowering case. The random tests seed the generator
 * before drawing, so a run can be repeated. The JSON test works on files it writes into an
 * isolated area.
 */
#include "game/text/StringFormat.h"
#include "game/text/ToolHelper.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(ToolHelperRandom, StaysInsideRangeAndReachesBothEnds) {
    ToolHelper::initSrand(7);
    struct Range { unsigned min, max; };
    // The ranges include single values, where both ends are the same number. The widest has 10001
    // values, so 300000 draws give about 30 hits per value and a missed end is very unlikely.
    for (const Range range : {Range{0, 0}, Range{3, 3}, Range{0, 1}, Range{5, 9}, Range{0, 10000}}) {
        SCOPED_TRACE(testing::Message() << range.min << ".." << range.max);
        std::set<unsigned> seen;
        for (int i = 0; i < 300000; ++i) {
            const unsigned value = ToolHelper::getRandom_int(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            seen.insert(value);
        }
        EXPECT_TRUE(seen.count(range.min));
        EXPECT_TRUE(seen.count(range.max));
    }
}

TEST(ToolHelperRandom, ReversedAndFullRangesAreSafe) {
    // With the ends reversed the first argument comes back, and no range is computed.
    EXPECT_EQ(ToolHelper::getRandom_int(9, 2), 9u);
    ToolHelper::initSrand(1);
    // The upper end is the largest unsigned value, so a bound computed as max + 1 would wrap to 0.
    for (int i = 0; i < 1000; ++i)
        ASSERT_GE(ToolHelper::getRandom_int(UINT_MAX - 1, UINT_MAX), UINT_MAX - 1);
}

TEST(ToolHelperRandom, SameSeedSameSequence) {
    std::vector<unsigned> first, second;
    ToolHelper::initSrand(42);
    for (int i = 0; i < 20; ++i)
        first.push_back(ToolHelper::getRandom_int(0, 1000));
    ToolHelper::initSrand(42);
    for (int i = 0; i < 20; ++i)
        second.push_back(ToolHelper::getRandom_int(0, 1000));
    EXPECT_EQ(first, second);
}

// The return value tells only whether the file was found. A caller must also ask HasParseError
// before it reads members.
TEST(ToolHelperJson, MissingIsLoggedMalformedIsFoundButUnparsed) {
    gametest::IsolatedFiles files;
    files.resources.write("bad.json", "[1, 2");
    files.resources.write("good.json", R"({"a": 3})");
    gametest::LogCapture log;
    rapidjson::Document document;

    EXPECT_FALSE(ToolHelper::readJsonFile("none.json", document));
    EXPECT_TRUE(log.contains("Json file is not find [none.json]"));

    EXPECT_TRUE(ToolHelper::readJsonFile("bad.json", document));
    EXPECT_TRUE(document.HasParseError());

    // The same document is used again after the failed parse, so a good file has to clear the
    // earlier error.
    ASSERT_TRUE(ToolHelper::readJsonFile("good.json", document));
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(document["a"].GetInt(), 3);
}

TEST(StringFormatTest, FormatsEachKindAndLowersAsciiOnly) {
    EXPECT_EQ(*StringFormat::getValueFormatToString(-42), "-42");
    EXPECT_EQ(*StringFormat::getValueFormatToString(1.5f), "1.500000");
    EXPECT_EQ(*StringFormat::getValueFormatToString(true), "1");
    EXPECT_EQ(*StringFormat::getValueFormatToString(false), "0");
    EXPECT_EQ(*StringFormat::getValueFormatToString("Gold"), "Gold");
    EXPECT_EQ(*StringFormat::getValueFormatToString(static_cast<const char*>(nullptr)), "");

    // '@' (0x40) and '[' (0x5B) sit just outside A to Z and check the bounds of the range. The
    // bytes above 0x7F belong to UTF-8 letters and must come through unchanged.
    std::string text = "Button_OK \xC3\x89t\xC3\xA9 Z@[";
    StringFormat::string_ToLower(text);
    EXPECT_EQ(text, "button_ok \xC3\x89t\xC3\xA9 z@[");
}

}  // namespace
