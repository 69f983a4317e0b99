#pragma once

#include "stagekit/base/Ref.h"
#include "stagekit/render/PixelBuffer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace stagekit {

// A picture decoded to RGBA8 (PNG or JPEG through stb_image), rows top first.
// Safe to use on a worker thread: it touches nothing shared but FileUtils' reads.
class Image : public Ref {
public:
    // The widest and tallest picture decoded; larger ones are refused before decoding.
    static constexpr int kMaxSide = 8192;

    Image() = default;

    // Reads through FileUtils, so package pictures pass the decode hook first.
    bool initWithImageFile(const std::string& path);
    // False for anything but PNG and JPEG, and for pictures wider or taller than kMaxSide.
    bool initWithImageData(const unsigned char* data, std::size_t size);
    // The checks initWithImageData makes before it decodes, and the size the file declares:
    // a picture that passes them may still turn out broken further in.
    static bool readSize(const unsigned char* data, std::size_t size, int& width, int& height);
    // What initWithImageData decodes, without an image around it (an image is a counted
    // object; a worker decoding for a texture makes none). Empty when it does not decode.
    static PixelBuffer decode(const unsigned char* data, std::size_t size, int& width, int& height);
    // Copies `width * height` RGBA pixels.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const unsigned char* getData() const { return _pixels.data(); }
    std::size_t getDataLen() const { return _pixels.size(); }
    // The decoder's own buffer for a decoded picture.
    const PixelBuffer& getPixels() const { return _pixels; }
    // Hands the pixels over without a copy; the image is empty after.
    PixelBuffer releasePixels();
    // The path given to initWithImageFile.
    const std::string& getFilePath() const { return _filePath; }

    // Writes a PNG to `fullPath` as a whole (never half a file).
    bool saveToPNG(const std::string& fullPath) const;

private:
    PixelBuffer _pixels;
    int _width = 0;
    int _height = 0;
    std::string _filePath;
};

} // namespace stagekit
