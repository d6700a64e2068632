#include "engine/platform/KeyValueStore.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The program run as a subprocess in a fresh folder, which also serves as its data folder.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dentist-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The program's exit code; its output goes to files so the test log stays readable.
    int run(const std::string& arguments) {
        const std::string command = "cd " + dir_ + " && " + std::string(DENTIST_PROGRAM) + " " + arguments + " >" +
                                    dir_ + "/out.txt 2>" + dir_ + "/err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The game with its own data folder `data` under the test's folder.
    int play(const std::string& data, const std::string& arguments) {
        return run("--headless --data-dir " + dir_ + "/" + data + " " + arguments);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // A value of the progress store the program left in `data`.
    std::string stored(const std::string& data, const std::string& key) const {
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        if (!store.open(dir_ + "/" + data + "/progress.sqlite"))
            return "no store";
        const std::string value = store.describeValue(key);
        store.close();
        return value;
    }

    std::string dir_;
};

TEST_F(ProgramTest, DemoRunWritesTheScreenshotAndExitsZero) {
    const std::string shot = dir_ + "/shot.png";
    ASSERT_EQ(run("--demo --headless --frames 60 --screenshot " + shot), 0) << read("err.txt");

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 960);
    // A drawn scene, not a cleared frame: many colours.
    std::set<Uint32> colours;
    for (int y = 0; y < picture->h; y += 7)
        for (int x = 0; x < picture->w; x += 7)
            colours.insert(static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x]);
    EXPECT_GT(colours.size(), 50u);
    SDL_FreeSurface(picture);
}

TEST_F(ProgramTest, ExitCodesReportFailures) {
    EXPECT_NE(run("--demo --headless --frames 2 --screenshot " + dir_ + "/missing/dir/shot.png"), 0);
    EXPECT_EQ(run("--no-such-option"), 2);
    EXPECT_EQ(run("--lang fr"), 2);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(play("data", "--script " + dir_ + "/no-such-script.txt"), 0);
}

// Logo, menu, the activity gift, music off, the exit dialog and OK: the program ends by
// itself with everything the player changed on disk.
TEST_F(ProgramTest, ScriptedWalkLeavesThroughTheExitDialogWithTheStoreSaved) {
    write("walk.txt",
          "seed 3\n"
          "# the logo\nwait 5.5\n"
          "expect-screen UIHead\n"
          "wait 3\n"
          "expect-dialog UIActivity\n"
          "tap Button_Get\n"
          "wait 3\n"
          "tap Button_Music\n"
          "expect-key MusicOption 0\n"
          "# the gold reward takes the back key while it flies\n"
          "wait 1\n"
          "back\n"
          "expect-dialog UIExit\n"
          "shot exit.png\n"
          "tap Button_OK\n");
    ASSERT_EQ(play("data", "--script walk.txt"), 0) << read("err.txt");
    EXPECT_NE(read("out.txt").find("script: tap Button_OK"), std::string::npos);
    EXPECT_GT(fs::file_size(dir_ + "/exit.png"), 0u);
    EXPECT_EQ(stored("data", "Gold"), "200");
    EXPECT_EQ(stored("data", "MusicOption"), "0");
    EXPECT_EQ(stored("data", "SpringSmile"), "true");  // the gift of the desktop host's activity
}

TEST_F(ProgramTest, TheFirstFailingLineEndsTheRunWithItsNumber) {
    write("fail.txt", "wait 1\n# still the logo\nexpect-screen UIHead\ntap Button_Start\n");
    EXPECT_EQ(play("data", "--script fail.txt"), 1);
    EXPECT_NE(read("err.txt").find("fail.txt:3: the screen is UILogo, not UIHead"), std::string::npos)
        << read("err.txt");

    write("bad.txt", "wait 1\nfly away\n");  // refused before anything is played
    EXPECT_EQ(play("data", "--script bad.txt"), 1);
    EXPECT_NE(read("err.txt").find("bad.txt:2: unknown command fly"), std::string::npos) << read("err.txt");

    write("short.txt", "wait 7\nback\nwait 0.5\ntap Button_OK\nwait 1\nexpect-screen UIHead\n");
    EXPECT_EQ(play("data2", "--script short.txt --online OnLine_Activity="), 1);  // the game ended first
    EXPECT_NE(read("err.txt").find("short.txt"), std::string::npos) << read("err.txt");
}

// After a patient is chosen the interstitial takes the next touch: a tap by name is refused
// with that reason, tap? skips it, and a tap on the card closes it as a child's would.
TEST_F(ProgramTest, ATapUnderTheHostsInterstitialFailsWithThatReason) {
    const std::string road = "seed 7\nwait 5.5\nwait 3\ntap Button_Get\nwait 4\ntap Button_Start\nwait 1.5\n"
                             "tap Img_Stage_1\nwait 1\n";
    write("under.txt", road + "tap Button_Home\n");
    EXPECT_EQ(play("data", "--script under.txt"), 1);
    EXPECT_NE(read("err.txt").find("under.txt:10: Button_Home is under the interstitial advertisement"), std::string::npos)
        << read("err.txt");

    write("skip.txt", road + "tap? Button_Home\nexpect-log skipped tap? Button_Home\ntap 320 480\nwait 0.2\n"
                             "expect-screen UISelRole\n");
    EXPECT_EQ(play("data2", "--script skip.txt"), 0) << read("err.txt");
}

// The gallery pictures each entry on its own fresh install and names a broken one by its line.
TEST_F(ProgramTest, GalleryPicturesEveryEntryAndNamesABrokenOne) {
    write("list.txt", "# two screens and a broken road\nlogo   wait 1 ; expect-screen UILogo\n"
                      "menu   wait 5.5 ; expect-screen UIHead\nbroken after logo ; tap Button_Nowhere\n");
    EXPECT_EQ(run("--gallery list.txt --screenshots pictures --size 640x853 --lang zh --data-dir " + dir_ + "/data"), 1);
    EXPECT_GT(fs::file_size(dir_ + "/pictures/logo-zh-640x853.png"), 0u);
    EXPECT_GT(fs::file_size(dir_ + "/pictures/menu-zh-640x853.png"), 0u);
    EXPECT_FALSE(fs::exists(dir_ + "/pictures/broken-zh-640x853.png"));
    EXPECT_NE(read("err.txt").find("list.txt:4 (broken): tap Button_Nowhere: no widget named Button_Nowhere"),
              std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(fs::exists(dir_ + "/data/gallery")) << "the fresh installs are cleared away";
}

// A data folder that is there but takes no files stops the run at once, with one line.
TEST_F(ProgramTest, AnUnwritableDataFolderFailsAtStart) {
    EXPECT_EQ(run("--headless --frames 2 --data-dir /proc"), 1);
    EXPECT_NE(read("err.txt").find("cannot write in the data folder /proc"), std::string::npos) << read("err.txt");
}

// What a run records replays, from a fresh data folder, to the same place.
TEST_F(ProgramTest, RecordedPlayReplaysToTheSameScreen) {
    write("play.txt", "wait 8.5\ntap Button_Get\nwait 3\ntap Button_Music\nwait 1\ntap Button_Start\nwait 1\n");
    ASSERT_EQ(play("first", "--seed 5 --script play.txt --record rec.txt"), 0) << read("err.txt");
    std::string recording = read("rec.txt");
    ASSERT_EQ(recording.rfind("seed 5\n", 0), 0u) << recording;
    EXPECT_NE(recording.find("tap Button_Start"), std::string::npos) << recording;

    write("replay.txt", recording + "wait 1\nexpect-screen UISelRole\nexpect-key MusicOption 0\nexpect-key Gold 200\n");
    EXPECT_EQ(play("second", "--script replay.txt"), 0) << read("err.txt") << recording;
}

TEST_F(ProgramTest, AutoplayPlaysThroughThePatientSelectionAndExitsZero) {
    ASSERT_EQ(play("data", "--autoplay --screenshots shots"), 0) << read("out.txt") << read("err.txt");
    const std::string out = read("out.txt");
    for (const char* line : {"menu", "selection: 1:current 2:locked", "koala: gold 240 of 900; stays locked",
                             "introduction: patient 1", "leave: the game ends"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    bool selectionPicture = false;
    for (const auto& entry : fs::directory_iterator(dir_ + "/shots"))
        selectionPicture |= entry.path().filename().string().find("-selection.png") != std::string::npos;
    EXPECT_TRUE(selectionPicture);
}

// The microscope bought in the store: the dwarf's treatment opens it and its air blower glides
// the lens over the iced tooth; the picture of that moment is saved.
TEST_F(ProgramTest, AnUnlockedMicroscopeShowsItsLensOverTheIcedTooth) {
    // A first launch writes the defaults; the purchase comes after it.
    write("launch.txt", "wait 1\n");
    ASSERT_EQ(play("data", "--script launch.txt"), 0) << read("err.txt");
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    ASSERT_TRUE(store.open(dir_ + "/data/progress.sqlite"));
    store.setIntegerForKey("XianWJ", 1);
    store.close();
    write("lens.txt",
          "seed 4\n"
          "wait 6\n"
          "open UITeeth:5\n"
          "wait 1\n"
          "tap 320 480\n"
          "wait 0.5\n"
          "tap Img_Light\n"
          "wait 3\n"
          "drag dj_xwj 320 540\n"
          "wait 2\n"
          "expect-dialog UIXianWeiJing\n"
          "drag dj_dcf 200 300\n"
          "wait 0.3\n"
          "shot lens.png\n"
          "wait 4\n"
          "back\n"
          "wait 1\n"
          "expect-screen UITeeth\n");
    ASSERT_EQ(play("data", "--script lens.txt"), 0) << read("err.txt") << read("out.txt");
    EXPECT_GT(fs::file_size(dir_ + "/lens.png"), 0u);
}

}  // namespace
