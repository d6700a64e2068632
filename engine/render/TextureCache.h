#pragma once

#include "engine/base/Retained.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// Textures by the full path of their file (FileUtils::fullPathForFilename), so two names of
// one file share a texture. The cache holds one reference to each; main thread only.
//
// A texture of a file that is removed is kept aside (up to a budget of pixel bytes, oldest
// dropped first) and comes back when the same file is asked for again, so a screen that
// returns neither decodes nor uploads its sheets again. It comes back only while the file is
// the one it was decoded from (same size, modification time and inode: a content update
// writes a new file) and the content scale is the one it was made for, else it is decoded anew.
class TextureCache {
public:
    static TextureCache& getInstance();

    // Cached, or made and cached. A PNG's texture is made from its header alone and decodes
    // its pixels when first asked for (Texture2D::createWithImageFileDeferred): the director
    // decodes the new pictures a frame draws side by side before drawing it, and a picture
    // nothing draws (a run that draws nothing, a card not shown yet) is not inflated at all.
    // nullptr + a log line naming the file when it is missing or cannot be read.
    Texture2D* addImage(const std::string& name);
    // The textures of these names not cached yet, cached as addImage would one by one (same
    // log lines). Returns how many textures it added.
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

    // Pixel bytes (4 per pixel of a decoded texture) kept aside for reuse; 0 keeps none.
    void setReuseBudget(std::size_t bytes);
    std::size_t getReuseBudget() const { return reuseBudget_; }
    std::size_t getReusableBytes() const { return keptBytes_; }
    std::size_t getReusableCount() const { return kept_.size(); }
    // Frees what is kept aside (before the GL context goes, at the end of a run).
    void dropReusable();

    // What tells one file from the one a content update put in its place.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uintmax_t inode = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    struct Kept {
        std::string path;
        Retained<Texture2D> texture;
        FileStamp stamp;
        std::size_t bytes = 0;
    };

    TextureCache();
    std::string keyFor(const std::string& name) const;
    Texture2D* makeTexture(const std::string& path);
    // The texture kept aside for this file while the file is unchanged, moved back in.
    Texture2D* takeBack(const std::string& path);
    // Moves a removed entry aside when it is a file's texture; else it is released.
    void keepAside(const std::string& key, Retained<Texture2D> texture);
    void trimKept();

    std::unordered_map<std::string, Retained<Texture2D>> textures_;
    std::unordered_map<std::string, FileStamp> stamps_;  // of the file textures in textures_
    std::list<Kept> kept_;                               // oldest first
    std::size_t keptBytes_ = 0;
    std::size_t reuseBudget_ = std::size_t(32) << 20;
};

}  // namespace engine
