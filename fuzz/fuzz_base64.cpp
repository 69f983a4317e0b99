// The Base64 codec of the data files and stored numbers: bytes survive a round trip, and
// decoding any text gives the bytes of its longest leading run of alphabet characters.

#include "app/DataCodec.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool inAlphabet(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string encoded = vexaSaveData(bytes);
    if (encoded.size() != (size + 2) / 3 * 4 || vexaParseData(encoded) != bytes)
        std::abort();

    size_t run = 0;
    while (run < size && inAlphabet(data[run]))
        ++run;
    const std::string decoded = vexaParseData(bytes);
    const size_t expectedSize = run / 4 * 3 + (run % 4 == 3 ? 2 : run % 4 == 2 ? 1 : 0);
    if (decoded.size() != expectedSize || decoded != vexaParseData(bytes.substr(0, run)))
        std::abort();
    // Whole groups of the run encode back to the very same characters.
    const size_t whole = run / 4 * 4;
    if (vexaSaveData(decoded.substr(0, whole / 4 * 3)) != bytes.substr(0, whole))
        std::abort();
    return 0;
}
