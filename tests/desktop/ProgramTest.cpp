#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <sys/wait.h>

namespace {

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The program's exit code; its output goes to a file so the test log stays readable.
    int run(const std::string& arguments) {
        const std::string command = std::string(DENTIST_PROGRAM) + " " + arguments + " >" + dir_ + "/out.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir_;
};

TEST_F(ProgramTest, HeadlessRunWritesTheScreenshotAndExitsZero) {
    const std::string shot = dir_ + "/shot.png";
    ASSERT_EQ(run("--headless --frames 60 --screenshot " + shot), 0);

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
    EXPECT_NE(run("--headless --frames 2 --screenshot " + dir_ + "/missing/dir/shot.png"), 0);
    EXPECT_EQ(run("--no-such-option"), 2);
    EXPECT_EQ(run("--help"), 0);
}

}  // namespace
