/*
 * Holds bytes from a vector or from stb_image, whose memory goes back through stbi_image_free, and
 * compares buffers by content.
 */
#include "stagekit/render/PixelBuffer.h"

#include <stb_image.h>

#include <algorithm>

namespace stagekit {

PixelBuffer::PixelBuffer(std::vector<unsigned char>&& bytes) : _vector(std::move(bytes)) {}

// Owns `bytes` from the call on: with size 0 they are freed at once.
PixelBuffer PixelBuffer::fromDecoder(unsigned char* bytes, std::size_t size) {
    PixelBuffer buffer;
    if (bytes && size > 0) {
        buffer._decoded.reset(bytes);
        buffer._size = size;
    } else if (bytes) {
        stbi_image_free(bytes);
    }
    return buffer;
}

void PixelBuffer::DecoderFree::operator()(unsigned char* bytes) const {
    stbi_image_free(bytes);
}

bool PixelBuffer::operator==(const PixelBuffer& other) const {
    // Given both ends, std::equal also finds buffers of different lengths unequal, even if one
    // begins the other.
    return std::equal(begin(), end(), other.begin(), other.end());
}

bool PixelBuffer::operator==(const std::vector<unsigned char>& bytes) const {
    return std::equal(begin(), end(), bytes.begin(), bytes.end());
}

} // namespace stagekit
