#include "stagekit/render/Image.h"

#include "stagekit/platform/FileUtils.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

namespace stagekit {

namespace {

// The formats the package uses. The decoder knows more, and some of them take a few stray
// bytes for a picture of any size.
const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const unsigned char* data, std::size_t size) {
    return size >= sizeof(kPngSignature) &&
           std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0;
}

bool isJpeg(const unsigned char* data, std::size_t size) {
    static const unsigned char jpeg[] = {0xff, 0xd8, 0xff};
    return size >= sizeof(jpeg) && std::memcmp(data, jpeg, sizeof(jpeg)) == 0;
}

// The decoder reserves memory for a PNG chunk by the length the chunk declares, before reading
// it: a few bytes could have it ask for gigabytes. Every chunk up to the end chunk must lie
// within the file.
bool pngChunksFit(const unsigned char* data, std::size_t size) {
    std::size_t at = 8; // after the signature
    while (at < size) {
        // Length, type, data, check value.
        if (size - at < 12)
            return false;
        const std::size_t length = (std::size_t{data[at]} << 24) |
                                   (std::size_t{data[at + 1]} << 16) |
                                   (std::size_t{data[at + 2]} << 8) | std::size_t{data[at + 3]};
        if (length > size - at - 12)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false;
}

} // namespace

bool Image::initWithImageFile(const std::string& path) {
    _filePath = path;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    return initWithImageData(data.data(), data.size());
}

bool Image::readSize(const unsigned char* data, std::size_t size, int& width, int& height) {
    width = height = 0;
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    if (isPng(data, size) ? !pngChunksFit(data, size) : !isJpeg(data, size))
        return false;
    int channels = 0;
    // The size a file declares is refused before any pixel memory is taken for it.
    return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) &&
           width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

PixelBuffer Image::decode(const unsigned char* data, std::size_t size, int& width, int& height) {
    int channels = 0;
    if (!readSize(data, size, width, height))
        return PixelBuffer();
    unsigned char* decoded = stbi_load_from_memory(data, static_cast<int>(size), &width, &height,
                                                   &channels, STBI_rgb_alpha);
    if (!decoded)
        return PixelBuffer();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        stbi_image_free(decoded);
        return PixelBuffer();
    }
    // Kept in the decoder's buffer: the texture takes it over from here.
    return PixelBuffer::fromDecoder(decoded, static_cast<std::size_t>(width) * height * 4);
}

bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
    _pixels = PixelBuffer();
    _width = _height = 0;
    int width = 0, height = 0;
    PixelBuffer pixels = decode(data, size, width, height);
    if (pixels.empty())
        return false;
    _pixels = std::move(pixels);
    _width = width;
    _height = height;
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    _pixels = PixelBuffer();
    _width = _height = 0;
    if (!rgba || width <= 0 || height <= 0)
        return false;
    _pixels = PixelBuffer(
        std::vector<unsigned char>(rgba, rgba + static_cast<std::size_t>(width) * height * 4));
    _width = width;
    _height = height;
    return true;
}

PixelBuffer Image::releasePixels() {
    PixelBuffer pixels = std::move(_pixels);
    _pixels = PixelBuffer();
    _width = _height = 0;
    return pixels;
}

bool Image::saveToPNG(const std::string& fullPath) const {
    if (_pixels.empty())
        return false;
    Data png;
    auto append = [](void* context, void* bytes, int size) {
        auto* out = static_cast<Data*>(context);
        auto* begin = static_cast<unsigned char*>(bytes);
        out->insert(out->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &png, _width, _height, 4, _pixels.data(), _width * 4))
        return false;
    return FileUtils::getInstance()->writeDataToFile(png, fullPath);
}

} // namespace stagekit
