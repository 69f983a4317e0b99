#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/base/Ref.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace stagekit {

class Image;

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

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // In design units: one unit per pixel.
    Size getContentSize() const;
    // Empty once released.
    const std::vector<unsigned char>& getPixels() const { return _pixels; }
    const unsigned char* getData() const { return _pixels.data(); }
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

    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    bool _antialias = true;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;
};

} // namespace stagekit
