// Runs the real generator on small content folders written by each test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cairo.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string, so check that it exists where that matters.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file if it exists. The temporary stream closes at the end of the statement, so the
// text is on disk before the generator starts.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const char* kSheet = R"({"page": [256, 256], "frames": [
  {"name": "coin.png", "art": "coin", "size": [64, 64]},
  {"name": "star.png", "art": "star", "size": [60, 60]}
]})";

// Uses coin.png from the sheet above; a test that replaces either source must keep the two in step
// or expect a failure.
const char* kLayout = R"({"format": "dentist-layout", "version": 1, "sheets": ["ImgRes/Small.plist"],
  "root": {"kind": "Layer", "name": "Root", "children": [
    {"kind": "Sprite", "name": "Sprite_Coin", "image": {"frame": "coin.png"}}
  ]}})";

// Gives each test a private content folder with one sheet, one layout and one sound, runs the
// generator on it as a separate process and keeps what it printed. Tests change the sources
// between runs and compare the output folders.
class Generator : public testing::Test {
protected:
    void SetUp() override {
        // One folder per test; a parameterised test's name holds a '/', which would nest it.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("contentgen_test_" + std::to_string(::getpid()) + "_" + name);
        // Clears what an interrupted run with the same name may have left, since old output would
        // affect the checks on redrawing.
        fs::remove_all(root_);
        writeFile(content() / "sheets/ImgRes/Small.json", kSheet);
        writeFile(content() / "layouts/UISmall.json", kLayout);
        writeFile(content() / "sounds.json", R"([{"file": "Sound/tick.wav", "kind": "click", "duration": 0.08}])");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path content() const { return root_ / "content"; }
    // A second name gives a second, independent output folder from the same sources.
    fs::path output(const char* name = "Resources") const { return root_ / name; }

    // The generator's exit status; its messages land in errors_.
    int run(const fs::path& out) {
        const fs::path log = root_ / "stderr.txt";
        // The quotes keep paths with spaces whole, and `>` truncates, so both captured texts
        // belong to the latest run alone.
        const std::string command = std::string(DENTIST_CONTENTGEN) + " '" + content().string() + "' '" +
                                    out.string() + "' > '" + (root_ / "stdout.txt").string() + "' 2> '" + log.string() + "'";
        const int status = std::system(command.c_str());
        errors_ = readAll(log);
        output_ = readAll(root_ / "stdout.txt");
        // std::system returns a wait status, not the exit code: an exit code of 3 arrives as 768
        // on Linux.
        return WEXITSTATUS(status);
    }

    fs::path root_;
    std::string errors_, output_;
};

// Builds A and B from identical sources and compares them, then runs A again to see what is
// redrawn.
TEST_F(Generator, SameSourcesGiveSameBytesAndAnUnchangedRunRedrawsNothing) {
    ASSERT_EQ(run(output("A")), 0) << errors_;
    ASSERT_EQ(run(output("B")), 0) << errors_;
    for (const char* file : {"ImgRes/Small.png", "ImgRes/Small.plist", "Sound/tick.wav", "UISmall.csb"}) {
        SCOPED_TRACE(file);
        // Needed before the comparison, because two missing files would both read as empty and
        // compare equal.
        ASSERT_TRUE(fs::exists(output("A") / file));
        EXPECT_EQ(readAll(output("A") / file), readAll(output("B") / file));
    }
    ASSERT_EQ(run(output("A")), 0) << errors_;
    EXPECT_THAT(output_, HasSubstr("0 groups drawn"));

    // Changing one source redraws only its group.
    writeFile(content() / "sounds.json", R"([{"file": "Sound/tick.wav", "kind": "pop", "duration": 0.1}])");
    ASSERT_EQ(run(output("A")), 0) << errors_;
    EXPECT_THAT(output_, HasSubstr("1 groups drawn"));
    // B was not run again and still holds the first sound, so a difference proves that the new
    // source reached A's file.
    EXPECT_NE(readAll(output("A") / "Sound/tick.wav"), readAll(output("B") / "Sound/tick.wav"));
}

TEST_F(Generator, SheetFramesAreTrimmedAndPlacedInsideTheTexture) {
    ASSERT_EQ(run(output()), 0) << errors_;
    const std::string plist = readAll(output() / "ImgRes/Small.plist");
    EXPECT_THAT(plist, HasSubstr("<key>coin.png</key>"));
    // originalSize is the frame's size before trimming, so it stays at the full 53 by 53 while the
    // packed rectangle may be smaller.
    EXPECT_THAT(plist, HasSubstr("<key>originalSize</key><string>{53,53}</string>"));  // 64 points
    EXPECT_THAT(plist, HasSubstr("<string>Small.png</string>"));
    // This would be the rectangle of an untrimmed coin placed at 2,2.
    EXPECT_THAT(plist, testing::Not(HasSubstr("{{2,2},{53,53}}")));  // the coin's corners are transparent
}

// One frame of a generated sheet, unpacked to its original size (premultiplied ARGB).
struct Unpacked {
    // A width of 0 means that the frame was not found.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

// Finds the frame's plist entry and copies its packed rectangle back to where it sat on the
// original canvas; the rest stays transparent.
Unpacked unpack(const fs::path& plistPath, cairo_surface_t* page, const std::string& name) {
    const std::string plist = readAll(plistPath);
    // Dots and slashes in the name are escaped to match literally. Groups 1 to 4 are the
    // rectangle, 5 and 6 the offset, 7 and 8 the original size; the keys must come in this order.
    const std::regex entry("<key>" + std::regex_replace(name, std::regex("[./]"), "\\$&") +
                           "</key>\\s*<dict>\\s*<key>rect</key><string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}</string>"
                           "\\s*<key>offset</key><string>\\{([-.\\d]+),([-.\\d]+)\\}</string>"
                           "\\s*<key>originalSize</key><string>\\{(\\d+),(\\d+)\\}</string>");
    std::smatch m;
    Unpacked out;
    if (!std::regex_search(plist, m, entry))
        return out;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
    out.width = std::stoi(m[7]);
    out.height = std::stoi(m[8]);
    // The offset runs from the centre of the original to the centre of the trimmed part. With 100
    // by 100 trimmed to 40 by 20 and offset {10,5}, left is 10 + 50 - 20 = 40.
    const int left = static_cast<int>(std::lround(std::stod(m[5]) + out.width / 2.0 - w / 2.0));
    // The offset's y points up while rows count down, hence the minus: 50 - 5 - 10 = 35 in the
    // same example.
    const int top = static_cast<int>(std::lround(out.height / 2.0 - std::stod(m[6]) - h / 2.0));
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const unsigned char* data = cairo_image_surface_get_data(page);
    // A cairo row may be padded beyond width times 4, so the copy goes row by row with the page's
    // own stride.
    const int stride = cairo_image_surface_get_stride(page);
    for (int row = 0; row < h; ++row)
        std::memcpy(out.pixels.data() + (static_cast<size_t>(top + row) * out.width + left) * 4,
                    data + static_cast<size_t>(y + row) * stride + x * 4, static_cast<size_t>(w) * 4);
    return out;
}

// The treatment faces are one base face plus, per pose, only what the pose changes: drawn over
// the base, each part gives the pose's whole face, on the same canvas, pixel for pixel.
TEST_F(Generator, FacePartsOverTheBaseGiveTheWholePose) {
    std::string frames;
    // Two roles with five poses each give ten whole faces and ten parts, beside the two base
    // faces. Each piece begins with a comma because the bases come first in the list.
    for (int role : {0, 4})
        for (int pose = 1; pose <= 5; ++pose) {
            const std::string id = std::to_string(role) + "_" + std::to_string(pose);
            frames += R"(,{"name": "whole_)" + id + R"(.png", "art": "treatFace", "size": [610, 630], "role": )" +
                      std::to_string(role) + R"(, "pose": )" + std::to_string(pose) + "}";
            frames += R"(,{"name": "part_)" + id + R"(.png", "art": "treatFacePart", "roomOf": "treatFace", "size": [610, 630], "role": )" +
                      std::to_string(role) + R"(, "pose": )" + std::to_string(pose) + "}";
        }
    writeFile(content() / "sheets/ImgRes/Faces.json",
              R"({"page": [4096, 4096], "frames": [{"name": "base_0.png", "art": "treatFace", "size": [610, 630], "role": 0},)"
              R"({"name": "base_4.png", "art": "treatFace", "size": [610, 630], "role": 4})" + frames + "]}");
    ASSERT_EQ(run(output()), 0) << errors_;
    cairo_surface_t* page = cairo_image_surface_create_from_png((output() / "ImgRes/Faces.png").c_str());
    // cairo returns an error surface, not null, when the PNG cannot be loaded, so the status has
    // to be checked.
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    for (int role : {0, 4}) {
        const Unpacked base = unpack(output() / "ImgRes/Faces.plist", page, "base_" + std::to_string(role) + ".png");
        for (int pose = 1; pose <= 5; ++pose) {
            SCOPED_TRACE("role " + std::to_string(role) + " pose " + std::to_string(pose));
            const std::string id = std::to_string(role) + "_" + std::to_string(pose);
            const Unpacked whole = unpack(output() / "ImgRes/Faces.plist", page, "whole_" + id + ".png");
            const Unpacked part = unpack(output() / "ImgRes/Faces.plist", page, "part_" + id + ".png");
            // Catches a frame that is missing from the plist. The size checks below matter because
            // the loop uses one index for all three images.
            ASSERT_GT(whole.width, 0);
            ASSERT_EQ(part.width, whole.width);
            ASSERT_EQ(part.height, whole.height);
            ASSERT_EQ(base.width, whole.width);
            int worst = 0;
            size_t shown = 0;
            for (size_t i = 0; i < whole.pixels.size(); i += 4) {
                // In cairo's ARGB32 a pixel is a native 32-bit word, so on a little-endian machine
                // byte 3 is alpha.
                const int alpha = part.pixels[i + 3];
                shown += alpha != 0;
                for (int k = 0; k < 4; ++k) {
                    // The "over" rule for premultiplied colour: a part value of 60 with alpha 128
                    // over a base of 200 gives 60 + 200 * 127 / 255 = 159. Where the part is
                    // transparent this is the base itself, which must then equal the whole face.
                    const int over = part.pixels[i + k] + base.pixels[i + k] * (255 - alpha) / 255;
                    worst = std::max(worst, std::abs(over - whole.pixels[i + k]));
                }
            }
            // The largest difference in any channel of any pixel may be 8 out of 255, which leaves
            // room for rounding in the stored colours and in the division above.
            EXPECT_LE(worst, 8);
            // Only the eyes and brows (and a drop of sweat) change: a small part of the face.
            EXPECT_LT(shown, whole.pixels.size() / 4 / 6);
        }
    }
    cairo_surface_destroy(page);
}

// One broken source: `text` replaces the file at `path` under the content folder, and `message`
// must appear somewhere in the generator's error output.
struct BadSource {
    const char* name;
    const char* path;
    const char* text;
    const char* message;
};

const BadSource kBadSources[] = {
    {"RepeatedFrameName", "sheets/ImgRes/Small.json",
     "{\"frames\": [\n{\"name\": \"a.png\", \"art\": \"coin\", \"size\": [20, 20]},\n"
     "{\"name\": \"a.png\", \"art\": \"star\", \"size\": [20, 20]}]}",
     "Small.json:3: frame name a.png is used twice"},
    {"SheetTooSmallForItsFrames", "sheets/ImgRes/Small.json",
     "{\"page\": [64, 64], \"frames\": [{\"name\": \"big.png\", \"art\": \"coin\", \"size\": [200, 200]}]}",
     "Small.json: the frames do not fit the page of 64 x 64 pixels"},
    {"MalformedLayout", "layouts/UISmall.json", "{\"format\": \"dentist-layout\",\n\"version\": 1,\n\"root\": {]}",
     "UISmall.json:3:"},
    {"LayoutFrameNotInItsSheets", "layouts/UISmall.json",
     "{\"format\": \"dentist-layout\", \"version\": 1, \"sheets\": [\"ImgRes/Small.plist\"], \"root\":\n"
     "{\"kind\": \"Sprite\", \"name\": \"Sprite_X\", \"image\": {\"frame\": \"nowhere.png\"}}}",
     "node Sprite_X: image frame nowhere.png is in none of the layout's sheets"},
    {"UnknownLayoutKind", "layouts/UISmall.json",
     "{\"format\": \"dentist-layout\", \"version\": 1, \"root\": {\"kind\": \"Widget\", \"name\": \"Root\"}}",
     "unknown kind \"Widget\""},
    {"UnknownSoundKind", "sounds.json", "[{\"file\": \"Sound/tick.wav\", \"kind\": \"moo\"}]",
     "unknown sound kind \"moo\""},
};

// Joins the fixture's folders and run() with a parameter, so GetParam() works beside them.
class BadSources : public Generator, public testing::WithParamInterface<BadSource> {};

TEST_P(BadSources, StopWithTheSourceNamedAndKeepThePreviousResources) {
    // The good run comes first because the test needs existing resources that the failing run
    // could damage.
    ASSERT_EQ(run(output()), 0) << errors_;
    const std::string before = readAll(output() / "ImgRes/Small.plist");
    writeFile(content() / GetParam().path, GetParam().text);
    EXPECT_NE(run(output()), 0);
    EXPECT_THAT(errors_, HasSubstr(GetParam().message));
    // The failed run must leave the earlier sheet byte for byte as it was.
    EXPECT_EQ(readAll(output() / "ImgRes/Small.plist"), before);
    // Nor may a folder or file named after the output with ".tmp" added remain beside it.
    EXPECT_FALSE(fs::exists(output().string() + ".tmp"));
}

// The case name becomes the end of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, BadSources, testing::ValuesIn(kBadSources),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
