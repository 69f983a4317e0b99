/*
 * Keeps a picture's pixels in step with its size, its pending decode, its backend texture and a
 * byte total shared by all textures. The init methods go through replacePixels, which drops
 * whatever belonged to the old picture, and then set the new size. Those that already have pixels
 * offer the texture to the uploader last, once it is complete; a pending decode is instead
 * resolved by the first getPixels call.
 */
#include "stagekit/render/Texture2D.h"

#include "stagekit/render/Image.h"
#include "stagekit/render/PictureDecode.h"

#include <atomic>
#include <mutex>

namespace stagekit {

namespace {

// Subtract a texture's size before its buffer changes and add it afterwards, or the total drifts.
// Relaxed order is enough because the number guards no other data.
std::atomic<std::size_t> liveBytes{0};

std::mutex uploaderMutex;
// Callers hold uploaderMutex while they touch the returned slot.
std::function<void(Texture2D*)>& uploaderSlot() {
    static std::function<void(Texture2D*)> uploader;
    return uploader;
}

} // namespace

Texture2D::~Texture2D() {
    liveBytes.fetch_sub(_pixels.size(), std::memory_order_relaxed);
    releaseBackendHandle();
}

std::size_t Texture2D::getLiveBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}

void Texture2D::setUploader(std::function<void(Texture2D*)> uploader) {
    std::lock_guard<std::mutex> lock(uploaderMutex);
    uploaderSlot() = std::move(uploader);
}

void Texture2D::offerToUploader() {
    std::function<void(Texture2D*)> uploader;
    {
        std::lock_guard<std::mutex> lock(uploaderMutex);
        // Copied under the lock but called outside it, so an uploader may itself call setUploader
        // without deadlock, and a slow one holds up no other thread. A copy already taken still
        // runs after a replacement.
        uploader = uploaderSlot();
    }
    if (uploader)
        uploader(this);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image)
        return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0)
        return false;
    // The copy is complete before replacePixels runs, so rgba may even point into this texture's
    // current pixels.
    replacePixels(PixelBuffer(
        std::vector<unsigned char>(rgba, rgba + static_cast<std::size_t>(width) * height * 4)));
    _width = width;
    _height = height;
    offerToUploader();
    return true;
}

bool Texture2D::initWithPixels(std::vector<unsigned char>&& rgba, int width, int height) {
    return initWithPixels(PixelBuffer(std::move(rgba)), width, height);
}

bool Texture2D::initWithPixels(PixelBuffer&& rgba, int width, int height) {
    // The byte count must match exactly: 2 x 3 pixels need 24. On failure the texture keeps its
    // previous picture.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    replacePixels(std::move(rgba));
    _width = width;
    _height = height;
    offerToUploader();
    return true;
}

bool Texture2D::initWithDecode(std::shared_ptr<PictureDecode> decode, int width, int height) {
    if (!decode || width <= 0 || height <= 0)
        return false;
    // No uploader call follows here, as there are no pixels to take yet.
    replacePixels(PixelBuffer());
    _decode = std::move(decode);
    _width = width;
    _height = height;
    return true;
}

void Texture2D::replacePixels(PixelBuffer&& pixels) {
    releaseBackendHandle();
    _decode.reset();
    liveBytes.fetch_sub(_pixels.size(), std::memory_order_relaxed);
    _pixels = std::move(pixels);
    liveBytes.fetch_add(_pixels.size(), std::memory_order_relaxed);
}

const PixelBuffer& Texture2D::getPixels() const {
    if (_decode) {
        // The decode is detached before it is used, so it is tried once; after a failure later
        // calls return the empty buffer at once.
        std::shared_ptr<PictureDecode> decode = std::move(_decode);
        _decode.reset();
        PixelBuffer pixels = decode->take();
        const std::size_t expected = static_cast<std::size_t>(_width) * _height * 4;
        // The buffer has been empty since initWithDecode, so there is nothing to subtract from the
        // total. A result of the wrong size is dropped.
        if (pixels.size() == expected) {
            _pixels = std::move(pixels);
            liveBytes.fetch_add(_pixels.size(), std::memory_order_relaxed);
        }
    }
    return _pixels;
}

void Texture2D::releasePixels() {
    // A pending decode is given up too, otherwise the next getPixels would bring the pixels back.
    _decode.reset();
    liveBytes.fetch_sub(_pixels.size(), std::memory_order_relaxed);
    _pixels = PixelBuffer();
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(_width), static_cast<float>(_height));
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) {
    // Setting the same handle again swaps only the deleter; releasing first would free the texture
    // being attached.
    if (handle == _backendHandle) {
        _backendDeleter = std::move(deleter);
        return;
    }
    releaseBackendHandle();
    _backendHandle = handle;
    _backendDeleter = std::move(deleter);
}

void Texture2D::releaseBackendHandle() {
    if (_backendHandle && _backendDeleter)
        _backendDeleter(_backendHandle);
    // Cleared so that a second call frees nothing twice. A handle without a deleter is simply
    // forgotten.
    _backendHandle = nullptr;
    _backendDeleter = nullptr;
}

} // namespace stagekit
