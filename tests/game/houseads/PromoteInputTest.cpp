/*
 * Checks how promotion icons are decoded and how the menu's promotion panel copes with odd lists
 * and badly timed input. The first tests call the decoding helpers directly, with data packed by
 * OpenSSL and zlib here. The fixture tests run a headless game instead: useList writes a list and
 * makes PublicData load it, openPanel then taps through the menu, and rows reads back what the
 * panel shows. The list has to be in place before the panel opens, and time passes only when a
 * test steps the game.
 */
#include "engine/platform/FileUtils.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/data/PublicData.h"
#include "game/services/PromoteIcon.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;
namespace fs = std::filesystem;

// 7.25 seconds of game time, stepped from the start before the menu's button is tapped.
constexpr double kToMenu = 5.05 + 2.2;

// EVP_EncodeBlock writes four characters for each started group of three bytes, then a terminating
// NUL that its return value leaves out. Five bytes need 4 * 2 + 1 = 9 characters of room and are
// cut back to 8; no bytes give an empty string.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// zlib (windowBits 15) or gzip (31) of the bytes.
std::string deflated(const std::string& bytes, int windowBits = 15) {
    // Zeroed because deflateInit2 reads the allocator fields; null there selects zlib's own
    // allocator.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the settings made by deflateInit2, so it comes after it. With room
    // for the worst case, the single Z_FINISH call can write the whole stream, and total_out is
    // then its length.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PromoteIcon, Base64PaddingIsNotDataAndBadTextIsRefused) {
    std::vector<std::uint8_t> bytes;
    struct Case {
        std::string text;
        bool ok;
        std::string bytes;
    };
    // One "=" leaves two bytes of the last group and "==" leaves one. The refused texts are one of
    // three characters, one with a character outside the alphabet, and the empty one.
    for (const Case& c : {Case{"aGk=", true, "hi"}, Case{"aGV5", true, "hey"}, Case{"aA==", true, "h"},
                          Case{"aGk", false, ""}, Case{"a!k=", false, ""}, Case{"", false, ""}}) {
        EXPECT_EQ(promoteicon::decodeBase64(c.text, bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
        }
    }
}

TEST(PromoteIcon, InflatesZlibAndGzipWithinTheLimitOnly) {
    const std::string text(5000, 'x');
    std::vector<std::uint8_t> out;
    for (int windowBits : {15, 31}) {
        const std::string packed = deflated(text, windowBits);
        const std::vector<std::uint8_t> in(packed.begin(), packed.end());
        ASSERT_TRUE(promoteicon::inflateBounded(in, 10000, out)) << windowBits;
        EXPECT_EQ(out.size(), text.size());
        // One byte below the 5000 that come out: the limit applies to the unpacked size, not to
        // the packed input.
        EXPECT_FALSE(promoteicon::inflateBounded(in, 4999, out)) << windowBits;
        // Half a stream stops before its end mark, so it has to fail although the limit would be
        // ample.
        const std::vector<std::uint8_t> cut(in.begin(), in.begin() + static_cast<long>(in.size() / 2));
        EXPECT_FALSE(promoteicon::inflateBounded(cut, 10000, out)) << windowBits;
    }
}

// The menu with a promoted-app list of the test's own.
class PromoteList : public testing::Test {
protected:
    PromoteList() : game_(options()) {}
    // Static because the constructor calls it to build game_, before that member exists.
    static GameOptions options() {
        GameOptions o;
        o.online = {{"OnLine_FreeGems", "true"}};
        return o;
    }
    // Call before openPanel. The temporary stream closes at the end of its statement, so the text
    // is on disk before initData reads it; the purge comes first so that a file found earlier
    // under this name is not used again.
    void useList(const std::string& json) {
        const fs::path folder = fs::path(game_.dataDir()) / "list";
        fs::create_directories(folder);
        std::ofstream(folder / "Promote_Data.json") << json;
        engine::FileUtils::getInstance().addSearchPath(folder.string(), true);
        engine::FileUtils::getInstance().purgeCachedEntries();
        PublicData::getInstance()->initData();
    }
    void openPanel() {
        game_.step(kToMenu);
        ASSERT_TRUE(game_.tap("Button_Free"));
        game_.step(0.65);  // the button's squash, then the panel
    }
    // A missing list and a list without rows both give an empty result, so a test that cares must
    // check for the dialog itself.
    std::vector<std::string> rows() {
        std::vector<std::string> names;
        if (auto* list = dynamic_cast<engine::ListView*>(game_.find("List_View")))
            for (engine::Node* row : list->getChildren())
                names.push_back(row->getName());
        return names;
    }
    // Name and icon go into the JSON unescaped, so they must hold no quotes or backslashes.
    // Without an id, one is made from the name's hash: equal names then share an id within a run.
    static std::string app(const std::string& name, const std::string& icon, const std::string& id = "") {
        return "{\"Name_EN\": \"" + name + "\", \"Name_CN\": \"x\", \"Icon\": \"" + icon + "\", \"Android\": \"" +
               (id.empty() ? "com.test." + std::to_string(std::hash<std::string>{}(name) % 100000) : id) +
               "\", \"New_GemNumber\": 5}";
    }
    HeadlessGame game_;
};

TEST_F(PromoteList, BadIconsGiveRowsWithoutIconsAndBadNamesNoRows) {
    const std::string picture = fileBytes(fs::path(DENTIST_RESOURCES_DIR) / "zs.png");
    // Nine records for six rows. The first two icons are valid; the next four fail at base64, at
    // inflating, as a picture and by size, since 8 MiB of zeros pack very small. The last three
    // get no row: an empty name, a repeated name under another id, and the id "null".
    useList("[" + app("Good", base64(deflated(picture))) + "," + app("GzipGood", base64(deflated(picture, 31))) + "," +
            app("NotBase64", "@@@@") + "," + app("NotZlib", base64("plain bytes")) + "," +
            app("NotPicture", base64(deflated("just text"))) + "," +
            app("Bomb", base64(deflated(std::string(8 * 1024 * 1024, '\0')))) + "," + app("", "") + "," +
            app("Good", "", "com.test.other") + "," + app("NullId", "", "null") + "]");
    openPanel();
    game_.step(4);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Good", "GzipGood", "NotBase64", "NotZlib", "NotPicture", "Bomb"}));
    for (const char* name : {"NotBase64", "NotZlib", "NotPicture", "Bomb"})
        EXPECT_TRUE(game_.log().contains(std::string("UIPromote: ") + name + ":")) << name;
    EXPECT_FALSE(game_.log().contains("UIPromote: Good:"));
    EXPECT_TRUE(game_.log().contains("Good is listed twice"));
    EXPECT_TRUE(game_.log().contains("without an English name"));

    // Reopened: the icon comes from the texture cache under the English name.
    ASSERT_TRUE(game_.tap("Button_Close"));
    game_.step(1);
    ASSERT_TRUE(game_.tap("Button_Free"));
    game_.step(4);
    EXPECT_EQ(rows().size(), 6u);
}

TEST_F(PromoteList, AnEmptyListRemovesTheTemplateAtOnce) {
    useList("[]");
    openPanel();
    game_.step(0.1);
    // Without this, a panel that failed to open would also pass the two checks below.
    ASSERT_TRUE(game_.dialogUp("UIPromote"));
    EXPECT_EQ(game_.find("Panel_Item"), nullptr);
    EXPECT_TRUE(rows().empty());
}

TEST_F(PromoteList, BackDuringTheFlyInAndTapsDuringTheFlyOutPayNothingTwice) {
    useList("[" + app("Installed", "", "com.test.installed") + "]");
    game_.host().installedApps.insert("com.test.installed");
    openPanel();
    game_.step(0.3);
    game_.back();  // during the fly-in
    game_.back();
    game_.step(0.2);
    // The panel may already have taken the button away, in which case there is nothing to tap.
    if (engine::Node* get = game_.find("Button_Get"))
        game_.tapAt(get->getParent()->convertToWorldSpace(get->getPosition()));  // during the fly-out
    game_.step(2);
    EXPECT_FALSE(game_.dialogUp("UIPromote"));
    EXPECT_EQ(game_.key("Gold"), "0");
    // The reward is recorded under the English name; "absent" shows that the tap left no such
    // record, so the app can still pay below.
    EXPECT_EQ(game_.key("Installed"), "absent");

    ASSERT_TRUE(game_.tap("Button_Free"));
    game_.step(3.5);
    ASSERT_TRUE(game_.tap("Button_Get"));
    ASSERT_FALSE(game_.tap("Button_Get"));  // greyed and off: a second tap finds nothing to press
    game_.step(4);
    // New_GemNumber is 5 in the records made by app, so one payment gives exactly this.
    EXPECT_EQ(game_.key("Gold"), "5");
}

}  // namespace
