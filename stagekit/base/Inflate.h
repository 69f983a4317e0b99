#pragma once

#include <cstddef>
#include <vector>

namespace stagekit {

// Unpacks gzip or zlib data of at most `maxSize` bytes unpacked; anything not packed is
// returned as it is. Empty when the packed data is damaged or unpacks to more than `maxSize`:
// the output never grows past the cap, so a small file cannot make a huge allocation.
std::vector<unsigned char> inflateIfPacked(const std::vector<unsigned char>& data,
                                           std::size_t maxSize);

} // namespace stagekit
