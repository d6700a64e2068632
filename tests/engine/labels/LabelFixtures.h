/*
 * Gives a test its own folder of resource files for the lifetime of one object. ResourceDir makes
 * the folder and points the engine's FileUtils at it, write() and writePng() fill it under names
 * relative to that root, and the destructor deletes it. kTestFont is the text of a .fnt file whose
 * page line names test.png, so a test has to write both the text and a matching 64 x 64 image.
 */
#pragma once

#include "engine/platform/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace labels_test {

// A temporary resource root, removed at scope exit.
class ResourceDir {
public:
    ResourceDir() {
        // mkdtemp overwrites the six X's in the buffer it is given, so the pattern must be a
        // writable string; afterwards it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-labels-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::FileUtils::getInstance().setResourceRoot(path_);
    }
    ~ResourceDir() {
        // With an error_code a failed removal is reported, not thrown; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;

    void write(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be loaded straight away.
        std::ofstream(path_ + "/" + name, std::ios::binary) << contents;
    }
    // An opaque white PNG.
    bool writePng(const std::string& name, int wide, int high) const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface)
            return false;
        // With all four bytes 0xff the pixel is opaque white whatever the channel order.
        SDL_FillRect(surface, nullptr, 0xffffffff);
        std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
        const bool written = IMG_SavePNG(surface, (path_ + "/" + name).c_str()) == 0;
        SDL_FreeSurface(surface);
        return written;
    }

private:
    std::string path_;
};

// A 64 x 64 page: 'A' advances 10, 'B' 12 (kerned -2 after 'A'), ' ' 5, U+4E2D 20, the
// Chinese full stop, comma and corner brackets 20 each; 'C' lies outside the page. Line height 20.
inline constexpr const char* kTestFont = R"(info face="Test" size=20 bold=0 padding=0,0,0,0
common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0
page id=0 file="test.png"
chars count=9
char id=65 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
char id=66 x=10 y=0 width=10 height=16 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15
char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
char id=20013 x=20 y=20 width=18 height=18 xoffset=1 yoffset=1 xadvance=20 page=0 chnl=15
char id=67 x=60 y=60 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
char id=12290 x=40 y=0 width=6 height=6 xoffset=2 yoffset=12 xadvance=20 page=0 chnl=15
char id=65292 x=40 y=8 width=6 height=6 xoffset=2 yoffset=12 xadvance=20 page=0 chnl=15
char id=12300 x=48 y=0 width=8 height=16 xoffset=8 yoffset=2 xadvance=20 page=0 chnl=15
char id=12301 x=48 y=20 width=8 height=16 xoffset=4 yoffset=2 xadvance=20 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
)";

}  // namespace labels_test
