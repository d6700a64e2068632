// Pictures from files: every PNG kind decodes to what SDL2_image makes of it, pictures decoded
// on demand hold off until asked, and textures kept aside come back only for the same file.
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using render_test::LogCapture;
using render_test::solid;
using render_test::TempDir;

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// How the image data is written: libpng's choice of row filters, or none at all (as the
// game's generator writes its sheets) in one IDAT chunk or in many small ones.
enum class Rows { Filtered, SubFiltered, Unfiltered, UnfilteredInSmallChunks };

// A PNG of any colour type and depth from raw rows (samples big-endian for 16 bits), with an
// optional palette and transparency chunk.
std::string encode(int wide, int high, int colorType, int depth, const std::vector<std::uint8_t>& raw,
                   const std::vector<png_color>& palette = {}, const std::vector<std::uint8_t>& alphas = {},
                   bool interlaced = false, Rows rows_ = Rows::Filtered) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, append, nullptr);
    if (rows_ != Rows::Filtered)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, rows_ == Rows::SubFiltered ? PNG_FILTER_SUB : PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, rows_ == Rows::UnfilteredInSmallChunks ? 64 : 1 << 20);
    png_set_IHDR(png, info, wide, high, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alphas.empty())
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    const std::size_t rowBytes = raw.size() / static_cast<std::size_t>(high);
    std::vector<png_bytep> rows;
    for (int y = 0; y < high; ++y)
        rows.push_back(const_cast<png_bytep>(raw.data() + rowBytes * static_cast<std::size_t>(y)));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string encodeRgba(int wide, int high, const std::vector<std::uint8_t>& rgba, Rows rows) {
    return encode(wide, high, PNG_COLOR_TYPE_RGBA, 8, rgba, {}, {}, false, rows);
}

// What SDL2_image, the decoder the game used before, makes of the bytes: premultiplied RGBA.
std::vector<std::uint8_t> decodedBySdl(const std::string& bytes) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const unsigned a = row[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                pixels.push_back(static_cast<std::uint8_t>((row[x * 4 + c] * a + 127) / 255));
            pixels.push_back(static_cast<std::uint8_t>(a));
        }
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

TEST(TextureFiles, EveryPngKindDecodesAsBefore) {
    const int wide = 5, high = 3;
    std::vector<std::uint8_t> gray, grayAlpha, rgb, rgba, indexed, rgba16;
    for (int i = 0; i < wide * high; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 17);
        gray.push_back(v);
        grayAlpha.insert(grayAlpha.end(), {v, static_cast<std::uint8_t>(255 - v)});
        rgb.insert(rgb.end(), {v, static_cast<std::uint8_t>(v / 2), 200});
        rgba.insert(rgba.end(), {200, v, 30, static_cast<std::uint8_t>(i % 3 ? v : 0)});
        indexed.push_back(static_cast<std::uint8_t>(i % 4));
        rgba16.insert(rgba16.end(), {v, 0x80, 0x40, 0xff, 0x10, 0x20, static_cast<std::uint8_t>(255 - v), 0x33});
    }
    std::vector<std::uint8_t> everyPair;  // x is the colour, y the alpha
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            everyPair.insert(everyPair.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                                               static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(y)});
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    const struct {
        const char* kind;
        std::string bytes;
        bool opaque;
        int wide = 5, high = 3;
    } cases[] = {
        {"gray", encode(wide, high, PNG_COLOR_TYPE_GRAY, 8, gray), true},
        {"gray and alpha", encode(wide, high, PNG_COLOR_TYPE_GRAY_ALPHA, 8, grayAlpha), false},
        {"rgb", encode(wide, high, PNG_COLOR_TYPE_RGB, 8, rgb), true},
        {"rgba", encode(wide, high, PNG_COLOR_TYPE_RGBA, 8, rgba), false},
        {"rgba, every row filtered", encodeRgba(wide, high, rgba, Rows::SubFiltered), false},
        {"rgba interlaced", encode(wide, high, PNG_COLOR_TYPE_RGBA, 8, rgba, {}, {}, true), false},
        {"palette", encode(wide, high, PNG_COLOR_TYPE_PALETTE, 8, indexed, palette), true},
        {"palette with transparency", encode(wide, high, PNG_COLOR_TYPE_PALETTE, 8, indexed, palette, {0, 128}), false},
        {"16-bit rgba", encode(wide, high, PNG_COLOR_TYPE_RGBA, 16, rgba16), false},
        // The game's own sheets: rows without filters, inflated and premultiplied in one pass.
        {"rgba unfiltered", encodeRgba(wide, high, rgba, Rows::Unfiltered), false},
        {"rgba unfiltered in small chunks", encodeRgba(wide, high, rgba, Rows::UnfilteredInSmallChunks), false},
        {"rgba unfiltered, opaque", encodeRgba(7, 2, std::vector<std::uint8_t>(7 * 2 * 4, 255), Rows::Unfiltered),
         true, 7, 2},
        {"rgba unfiltered, every colour at every alpha", encodeRgba(256, 256, everyPair, Rows::Unfiltered), false,
         256, 256},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.kind;
        const Texture2D::DecodedImage image = Texture2D::decodeImageData(c.kind, c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(image.error.empty()) << c.kind << ": " << image.error;
        EXPECT_EQ(image.pixelsWide, c.wide) << c.kind;
        EXPECT_EQ(image.pixelsHigh, c.high) << c.kind;
        EXPECT_EQ(image.opaque, c.opaque) << c.kind;
        EXPECT_EQ(image.premultipliedRgba, decodedBySdl(c.bytes)) << c.kind;
    }
}

// The header of `png` made to say another size, its checksum made to match.
std::string withSize(std::string png, std::uint32_t wide, std::uint32_t high) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(wide >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(high >> (24 - 8 * i));
    }
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

TEST(TextureFiles, BrokenAndHugePngsFailWithTheirName) {
    std::vector<std::uint8_t> rgba(4 * 64 * 64, 7);
    const std::string good = encode(64, 64, PNG_COLOR_TYPE_RGBA, 8, rgba);
    const std::string plain = encodeRgba(64, 64, rgba, Rows::Unfiltered);
    auto flip = [](std::string png) {
        png[png.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer holds
        return png;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.png", good.substr(0, good.size() / 2)},
        {"flipped.png", flip(good)},
        // A 100000 x 100000 picture, which would ask for 40 GB.
        {"huge.png", withSize(encode(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}), 100000, 100000)},
        {"plain-cut.png", plain.substr(0, plain.size() / 2)},
        {"plain-flipped.png", flip(plain)},
        {"plain-taller.png", withSize(plain, 64, 65)},  // image data for a row less than the header says
    };
    for (const auto& c : cases) {
        const Texture2D::DecodedImage image = Texture2D::decodeImageData(c.name, c.bytes.data(), c.bytes.size());
        EXPECT_NE(image.error.find(c.name), std::string::npos) << c.name << ": " << image.error;
        EXPECT_TRUE(image.premultipliedRgba.empty()) << c.name;
    }
}

// Files on disk, the cache and the director: the GLES context stays up, as in the game.
class TextureFileCache : public render_test::RenderTest {
protected:
    void TearDown() override {
        RenderTest::TearDown();
        TextureCache::getInstance().setReuseBudget(budget_);
        TextureCache::getInstance().dropReusable();
    }

    std::string write(const std::string& name, int wide, int high, std::uint8_t alpha) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < wide * high; ++i)
            rgba.insert(rgba.end(), {255, 0, 0, static_cast<std::uint8_t>(i == 0 ? 0 : alpha)});
        const std::string path = dir / name;
        std::ofstream(path, std::ios::binary) << encode(wide, high, PNG_COLOR_TYPE_RGBA, 8, rgba);
        return path;
    }

private:
    std::size_t budget_ = TextureCache::getInstance().getReuseBudget();
};

TEST_F(TextureFileCache, DeferredPicturesDecodeWhenFirstAskedFor) {
    const std::string path = write("late.png", 6, 4, 200);
    Retained<Texture2D> texture = Texture2D::createWithImageFileDeferred(path);
    ASSERT_NE(texture.get(), nullptr);
    EXPECT_FALSE(texture->isDecoded());
    EXPECT_EQ(texture->getContentSize(), Size(6, 4));
    EXPECT_EQ(texture->getAlphaAt(0, 0), 0);
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_EQ(texture->getAlphaAt(5, 3), 200);
    EXPECT_FALSE(texture->isOpaque());

    // A file that breaks after its header was read: a log line, and nothing to draw.
    const std::string cut = write("cut.png", 64, 64, 255);
    Retained<Texture2D> broken = Texture2D::createWithImageFileDeferred(cut);
    ASSERT_NE(broken.get(), nullptr);
    std::filesystem::resize_file(cut, 60);
    LogCapture log;
    EXPECT_TRUE(broken->getPixels().empty());
    EXPECT_TRUE(log.contains("cut.png")) << "no log line names the file";

    // Not a PNG at all: refused at once, as before.
    std::ofstream(dir / "text.png") << "not a picture";
    EXPECT_EQ(Texture2D::createWithImageFileDeferred(dir / "text.png"), nullptr);
}

TEST_F(TextureFileCache, PicturesDecodeForTheFirstFrameThatShowsThem) {
    Director* director = Director::getInstance();
    TextureCache& cache = TextureCache::getInstance();
    auto place = [&](const std::string& file, Vec2 at) {
        Texture2D* texture = cache.addImage(write(file, 8, 8, 255));
        EXPECT_NE(texture, nullptr) << file;
        EXPECT_FALSE(texture && texture->isDecoded()) << file;
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        scene->addChild(sprite);
        return sprite;
    };
    // A run that draws nothing decodes nothing.
    director->setDrawEveryFrame(false);
    Sprite* shown = place("shown.png", {320, 480});
    Sprite* hidden = place("hidden.png", {200, 200});
    hidden->setVisible(false);
    Sprite* clear = place("clear.png", {440, 200});
    clear->setOpacity(0);
    frame();
    EXPECT_FALSE(shown->getTexture()->isDecoded());

    // The first frame drawn decodes (and uploads) what it shows, and only that.
    director->setDrawEveryFrame(true);
    // A picture whose file broke after its header was read draws nothing, not a white box.
    const std::string cut = write("cut-late.png", 64, 64, 255);
    Retained<Texture2D> broken = Texture2D::createWithImageFileDeferred(cut);
    ASSERT_NE(broken.get(), nullptr);
    std::filesystem::resize_file(cut, 60);
    Sprite* hole = Sprite::createWithTexture(broken.get());
    hole->setPosition({100, 100});
    scene->addChild(hole);
    frame();
    EXPECT_TRUE(render_test::colorNear(at(322, 482), Color3B::RED));
    EXPECT_NE(shown->getTexture()->getGpuName(), 0u);
    EXPECT_EQ(at(100, 100), at(20, 20)) << "the broken picture drew something";
    EXPECT_FALSE(hidden->getTexture()->isDecoded());
    EXPECT_FALSE(clear->getTexture()->isDecoded());

    // Shown later, a picture decodes then.
    hidden->setVisible(true);
    frame();
    EXPECT_TRUE(render_test::colorNear(at(202, 202), Color3B::RED));
}

TEST_F(TextureFileCache, RemovedTexturesComeBackOnlyForTheSameFile) {
    TextureCache& cache = TextureCache::getInstance();
    const std::string path = write("sheet.png", 16, 16, 255);
    Texture2D* first = cache.addImage(path);
    ASSERT_NE(first, nullptr);
    first->getPixels();
    cache.removeTextureForKey(path);
    EXPECT_EQ(cache.getTextureForKey(path), nullptr);
    EXPECT_EQ(cache.getReusableBytes(), 16u * 16 * 4);
    EXPECT_EQ(cache.addImage(path), first);  // unchanged: the same texture, nothing decoded
    EXPECT_EQ(cache.getReusableCount(), 0u);

    // A content update puts a new file in its place: that one is decoded.
    cache.removeAllTextures();
    write("sheet.png", 16, 8, 100);
    Texture2D* updated = cache.addImage(path);
    ASSERT_NE(updated, nullptr);
    EXPECT_NE(updated, first);
    EXPECT_EQ(updated->getContentSize(), Size(16, 8));
    EXPECT_EQ(updated->getAlphaAt(3, 3), 100);

    // Nothing kept past the budget, nor past a change of renderer (its GL names go with it).
    frame();  // drains the autorelease pool: only the cache holds it now
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getReusableCount(), 1u);
    cache.setReuseBudget(100);
    EXPECT_EQ(cache.getReusableCount(), 0u);
    cache.setReuseBudget(1 << 20);
    ASSERT_NE(cache.addImage(path), nullptr);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getReusableCount(), 1u);
    Director::getInstance()->setRenderer(nullptr);
    EXPECT_EQ(cache.getReusableCount(), 0u);
}

}  // namespace
