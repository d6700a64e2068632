#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// The icons of the promoted-app list: a picture file (PNG or JPEG), compressed with zlib (or
// gzip) and written as Base64 text.
namespace promoteicon {

// Inflated pictures larger than this are refused: the list is outside input.
inline constexpr std::size_t kMaxIconBytes = 4 * 1024 * 1024;

// Base64 to bytes; padding is not data. false on any character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes);
// zlib or gzip to bytes, at most `limit` of them; false when broken or larger.
bool inflateBounded(const std::vector<std::uint8_t>& compressed, std::size_t limit, std::vector<std::uint8_t>& bytes);

// The icon's texture, cached under `key` and reused on later calls; nullptr with `why` set
// when the text is not Base64, not compressed, too large or not a picture.
engine::Texture2D* textureFor(const std::string& key, const std::string& iconText, std::string& why);

}  // namespace promoteicon
