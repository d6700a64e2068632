#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

bool stampOf(const std::string& path, TextureCache::FileStamp& stamp) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.inode = static_cast<std::uintmax_t>(status.st_ino);
    return true;
}

std::size_t pixelBytes(const Texture2D& texture) {
    // A deferred texture not decoded yet holds no pixels anywhere.
    return texture.isDecoded() ? static_cast<std::size_t>(texture.getPixelsWide()) * texture.getPixelsHigh() * 4 : 0;
}

}  // namespace

TextureCache::TextureCache() {
#if defined(__GLIBC__)
    // Every screen decodes and uploads megabytes of pictures and frees them at the next switch
    // (the CPU copy once uploaded, the GL texture with the screen). glibc serves blocks that
    // big with mmap and gives them back to the kernel when freed, and trims its heaps the
    // same way, so every switch faulted each page of the next screen's pictures in anew: a
    // third of the treatment scene's cold show on a loaded machine. Blocks up to 16 MB (any
    // sheet) come from the heap instead, and each heap keeps up to 16 MB free for the next.
    constexpr int kPictureBlock = 16 << 20;
    mallopt(M_MMAP_THRESHOLD, kPictureBlock);
    mallopt(M_TRIM_THRESHOLD, kPictureBlock);
#endif
}

TextureCache& TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();  // lives for the whole process
    return *instance;
}

std::string TextureCache::keyFor(const std::string& name) const {
    if (textures_.count(name))
        return name;
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

Texture2D* TextureCache::takeBack(const std::string& path) {
    auto found = std::find_if(kept_.begin(), kept_.end(), [&path](const Kept& kept) { return kept.path == path; });
    if (found == kept_.end())
        return nullptr;
    Kept kept = std::move(*found);
    kept_.erase(found);
    keptBytes_ -= kept.bytes;
    // Replaced since, or made for another content scale (its size in points would be wrong):
    // decoded anew.
    FileStamp now;
    if (!stampOf(path, now) || !(now == kept.stamp) ||
        kept.texture->getContentScale() != Texture2D::getDefaultContentScale())
        return nullptr;
    textures_[path] = kept.texture;
    stamps_[path] = kept.stamp;
    return kept.texture.get();
}

Texture2D* TextureCache::makeTexture(const std::string& path) {
    if (Texture2D* again = takeBack(path))
        return again;
    // Stamped before reading, so a file replaced meanwhile is never taken for the one read.
    FileStamp stamp;
    const bool stamped = stampOf(path, stamp);
    Texture2D* texture = Texture2D::createWithImageFileDeferred(path);
    if (!texture)
        return nullptr;  // the decoder logged why
    textures_[path] = texture;
    if (stamped)
        stamps_[path] = stamp;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end())
        return found->second.get();
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("TextureCache: image %s is in no search path", name.c_str());
        return nullptr;
    }
    if (auto found = textures_.find(path); found != textures_.end())
        return found->second.get();
    return makeTexture(path);
}

std::size_t TextureCache::preloadImages(const std::vector<std::string>& names) {
    std::size_t added = 0;
    for (const std::string& name : names) {
        const std::size_t before = textures_.size();
        if (addImage(name) && textures_.size() > before)
            ++added;
    }
    return added;
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture)
        return nullptr;
    textures_[key] = texture;
    stamps_.erase(key);  // the caller's texture, not necessarily the file's pixels
    return texture;
}

Texture2D* TextureCache::addImageWithPixels(const std::string& key, std::vector<std::uint8_t> straightRgba,
                                            int pixelsWide, int pixelsHigh) {
    Texture2D* texture = Texture2D::createWithPixels(std::move(straightRgba), pixelsWide, pixelsHigh);
    if (!texture)
        return nullptr;
    return addTexture(texture, key);
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto found = textures_.find(keyFor(name));
    return found == textures_.end() ? nullptr : found->second.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, cached] : textures_)
        if (cached.get() == texture)
            return key;
    return {};
}

void TextureCache::keepAside(const std::string& key, Retained<Texture2D> texture) {
    auto stamp = stamps_.find(key);
    if (stamp == stamps_.end())
        return;  // not a file's texture: released
    Kept kept{key, std::move(texture), stamp->second, 0};
    stamps_.erase(stamp);
    kept.bytes = pixelBytes(*kept.texture);
    if (reuseBudget_ == 0 || kept.bytes > reuseBudget_)
        return;
    keptBytes_ += kept.bytes;
    kept_.push_back(std::move(kept));
    trimKept();
}

void TextureCache::trimKept() {
    while (keptBytes_ > reuseBudget_ && !kept_.empty()) {
        keptBytes_ -= kept_.front().bytes;
        kept_.pop_front();
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() != texture) {
            ++it;
            continue;
        }
        keepAside(it->first, it->second);
        it = textures_.erase(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto found = textures_.find(keyFor(name));
    if (found == textures_.end())
        return;
    Retained<Texture2D> texture = found->second;
    const std::string key = found->first;
    textures_.erase(found);
    keepAside(key, std::move(texture));
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Retained<Texture2D>> old;
    old.swap(textures_);
    for (auto& [key, texture] : old)
        keepAside(key, std::move(texture));
    stamps_.clear();
}

void TextureCache::removeUnusedTextures() {
    // A texture only this cache holds has a count of one (autoreleased ones are drained by now
    // at frame ends; one made this frame still in the pool counts as used until then).
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() != 1) {
            ++it;
            continue;
        }
        keepAside(it->first, it->second);
        it = textures_.erase(it);
    }
}

void TextureCache::setReuseBudget(std::size_t bytes) {
    reuseBudget_ = bytes;
    trimKept();
}

void TextureCache::dropReusable() {
    kept_.clear();
    keptBytes_ = 0;
}

}  // namespace engine
