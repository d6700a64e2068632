#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <libdeflate.h>
#include <spng.h>
#include <sys/stat.h>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace engine {

namespace {
float defaultContentScale = 1;
std::uint64_t deferredCount = 0;  // main thread only, like the textures

// c * a / 255 rounded to the nearest, exact for every pair of bytes, without a division.
inline std::uint8_t scaleByAlpha(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Premultiplies `count` straight-alpha pixels from `from` into `to`, which may be the same
// place or lie before it (decoded rows move up over their filter bytes in the same pass); true
// when every pixel is opaque (the pass reads each alpha anyway, so knowing costs nothing).
bool premultiplyPixels(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    std::size_t i = 0;
    unsigned all = 255;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, with the same rounding as scaleByAlpha: c * a + 128
    // fits 16 bits for every pair of bytes. Alpha is multiplied by 255, which keeps it. Each
    // block is read whole before it is written, so a destination a little before the source is safe.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i ones = _mm_set1_epi8(-1);
    __m128i seen = ones;
    auto scale = [&](__m128i wide) {
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xff), 0xff);
        alpha = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLanes);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(wide, alpha), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        seen = _mm_and_si128(seen, pixels);
        // Most of a sheet is wholly opaque or wholly clear, which premultiplying keeps or zeroes.
        const int alphaBits = 0x8888;
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, ones)) & alphaBits) == alphaBits) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), pixels);
            continue;
        }
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, zero)) & alphaBits) == alphaBits) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), zero);
            continue;
        }
        const __m128i low = scale(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), _mm_packus_epi16(low, high));
    }
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), seen);
    all = lanes[3] & lanes[7] & lanes[11] & lanes[15];
#endif
    for (; i < count; ++i) {
        const std::uint8_t r = from[i * 4], g = from[i * 4 + 1], b = from[i * 4 + 2], a = from[i * 4 + 3];
        all &= a;
        to[i * 4] = scaleByAlpha(r, a);
        to[i * 4 + 1] = scaleByAlpha(g, a);
        to[i * 4 + 2] = scaleByAlpha(b, a);
        to[i * 4 + 3] = a;
    }
    return all == 255;
}

bool premultiply(std::vector<std::uint8_t>& rgba) { return premultiplyPixels(rgba.data(), rgba.data(), rgba.size() / 4); }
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
    texture->opaque_ = premultiply(straightRgba);
    texture->pixels_ = std::move(straightRgba);
    texture->pixelsWide_ = pixelsWide;
    texture->pixelsHigh_ = pixelsHigh;
    texture->contentScale_ = defaultContentScale;
    texture->opaqueBounds_ = texture->findOpaqueBoundsWithin(Rect({}, texture->getContentSizeInPixels()));
    texture->autorelease();
    return texture;
}

// Takes the surface over; fills the pixels of `image` or its error.
static Texture2D::DecodedImage decodeSurface(Texture2D::DecodedImage image, SDL_Surface* loaded);

namespace {

// Bounds what one file may make the decoder allocate (a 16384-pixel side is beyond any GPU
// texture this game makes), and the size of the chunks it keeps.
constexpr std::uint32_t kLargestSide = 16384;
constexpr std::size_t kLargestChunk = std::size_t(1) << 24;

struct SpngFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Spng = std::unique_ptr<spng_ctx, SpngFree>;

struct InflaterFree {
    void operator()(libdeflate_decompressor* inflater) const { libdeflate_free_decompressor(inflater); }
};
using Inflater = std::unique_ptr<libdeflate_decompressor, InflaterFree>;

Spng openSpng() {
    Spng context(spng_ctx_new(0));
    if (context) {
        spng_set_image_limits(context.get(), kLargestSide, kLargestSide);
        spng_set_chunk_limits(context.get(), kLargestChunk, kLargestChunk);
    }
    return context;
}

bool isPng(const void* data, std::size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The game's own sheets are 8-bit RGBA, not interlaced, with no row filter (the generator
// writes them so): their pixels are the inflated image data less each row's filter byte.
// libdeflate inflates that about four times as fast as zlib does inside libspng, and the rows
// are premultiplied as they move up over their filter bytes, so the pixels are written once.
// The checks libspng makes on such a file stay: each chunk's CRC, the stream's Adler-32, the
// size limits and the exact length of the inflated data. False, with `image` untouched, for a
// file of any other kind or with any other chunk, and for one that fails a check: libspng then
// decodes it or says what is wrong.
bool decodePlainRgbaPng(Texture2D::DecodedImage& image, const unsigned char* data, std::size_t size) {
    struct Chunk {
        const unsigned char* type;
        const unsigned char* body;
        std::uint32_t length;
    };
    std::size_t at = 8;  // past the signature
    auto next = [&](Chunk& chunk) {
        if (size - at < 12)
            return false;
        chunk.length = bigEndian32(data + at);
        if (chunk.length > 0x7fffffffu || size - at - 12 < chunk.length)
            return false;
        chunk.type = data + at + 4;
        chunk.body = data + at + 8;
        at += 12 + std::size_t(chunk.length);
        return libdeflate_crc32(0, chunk.type, chunk.length + 4) == bigEndian32(chunk.body + chunk.length);
    };
    auto is = [](const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; };

    Chunk chunk{};
    if (!next(chunk) || !is(chunk, "IHDR") || chunk.length != 13)
        return false;
    const std::uint32_t wide = bigEndian32(chunk.body), high = bigEndian32(chunk.body + 4);
    // Depth 8, colour type 6 (RGBA), deflate, adaptive filtering, not interlaced.
    const unsigned char plain[5] = {8, 6, 0, 0, 0};
    if (wide == 0 || high == 0 || wide > kLargestSide || high > kLargestSide ||
        std::memcmp(chunk.body + 8, plain, sizeof plain) != 0)
        return false;
    // Nothing but IDAT chunks up to IEND; one chunk is inflated where it lies, several joined.
    std::vector<Chunk> parts;
    bool read = false;
    while ((read = next(chunk)) && is(chunk, "IDAT"))
        parts.push_back(chunk);
    if (!read || parts.empty() || !is(chunk, "IEND"))
        return false;
    const unsigned char* stream = parts[0].body;
    std::size_t streamSize = parts[0].length;
    std::vector<unsigned char> joined;
    if (parts.size() > 1) {
        for (const Chunk& part : parts)
            joined.insert(joined.end(), part.body, part.body + part.length);
        stream = joined.data();
        streamSize = joined.size();
    }

    const std::size_t rowBytes = std::size_t(wide) * 4;
    const std::size_t inflated = (rowBytes + 1) * high;
    std::vector<std::uint8_t> pixels(inflated);
    Inflater inflater(libdeflate_alloc_decompressor());
    // Given no place for the length it made, libdeflate fails unless it is exactly `inflated`.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), stream, streamSize, pixels.data(), inflated,
                                                nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    for (std::uint32_t row = 0; row < high; ++row)
        if (pixels[row * (rowBytes + 1)] != 0)
            return false;  // filtered rows: libspng undoes the filters
    bool opaque = true;
    for (std::uint32_t row = 0; row < high; ++row)
        opaque = premultiplyPixels(pixels.data() + row * (rowBytes + 1) + 1, pixels.data() + row * rowBytes, wide) &&
                 opaque;
    pixels.resize(rowBytes * high);
    image.premultipliedRgba = std::move(pixels);
    image.pixelsWide = static_cast<int>(wide);
    image.pixelsHigh = static_cast<int>(high);
    image.opaque = opaque;
    return true;
}

// PNGs decode straight into the image's pixels (no surface, no copy); straight alpha, no gamma,
// a tRNS chunk applied, as SDL2_image decodes them.
Texture2D::DecodedImage decodePng(Texture2D::DecodedImage image, const void* data, std::size_t size) {
    if (decodePlainRgbaPng(image, static_cast<const unsigned char*>(data), size))
        return image;
    Spng context = openSpng();
    int result = context ? spng_set_png_buffer(context.get(), data, size) : SPNG_EMEM;
    spng_ihdr header{};
    std::size_t bytes = 0;
    if (result == 0)
        result = spng_get_ihdr(context.get(), &header);
    if (result == 0)
        result = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &bytes);
    if (result == 0) {
        image.premultipliedRgba.resize(bytes);
        result = spng_decode_image(context.get(), image.premultipliedRgba.data(), bytes, SPNG_FMT_RGBA8,
                                   SPNG_DECODE_TRNS);
    }
    if (result != 0) {
        image.premultipliedRgba = {};
        image.error = "cannot decode " + image.path + ": " + spng_strerror(result);
        return image;
    }
    image.pixelsWide = static_cast<int>(header.width);
    image.pixelsHigh = static_cast<int>(header.height);
    image.opaque = premultiply(image.premultipliedRgba);
    return image;
}

// The cores this process may run on (its affinity), at least 1.
unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    // In one read of the size the file has now (the loop below takes whatever follows, should
    // it have grown since).
    struct stat status {};
    if (::fstat(fileno(file.get()), &status) == 0 && status.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    }
    unsigned char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return !std::ferror(file.get());
}

}  // namespace

Texture2D::DecodedImage Texture2D::decodeImageFile(const std::string& fullPath) {
    DecodedImage image;
    image.path = fullPath;
    std::vector<unsigned char> bytes;
    if (readFile(fullPath, bytes) && isPng(bytes.data(), bytes.size()))
        return decodePng(std::move(image), bytes.data(), bytes.size());
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        image.error = std::string("cannot decode ") + fullPath + ": " + IMG_GetError();
        return image;
    }
    return decodeSurface(std::move(image), loaded);
}

Texture2D::DecodedImage Texture2D::decodeImageData(const std::string& name, const void* data, std::size_t size) {
    DecodedImage image;
    image.path = name;
    if (isPng(data, size))
        return decodePng(std::move(image), data, size);
    SDL_RWops* stream = size <= static_cast<std::size_t>(INT_MAX) ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        image.error = std::string("cannot decode ") + name + ": " + IMG_GetError();
        return image;
    }
    return decodeSurface(std::move(image), loaded);
}

static Texture2D::DecodedImage decodeSurface(Texture2D::DecodedImage image, SDL_Surface* loaded) {
    const std::string& fullPath = image.path;
    // ABGR8888 is R, G, B, A in memory order on little-endian machines; SDL names it RGBA32.
    // PNGs with alpha usually decode to it already.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        image.error = std::string("cannot convert ") + fullPath + " to RGBA: " + SDL_GetError();
        return image;
    }
    const int wide = rgba->w, high = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(wide) * 4;
    std::vector<std::uint8_t>& pixels = image.premultipliedRgba;
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    if (static_cast<std::size_t>(rgba->pitch) == rowBytes) {
        pixels.assign(source, source + rowBytes * static_cast<std::size_t>(high));
    } else {
        pixels.reserve(rowBytes * static_cast<std::size_t>(high));
        for (int row = 0; row < high; ++row) {
            const std::uint8_t* line = source + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
            pixels.insert(pixels.end(), line, line + rowBytes);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    image.opaque = premultiply(pixels);
    image.pixelsWide = wide;
    image.pixelsHigh = high;
    return image;
}

Texture2D* Texture2D::createWithDecodedImage(DecodedImage image) {
    if (!image.error.empty()) {
        log("Texture2D: %s", image.error.c_str());
        return nullptr;
    }
    if (image.pixelsWide <= 0 || image.pixelsHigh <= 0) {
        log("Texture2D: %s holds no pixels", image.path.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->pixels_ = std::move(image.premultipliedRgba);
    texture->opaque_ = image.opaque;
    texture->pixelsWide_ = image.pixelsWide;
    texture->pixelsHigh_ = image.pixelsHigh;
    texture->contentScale_ = defaultContentScale;
    texture->path_ = std::move(image.path);
    texture->opaqueBounds_ = texture->findOpaqueBoundsWithin(Rect({}, texture->getContentSizeInPixels()));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImageFile(const std::string& fullPath) {
    return createWithDecodedImage(decodeImageFile(fullPath));
}

Texture2D* Texture2D::createWithImageFileDeferred(const std::string& fullPath) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
    Spng context = file ? openSpng() : nullptr;
    spng_ihdr header{};
    if (!context || spng_set_png_file(context.get(), file.get()) != 0 || spng_get_ihdr(context.get(), &header) != 0)
        return createWithImageFile(fullPath);  // not a PNG, or a broken one: decoded (or refused) now
    auto* texture = new Texture2D();
    texture->pending_ = true;
    ++deferredCount;
    texture->pixelsWide_ = static_cast<int>(header.width);
    texture->pixelsHigh_ = static_cast<int>(header.height);
    texture->contentScale_ = defaultContentScale;
    texture->path_ = fullPath;
    texture->opaqueBounds_ = Rect({}, texture->getContentSizeInPixels());  // until decoded: all of it may show
    texture->autorelease();
    return texture;
}

void Texture2D::decodeNow() const { adoptDecoded(decodeImageFile(path_)); }

void Texture2D::adoptDecoded(DecodedImage image) const {
    pending_ = false;
    if (!image.error.empty()) {
        log("Texture2D: %s", image.error.c_str());
        return;
    }
    // The file changed since its header was read: its pixels would not fit what was laid out.
    if (image.pixelsWide != pixelsWide_ || image.pixelsHigh != pixelsHigh_) {
        log("Texture2D: %s is now %d x %d, not %d x %d; not drawn", path_.c_str(), image.pixelsWide,
            image.pixelsHigh, pixelsWide_, pixelsHigh_);
        return;
    }
    pixels_ = std::move(image.premultipliedRgba);
    opaque_ = image.opaque;
    opaqueBounds_ = Rect();  // measured afresh from the pixels
    opaqueBounds_ = findOpaqueBoundsWithin(Rect({}, getContentSizeInPixels()));
}

std::uint64_t Texture2D::getDeferredCount() { return deferredCount; }

std::size_t Texture2D::decodeSideBySide(const std::vector<Texture2D*>& textures) {
    std::vector<const Texture2D*> pending;
    for (const Texture2D* texture : textures)
        if (texture && texture->pending_ && std::find(pending.begin(), pending.end(), texture) == pending.end())
            pending.push_back(texture);
    // With one core to run on, threads would only take turns: one after the other here.
    if (usableCores() < 2) {
        for (const Texture2D* texture : pending)
            texture->decodeNow();
        return pending.size();
    }
    // The calling thread decodes the first file while the others run beside it. Each decode
    // fills its own DecodedImage and touches no texture; future::get hands it over whole.
    std::vector<std::future<DecodedImage>> others;
    for (std::size_t i = 1; i < pending.size(); ++i)
        others.push_back(std::async(std::launch::async, &Texture2D::decodeImageFile, pending[i]->path_));
    if (!pending.empty())
        pending[0]->decodeNow();
    for (std::size_t i = 1; i < pending.size(); ++i)
        pending[i]->adoptDecoded(others[i - 1].get());
    return pending.size();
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
    decodePending();
    if (pixels_.empty() || x < 0 || y < 0 || x >= pixelsWide_ || y >= pixelsHigh_)
        return 0;
    return pixels_[(static_cast<std::size_t>(y) * pixelsWide_ + x) * 4 + 3];
}

// Reads only the clear margins: rows from the top and bottom until one shows a pixel, then each
// remaining row from either side up to the widest extent found so far.
Rect Texture2D::findOpaqueBoundsWithin(const Rect& area) const {
    const int x0 = std::max(0, static_cast<int>(std::floor(area.getMinX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.getMinY())));
    const int x1 = std::min(pixelsWide_, static_cast<int>(std::ceil(area.getMaxX())));
    const int y1 = std::min(pixelsHigh_, static_cast<int>(std::ceil(area.getMaxY())));
    if (x1 <= x0 || y1 <= y0)
        return {};
    decodePending();
    const Rect whole(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
    if (opaque_)
        return whole;
    const bool everything = x0 == 0 && y0 == 0 && x1 == pixelsWide_ && y1 == pixelsHigh_;
    if (pixels_.empty() || (everything && opaqueBounds_.size.width > 0)) {
        const Rect& b = opaqueBounds_;
        const float minX = std::max(whole.getMinX(), b.getMinX()), maxX = std::min(whole.getMaxX(), b.getMaxX());
        const float minY = std::max(whole.getMinY(), b.getMinY()), maxY = std::min(whole.getMaxY(), b.getMaxY());
        if (maxX <= minX || maxY <= minY)
            return {};
        return {minX, minY, maxX - minX, maxY - minY};
    }
    auto alpha = [&](int x, int y) { return pixels_[(static_cast<std::size_t>(y) * pixelsWide_ + x) * 4 + 3]; };
    auto rowShows = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (alpha(x, y))
                return true;
        return false;
    };
    int top = y0;
    while (top < y1 && !rowShows(top))
        ++top;
    if (top == y1)
        return {};
    int bottom = y1 - 1;
    while (bottom > top && !rowShows(bottom))
        --bottom;
    int left = x1, right = x0 - 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = x0; x < left; ++x)
            if (alpha(x, y)) {
                left = x;
                break;
            }
        for (int x = x1 - 1; x > right; --x)
            if (alpha(x, y)) {
                right = x;
                break;
            }
    }
    return {float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
}

void Texture2D::releasePixels() {
    pending_ = false;
    std::vector<std::uint8_t>().swap(pixels_);
}

}  // namespace engine
