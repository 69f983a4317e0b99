#include "stagekit/base/Inflate.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace stagekit {

namespace {

constexpr std::size_t kFirstGuess = 64 * 1024;

// Decodes into buffers that double from a first guess up to the cap, as the stream's size
// is not known before; stb's decoder fails a stream that does not fit.
template <typename Decode>
std::vector<unsigned char> inflateCapped(const char* bytes, int size, std::size_t maxSize,
                                         Decode decode) {
    maxSize = std::min<std::size_t>(maxSize, INT_MAX - 1);
    for (std::size_t capacity = std::min(kFirstGuess, maxSize);;
         capacity = std::min(capacity * 2, maxSize)) {
        // One byte past the cap tells a stream of exactly the cap from a longer one.
        std::vector<unsigned char> out(capacity + 1);
        const int written =
            decode(reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()), bytes, size);
        if (written >= 0 && static_cast<std::size_t>(written) <= capacity) {
            out.resize(static_cast<std::size_t>(written));
            return out;
        }
        if (capacity >= maxSize)
            return {};
    }
}

} // namespace

std::vector<unsigned char> inflateIfPacked(const std::vector<unsigned char>& data,
                                           std::size_t maxSize) {
    if (data.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(data.size());
    const char* bytes = reinterpret_cast<const char*>(data.data());
    if (size > 18 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 8) {
        const unsigned char flags = data[3];
        std::size_t pos = 10;
        if (flags & 4) { // extra field
            if (pos + 2 > data.size())
                return {};
            pos += 2 + (data[pos] | (data[pos + 1] << 8));
        }
        for (unsigned char field : {8, 16}) { // name, comment: zero-terminated
            if (flags & field) {
                while (pos < data.size() && data[pos] != 0)
                    ++pos;
                ++pos;
            }
        }
        if (flags & 2) // header checksum
            pos += 2;
        if (pos + 8 >= data.size())
            return {};
        return inflateCapped(bytes + pos, size - static_cast<int>(pos) - 8, maxSize,
                             stbi_zlib_decode_noheader_buffer);
    }
    if (size > 2 && data[0] == 0x78 && ((data[0] << 8) | data[1]) % 31 == 0)
        return inflateCapped(bytes, size, maxSize, stbi_zlib_decode_buffer);
    return data;
}

} // namespace stagekit
