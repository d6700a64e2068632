#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine {

namespace {
float defaultContentScale = 1;

void premultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        rgba[i] = static_cast<std::uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<std::uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<std::uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}
}  // namespace

void Texture2D::setDefaultContentScale(float factor) {
    if (factor > 0)
        defaultContentScale = factor;
}

float Texture2D::getDefaultContentScale() { return defaultContentScale; }

Texture2D* Texture2D::createWithPixels(std::vector<std::uint8_t> straightRgba, int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 ||
        straightRgba.size() != static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * 4) {
        log("Texture2D: %zu bytes are no %d x %d RGBA picture", straightRgba.size(), pixelsWide, pixelsHigh);
        return nullptr;
    }
    auto* texture = new Texture2D();
    premultiply(straightRgba);
    texture->pixels_ = std::move(straightRgba);
    texture->pixelsWide_ = pixelsWide;
    texture->pixelsHigh_ = pixelsHigh;
    texture->contentScale_ = defaultContentScale;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImageFile(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        log("Texture2D: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory order on little-endian machines; SDL names it RGBA32.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("Texture2D: cannot convert %s to RGBA: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    const int wide = rgba->w, high = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high) * 4);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < high; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * wide * 4], source + static_cast<std::ptrdiff_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(wide) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    Texture2D* texture = createWithPixels(std::move(pixels), wide, high);
    if (texture)
        texture->path_ = fullPath;
    return texture;
}

Texture2D::~Texture2D() {
    // Without a current context this is a no-op, which is right: the context took its names along.
    if (gpuName_)
        glDeleteTextures(1, &gpuName_);
}

Size Texture2D::getContentSize() const {
    return {static_cast<float>(pixelsWide_) / contentScale_, static_cast<float>(pixelsHigh_) / contentScale_};
}

void Texture2D::setAntiAlias(bool smooth) {
    if (smooth == antiAlias_)
        return;
    antiAlias_ = smooth;
    samplingDirty_ = gpuName_ != 0;
}

std::uint8_t Texture2D::getAlphaAt(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= pixelsWide_ || y >= pixelsHigh_)
        return 0;
    return pixels_[(static_cast<std::size_t>(y) * pixelsWide_ + x) * 4 + 3];
}

void Texture2D::releasePixels() {
    std::vector<std::uint8_t>().swap(pixels_);
}

}  // namespace engine
