#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace stagekit {

// RGBA bytes of a picture, either in a vector or in the decoder's own buffer, which is taken
// over as it is: a decoded picture reaches its texture without a copy (and without faulting
// in a second picture's worth of fresh pages).
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(std::vector<unsigned char>&& bytes);
    // Takes over `size` bytes that stb_image allocated; null gives an empty buffer.
    static PixelBuffer fromDecoder(unsigned char* bytes, std::size_t size);

    const unsigned char* data() const { return _decoded ? _decoded.get() : _vector.data(); }
    std::size_t size() const { return _decoded ? _size : _vector.size(); }
    bool empty() const { return size() == 0; }
    const unsigned char& operator[](std::size_t i) const { return data()[i]; }
    const unsigned char* begin() const { return data(); }
    const unsigned char* end() const { return data() + size(); }

    bool operator==(const PixelBuffer& other) const;
    bool operator==(const std::vector<unsigned char>& bytes) const;

private:
    struct DecoderFree {
        void operator()(unsigned char* bytes) const;
    };
    std::vector<unsigned char> _vector;
    std::unique_ptr<unsigned char, DecoderFree> _decoded;
    std::size_t _size = 0;
};

} // namespace stagekit
