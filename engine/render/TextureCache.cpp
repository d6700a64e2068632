#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <future>
#include <iterator>

namespace engine {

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
    Texture2D* texture = Texture2D::createWithImageFile(path);
    if (!texture)
        return nullptr;  // the decoder logged why
    textures_[path] = texture;
    return texture;
}

std::size_t TextureCache::preloadImages(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (textures_.count(name))
            continue;
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty()) {
            log("TextureCache: image %s is in no search path", name.c_str());
            continue;
        }
        if (!textures_.count(path) && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    // The calling thread decodes the first file while the others run beside it.
    std::vector<std::future<Texture2D::DecodedImage>> others;
    for (std::size_t i = 1; i < paths.size(); ++i)
        others.push_back(std::async(std::launch::async, &Texture2D::decodeImageFile, paths[i]));
    std::vector<Texture2D::DecodedImage> decoded;
    if (!paths.empty())
        decoded.push_back(Texture2D::decodeImageFile(paths[0]));
    for (std::future<Texture2D::DecodedImage>& other : others)
        decoded.push_back(other.get());

    std::size_t added = 0;
    for (Texture2D::DecodedImage& image : decoded) {
        const std::string path = image.path;
        if (Texture2D* texture = Texture2D::createWithDecodedImage(std::move(image))) {
            textures_[path] = texture;
            ++added;
        }
    }
    return added;
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture)
        return nullptr;
    textures_[key] = texture;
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

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(keyFor(name)); }

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Retained<Texture2D>> old;
    old.swap(textures_);
}

void TextureCache::removeUnusedTextures() {
    // A texture only this cache holds has a count of one (autoreleased ones are drained by now
    // at frame ends; one made this frame still in the pool counts as used until then).
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second->getReferenceCount() == 1 ? textures_.erase(it) : std::next(it);
}

}  // namespace engine
