#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/base/Ref.h"
#include "stagekit/render/PixelBuffer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace stagekit {

class Image;
class PictureDecode;

// Decoded RGBA pixels kept on the CPU side, rows top first, not premultiplied. A backend that
// draws on a GPU attaches its own texture through the backend handle when it first needs it.
class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Each copies the pixels and drops any backend texture made from earlier ones.
    bool initWithImage(const Image* image);
    bool initWithData(const unsigned char* rgba, int width, int height);
    // Takes `width * height` RGBA pixels over without a copy.
    bool initWithPixels(std::vector<unsigned char>&& rgba, int width, int height);
    bool initWithPixels(PixelBuffer&& rgba, int width, int height);
    // The size now, the pixels from `decode` when first asked for (waiting for it then, or
    // decoding right there if no worker has begun). A picture that turns out broken leaves
    // the texture its size and no pixels: it draws nothing.
    bool initWithDecode(std::shared_ptr<PictureDecode> decode, int width, int height);
    bool isDecodePending() const { return _decode != nullptr; }

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // In design units: one unit per pixel.
    Size getContentSize() const;
    // Empty once released. Waits for a pending decode.
    const PixelBuffer& getPixels() const;
    const unsigned char* getData() const { return getPixels().data(); }
    // Frees the pixels once a backend has its own copy of them; the size stays. Drawing then
    // needs that copy: software drawing shows nothing of the texture.
    void releasePixels();
    bool hasPremultipliedAlpha() const { return false; }
    // Pixel bytes held by every texture alive, in every thread.
    static std::size_t getLiveBytes();
    // Told of every texture just given new pixels, on the thread that gave them, so that a
    // backend that keeps its own copy can take it at once and release these: decoded
    // pictures then never wait in memory for their first draw. Empty (the default): none.
    static void setUploader(std::function<void(Texture2D*)> uploader);

    // Smooth (bilinear) sampling when true, the default; nearest when false.
    void setAntiAliasTexParameters() { _antialias = true; }
    void setAliasTexParameters() { _antialias = false; }
    bool isAntialias() const { return _antialias; }

    // The backend's own texture; `deleter` frees it when replaced or when this texture dies.
    void* getBackendHandle() const { return _backendHandle; }
    void setBackendHandle(void* handle, std::function<void(void*)> deleter);

private:
    void releaseBackendHandle();
    void offerToUploader();
    void replacePixels(PixelBuffer&& pixels);

    // Filled from `_decode` on the first read; the texture is used on one thread only.
    mutable PixelBuffer _pixels;
    mutable std::shared_ptr<PictureDecode> _decode;
    int _width = 0;
    int _height = 0;
    bool _antialias = true;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;
};

} // namespace stagekit
