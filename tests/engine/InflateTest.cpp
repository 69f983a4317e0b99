/*
 * Builds zlib and gzip streams by hand and checks what `inflateIfPacked` makes of them under a
 * size cap. A patterned payload is cut into stored deflate blocks, which the two wrappers enclose
 * in their own header and trailer, so no compressor is needed. The table then compares each result
 * with the exact bytes expected.
 */
#include "stagekit/base/Inflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using stagekit::inflateIfPacked;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes payload(std::size_t size) {
    Bytes bytes(size);
    // `i * 7` alone repeats every 256 bytes; the second term breaks that, so byte 0 is 0 and byte
    // 256 is 1. A chunk unpacked to the wrong place therefore shows.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

// `data` as deflate's stored blocks: what a packer writes for bytes that do not compress.
Bytes storedBlocks(const Bytes& data) {
    Bytes out;
    std::size_t pos = 0;
    // The body runs once even for empty data, since a stream needs a final block.
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
        // Flag byte, then the length and its complement, low byte first: 1000 gives 1, e8 03, 17
        // fc.
        out.push_back(pos + n == data.size() ? 1 : 0);
        out.push_back(n & 0xff);
        out.push_back(n >> 8);
        out.push_back(~n & 0xff);
        out.push_back((~n >> 8) & 0xff);
        out.insert(out.end(), data.begin() + pos, data.begin() + pos + n);
        pos += n;
    } while (pos < data.size());
    return out;
}

Bytes zlibOf(const Bytes& data) {
    Bytes out = {0x78, 0x01};
    const Bytes blocks = storedBlocks(data);
    out.insert(out.end(), blocks.begin(), blocks.end());
    // Adler-32 of the unpacked bytes, stored high byte first.
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = b << 16 | a;
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<unsigned char>(adler >> shift));
    return out;
}

Bytes gzipOf(const Bytes& data) {
    // The flags byte is 0, so no optional fields follow and the blocks start at byte 10.
    Bytes out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    const Bytes blocks = storedBlocks(data);
    out.insert(out.end(), blocks.begin(), blocks.end());
    // The checksum and size trailer, which the unpacking does not read.
    out.insert(out.end(), 8, 0);
    return out;
}

} // namespace

TEST(InflateTest, PackedDataUnpacksUpToTheCapAndNoFurther) {
    const Bytes small = payload(1000), large = payload(300000);
    Bytes truncated = zlibOf(large);
    truncated.resize(truncated.size() / 2);
    // An overrun or a cut stream gives nothing at all, not the part that fitted. Unpacked input
    // comes back whole even when longer than the cap.
    struct Case {
        const char* name;
        Bytes packed;
        std::size_t cap;
        Bytes expected;
    } cases[] = {
        {"zlib at the cap", zlibOf(small), 1000, small},
        {"zlib one byte past the cap", zlibOf(small), 999, {}},
        {"zlib needing several larger buffers", zlibOf(large), 1 << 20, large},
        {"zlib far past a cap of a few buffers", zlibOf(large), 200000, {}},
        {"gzip at the cap", gzipOf(small), 1000, small},
        {"gzip past the cap", gzipOf(small), 999, {}},
        {"zlib cut short", truncated, 1 << 20, {}},
        {"not packed", Bytes{'h', 'e', 'l', 'l', 'o'}, 1, Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = inflateIfPacked(c.packed, c.cap);
        EXPECT_EQ(out.size(), c.expected.size());
        EXPECT_TRUE(out == c.expected);
    }
}
