#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An RGBA8 picture for drawing. The pixels are kept premultiplied by alpha (every renderer
// blends that way) in CPU memory until a GPU renderer first draws the texture; it uploads them
// and frees the CPU copy. Logic tests with the null renderer therefore need no GL at all.
class Texture2D : public Ref {
public:
    // Straight-alpha RGBA8 pixels (r, g, b, a bytes), rows from the top. nullptr + log when the
    // size does not match the data. Content size = pixels / the content scale factor now set.
    static Texture2D* createWithPixels(std::vector<std::uint8_t> straightRgba, int pixelsWide, int pixelsHigh);
    // Decodes a PNG or JPEG (any format SDL2_image reads). nullptr + log naming the file.
    static Texture2D* createWithImageFile(const std::string& fullPath);
    // Reads only the size from a PNG's header; the pixels are decoded the first time anything
    // asks for them (getPixels, getAlphaAt, isOpaque) or by decodeSideBySide, so a picture that
    // is never drawn is never inflated. Other formats, or a header that does not read, decode
    // at once (with the log line of createWithImageFile when that fails). Main thread only,
    // like every texture.
    static Texture2D* createWithImageFileDeferred(const std::string& fullPath);
    // How many deferred textures were made so far in the process: when it changed, a frame
    // may show pictures not decoded yet (the director then decodes them side by side).
    static std::uint64_t getDeferredCount();
    // Decodes the pending pictures among `textures` at once, on worker threads beside the
    // calling (main) thread, each as its first use would; the textures are filled in on the
    // calling thread once every decode is whole. Returns how many it decoded.
    static std::size_t decodeSideBySide(const std::vector<Texture2D*>& textures);

    // A decoded file, premultiplied and ready for a texture; `error` says why it is empty.
    struct DecodedImage {
        std::string path;
        std::vector<std::uint8_t> premultipliedRgba;
        int pixelsWide = 0, pixelsHigh = 0;
        bool opaque = false;  // no pixel's alpha below 255
        std::string error;
    };
    // The slow half of createWithImageFile, safe on any thread (it touches no engine state):
    // callers may decode several files at once and make the textures on the main thread.
    static DecodedImage decodeImageFile(const std::string& fullPath);
    // The same for a picture held in memory (a downloaded or embedded file); `name` only
    // names it in the error and in getPath().
    static DecodedImage decodeImageData(const std::string& name, const void* data, std::size_t size);
    // The main-thread half; nullptr + log when the image holds an error.
    static Texture2D* createWithDecodedImage(DecodedImage image);

    // Pixels per point for textures made from now on; the director forwards its content scale
    // factor here so this module needs no director.
    static void setDefaultContentScale(float factor);
    static float getDefaultContentScale();

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const { return {float(pixelsWide_), float(pixelsHigh_)}; }
    // In points: pixels / getContentScale().
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    bool hasPremultipliedAlpha() const { return true; }
    // No pixel's alpha is below 255 (known once decoded), so renderers may draw it without blending.
    bool isOpaque() const {
        decodePending();
        return opaque_;
    }
    // False while a deferred picture's pixels have not been decoded yet.
    bool isDecoded() const { return !pending_; }
    // The tightest rectangle (pixels, origin top-left) holding every pixel with alpha above 0,
    // found once decoded; empty when every pixel is clear. Quads may be cut to it: outside it
    // the premultiplied picture is all zero and adds nothing.
    const Rect& getOpaqueBounds() const {
        decodePending();
        return opaqueBounds_;
    }
    // The same within a rectangle of the texture (pixels, whole numbers, origin top-left), read
    // from the pixels while the CPU copy is kept (sprite frames ask at their first draw);
    // afterwards the rectangle cut to getOpaqueBounds().
    Rect findOpaqueBoundsWithin(const Rect& pixels) const;
    // The file it was decoded from ("" when made from pixels).
    const std::string& getPath() const { return path_; }

    // Linear (default) or nearest-pixel sampling.
    void setAntiAlias(bool smooth);
    bool isAntiAlias() const { return antiAlias_; }

    // Alpha (0..255) of one pixel, x right and y down from the top-left; 0 outside or once the
    // CPU copy is gone (after upload).
    std::uint8_t getAlphaAt(int x, int y) const;

    // ---- for renderers
    // Premultiplied RGBA8, rows from the top (decoded now if deferred); empty once uploaded.
    const std::vector<std::uint8_t>& getPixels() const {
        decodePending();
        return pixels_;
    }
    void releasePixels();
    // The GPU texture name; 0 until uploaded. The texture deletes it when destroyed.
    unsigned getGpuName() const { return gpuName_; }
    void setGpuName(unsigned name) { gpuName_ = name; }
    // Set when sampling changed after upload, so the renderer re-applies it once.
    bool isSamplingDirty() const { return samplingDirty_; }
    void clearSamplingDirty() { samplingDirty_ = false; }
    // Unique for the life of the process: a texture made later at the same address, or given a
    // GPU name a deleted one had, is told apart (renderers compare frames by it).
    std::uint64_t getSerial() const { return serial_; }

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    void decodePending() const {
        if (pending_)
            decodeNow();
    }
    void decodeNow() const;
    // Takes the pixels of a decode of this texture's file (or logs why there are none).
    void adoptDecoded(DecodedImage image) const;

    // Filled on first use for a deferred picture (logically const: the picture is the same).
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool pending_ = false;
    mutable bool opaque_ = false;
    mutable Rect opaqueBounds_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float contentScale_ = 1;
    std::string path_;
    unsigned gpuName_ = 0;
    bool antiAlias_ = true;
    bool samplingDirty_ = false;
    std::uint64_t serial_ = nextSerial();

    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
};

}  // namespace engine
