#pragma once

#include "engine/base/Retained.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// Textures by the full path of their file (FileUtils::fullPathForFilename), so two names of
// one file share a texture. The cache holds one reference to each; main thread only.
class TextureCache {
public:
    static TextureCache& getInstance();

    // Cached, or decoded and cached. nullptr + a log line naming the file when it is missing
    // or cannot be decoded.
    Texture2D* addImage(const std::string& name);
    // Decodes the files of these names that are not cached yet side by side on worker threads
    // and caches their textures, as addImage would one by one (same log lines). Returns how
    // many textures it added.
    std::size_t preloadImages(const std::vector<std::string>& names);
    // Caches a texture under a key of the caller's choosing (e.g. a rendered label), replacing
    // one under the same key. Returns the texture.
    Texture2D* addTexture(Texture2D* texture, const std::string& key);
    // Makes a texture from straight-alpha RGBA8 pixels and caches it under the key; nullptr + log
    // on bad sizes.
    Texture2D* addImageWithPixels(const std::string& key, std::vector<std::uint8_t> straightRgba, int pixelsWide,
                                  int pixelsHigh);
    // By the key given (a name, resolved to its full path, or a key of addTexture). No log.
    Texture2D* getTextureForKey(const std::string& name) const;
    // The key the texture is cached under; "" when it is not.
    std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops the textures nobody but the cache holds (sprites and frames keep theirs).
    void removeUnusedTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, Retained<Texture2D>> textures_;
};

}  // namespace engine
