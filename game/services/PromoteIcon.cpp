/*
 * Turns the Base64 text of an app's icon into a cached texture. textureFor asks the texture cache
 * first and only on a miss runs the chain: decodeBase64 to compressed bytes, inflateBounded to the
 * picture file, then the engine's image decoder. A stage that fails ends the chain with nullptr
 * and its reason in why, and nothing is cached, so a later call tries again.
 */
#include "game/services/PromoteIcon.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace promoteicon {

bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes) {
    std::string clean;
    clean.reserve(text.size());
    // White space has to go first, because the length test and the output size below count on
    // Base64 characters alone.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            clean += c;
    if (clean.empty() || clean.size() % 4 != 0)
        return false;
    bytes.assign(clean.size() / 4 * 3, 0);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0)
        return false;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // "QUI=" decodes to three bytes of which one is padding, so two stay; "QQ==" keeps one.
    for (std::size_t i = clean.size(); i > 0 && clean[i - 1] == '=' && padding < 2; --i)
        ++padding;
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return true;
}

bool inflateBounded(const std::vector<std::uint8_t>& compressed, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)  // +32: a zlib or a gzip header
        return false;
    bytes.clear();
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::uint8_t chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after each chunk of at most 16384 bytes, so the result never passes the limit by
        // more than one chunk. The error code also replaces a Z_STREAM_END from this same chunk,
        // which would otherwise count as success.
        if (bytes.size() > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        // A full chunk with no input left does not prove truncation, as zlib may still hold
        // output; the next round settles it.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;  // truncated: no more input and no end
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

engine::Texture2D* textureFor(const std::string& key, const std::string& iconText, std::string& why) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // A hit ignores iconText: a changed icon under the same key is not seen while the old texture
    // stays cached.
    if (engine::Texture2D* cached = cache.getTextureForKey(key))
        return cached;
    std::vector<std::uint8_t> compressed, picture;
    if (!decodeBase64(iconText, compressed)) {
        why = "the icon is not Base64";
        return nullptr;
    }
    if (!inflateBounded(compressed, kMaxIconBytes, picture)) {
        why = "the icon does not inflate to at most " + std::to_string(kMaxIconBytes) + " bytes";
        return nullptr;
    }
    engine::Texture2D::DecodedImage image = engine::Texture2D::decodeImageData(key, picture.data(), picture.size());
    if (!image.error.empty()) {
        why = "the icon is not a picture";
        return nullptr;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithDecodedImage(std::move(image));
    if (!texture) {
        why = "the icon is not a picture";
        return nullptr;
    }
    return cache.addTexture(texture, key);
}

}  // namespace promoteicon
