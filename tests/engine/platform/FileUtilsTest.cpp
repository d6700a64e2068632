/*
 * Runs the shared FileUtils instance against real files in a temporary resource root. The fixture
 * writes same.txt in three places with different contents, so the text that comes back tells which
 * folder won the lookup. The tests then cover search order, lookups after the root or the files
 * change, reads, writes, folder handling and the writable path. Root and search paths live in the
 * singleton, so the fixture sets them before each test and clears them afterwards.
 */
#include "engine/platform/FileUtils.h"

#include "tests/engine/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::FileUtils;
using platform_test::LogCapture;
using platform_test::readFile;
using platform_test::TempDir;
using platform_test::writeFile;

namespace {

// A resource root holding the same name in two search folders and at the root itself.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile(root / "ImgRes/same.txt", "from ImgRes");
        writeFile(root / "Extra/same.txt", "from Extra");
        writeFile(root / "Extra/onlyExtra.txt", "extra");
        writeFile(root / "same.txt", "from root");
        writeFile(root / "onlyRoot.txt", "root");
        files.setResourceRoot(root.path());
        files.setSearchPaths({});
    }
    // FileUtils outlives the fixture, so without this reset later tests in the process would still
    // search this test's folders.
    void TearDown() override {
        files.setSearchPaths({});
        files.setResourceRoot("");
    }

    TempDir root;
    FileUtils& files = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    // No search folders are set yet, which leaves only the root to look in.
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from root");

    files.setSearchPaths({"ImgRes", "Extra/"});
    // Relative entries come back joined to the root and with one trailing slash, whether they were
    // given as "ImgRes" or "Extra/".
    EXPECT_EQ(files.getSearchPaths(),
              (std::vector<std::string>{root / "ImgRes/", root / "Extra/"}));
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from ImgRes");
    EXPECT_EQ(files.fullPathForFilename("onlyExtra.txt"), root / "Extra/onlyExtra.txt");
    EXPECT_EQ(files.fullPathForFilename("onlyRoot.txt"), root / "onlyRoot.txt");

    // The earlier lookup must not be served from a stale cache once the order changes.
    files.addSearchPath("Extra", true);
    // Adding a known folder to the front moves it instead of listing it twice: ImgRes, Extra
    // becomes Extra, ImgRes.
    EXPECT_EQ(files.getSearchPaths(),
              (std::vector<std::string>{root / "Extra/", root / "ImgRes/"}));
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from Extra");

    files.addSearchPath("ImgRes");  // already there and not to the front: no change
    EXPECT_EQ(files.getSearchPaths().size(), 2u);
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAndNamesAreTakenAsTheyAre) {
    TempDir elsewhere;
    writeFile(elsewhere / "same.txt", "from elsewhere");
    files.setSearchPaths({elsewhere.path(), "ImgRes"});
    // An absolute folder gets its trailing slash but is not joined to the root.
    EXPECT_EQ(files.getSearchPaths().front(), elsewhere.path() + "/");
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from elsewhere");

    EXPECT_EQ(files.fullPathForFilename(root / "onlyRoot.txt"), root / "onlyRoot.txt");
    // An absolute name skips the search but must still exist, otherwise the result is empty.
    EXPECT_EQ(files.fullPathForFilename(root / "absent.txt"), "");
}

TEST_F(FileUtilsTest, RelativeSearchPathFollowsALaterRootChange) {
    files.setSearchPaths({"ImgRes"});
    TempDir otherRoot;
    writeFile(otherRoot / "ImgRes/same.txt", "other root");
    files.setResourceRoot(otherRoot.path());
    // The entry was given before the root changed, yet it must resolve under the new root without
    // another setSearchPaths call.
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{otherRoot / "ImgRes/"});
    EXPECT_EQ(files.getStringFromFile("same.txt"), "other root");
}

TEST_F(FileUtilsTest, MissingFileGivesEmptyResultsAndOneLogLinePerRead) {
    files.setSearchPaths({"ImgRes"});
    LogCapture log;

    EXPECT_EQ(files.fullPathForFilename("nowhere.png"), "");
    EXPECT_FALSE(files.isFileExist("nowhere.png"));
    EXPECT_TRUE(log.lines().empty()) << "a plain lookup must stay silent";

    EXPECT_EQ(files.getStringFromFile("nowhere.png"), "");
    EXPECT_TRUE(files.getDataFromFile("nowhere.png").empty());
    // One line from the string read and one from the data read; the two lookups before them added
    // none.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("nowhere.png"), std::string::npos);

    // A folder is not a file, and an empty file is not a missing one.
    EXPECT_FALSE(files.isFileExist("ImgRes"));
    writeFile(root / "empty.txt", "");
    EXPECT_TRUE(files.isFileExist("empty.txt"));
    EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
    // Both an empty and an absent file read as "", so the unchanged count of two is what shows
    // that this read did not fail.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(FileUtilsTest, WrittenFilesReadBackExactlyAndMissesAreNotCached) {
    // Asking before the file exists matters: a remembered miss would make the same question fail
    // after the write.
    EXPECT_FALSE(files.isFileExist("saved.bin"));

    // Zero bytes, 0xff and both line-end characters reveal a write or read that stops at a nul or
    // translates text.
    const std::vector<unsigned char> bytes = {0, 1, 2, 0xff, 0, '\n', '\r', 0x7f};
    ASSERT_TRUE(files.writeDataToFile(bytes, root / "saved.bin"));
    EXPECT_TRUE(files.isFileExist("saved.bin"));
    EXPECT_EQ(files.getDataFromFile("saved.bin"), bytes);

    // "second" has six bytes and the old content eight, so a write that did not replace the whole
    // file would leave a tail.
    ASSERT_TRUE(files.writeStringToFile("second", root / "saved.bin"));
    EXPECT_EQ(files.getStringFromFile("saved.bin"), "second");

    // Only the target is left behind: the temporary was renamed over it.
    size_t entries = 0;
    // rfind with position 0 is a prefix test, so a leftover whose name merely begins with
    // saved.bin is counted too.
    for (const auto& entry : std::filesystem::directory_iterator(root.path()))
        entries += entry.path().filename().string().rfind("saved.bin", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileUtilsTest, WriteIntoAMissingFolderFailsWithALogLine) {
    LogCapture log;
    EXPECT_FALSE(files.writeStringToFile("x", root / "no/such/folder/file.txt"));
    EXPECT_TRUE(log.contains("no/such/folder/file.txt"));
    // Writing must not create parent folders as a side effect; createDirectory is the call for
    // that.
    EXPECT_FALSE(std::filesystem::exists(root / "no"));
}

TEST_F(FileUtilsTest, DirectoryTreesAreCreatedAndRemovedWhole) {
    const std::string top = root / "saves";
    ASSERT_TRUE(files.createDirectory(top + "/a/b/c"));
    EXPECT_TRUE(files.createDirectory(top + "/a/b/c")) << "an existing folder is success";
    EXPECT_TRUE(files.isDirectoryExist(top + "/a/b/c"));
    EXPECT_TRUE(files.isDirectoryExist("saves/a")) << "relative folders are looked up like files";
    ASSERT_TRUE(files.writeStringToFile("deep", top + "/a/b/c/file.txt"));
    // This successful lookup comes before the removal on purpose: it gives the cache an entry that
    // removeDirectory has to drop.
    EXPECT_EQ(files.getStringFromFile("saves/a/b/c/file.txt"), "deep");

    ASSERT_TRUE(files.removeDirectory(top));
    EXPECT_FALSE(std::filesystem::exists(top));
    EXPECT_FALSE(files.isFileExist("saves/a/b/c/file.txt")) << "the cache must forget removed files";
    EXPECT_TRUE(files.removeDirectory(top)) << "already gone is success";
}

TEST_F(FileUtilsTest, RemovingTheWrongKindFailsAndKeepsIt) {
    LogCapture log;
    EXPECT_FALSE(files.removeDirectory(root / "onlyRoot.txt"));
    EXPECT_FALSE(files.removeFile(root / "ImgRes"));
    // The parent here is a regular file, so no folder can be made below it.
    EXPECT_FALSE(files.createDirectory(root / "onlyRoot.txt/sub"));
    // One line for each of the three refused calls.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(root / "onlyRoot.txt"));
    EXPECT_TRUE(std::filesystem::exists(root / "ImgRes/same.txt"));

    EXPECT_TRUE(files.removeFile(root / "onlyRoot.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "onlyRoot.txt"));
}

TEST_F(FileUtilsTest, WritablePathIsMadeAndEndsWithSlash) {
    // TearDown does not reset the writable path, so the test keeps the old one and puts it back at
    // the end.
    const std::string saved = files.getWritablePath();
    files.setWritablePath(root / "data/player");
    EXPECT_EQ(files.getWritablePath(), root / "data/player/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "data/player"));
    // Callers append a file name directly, which works only because the path ends with a slash.
    ASSERT_TRUE(files.writeStringToFile("ok", files.getWritablePath() + "probe.txt"));
    EXPECT_EQ(readFile(root / "data/player/probe.txt"), "ok");
    files.setWritablePath(saved);
}

}  // namespace
