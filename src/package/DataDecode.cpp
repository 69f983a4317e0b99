/*
 * Recognises a scrambled buffer by its closing tag and restores it in place, shortening the
 * caller's size.
 */
#include "package/DataDecode.h"

#include <cstring>

namespace {

const char kTrailer[] = "dataencrypto";
// Leaves out the string's terminating zero, giving 12.
constexpr int32_t kTrailerLength = sizeof(kTrailer) - 1;

} // namespace

void lum_DataDecodeFun(const std::string& /*fileName*/, unsigned char* buffer, int32_t* size,
                       int32_t key) {
    if (!buffer || !size || *size < kTrailerLength)
        return;
    unsigned char tail[kTrailerLength];
    std::memcpy(tail, buffer + (*size - kTrailerLength), kTrailerLength);
    if (std::memcmp(tail, kTrailer, kTrailerLength) != 0)
        return;
    *size -= kTrailerLength;
    // The size is already reduced here, so a buffer holding only the tag ends up empty and the
    // loop does nothing.
    const unsigned char mask = static_cast<unsigned char>(key & 0xFF);
    for (int32_t i = 0; i < *size; ++i)
        buffer[i] ^= mask;
}
