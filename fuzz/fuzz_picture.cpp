// Pictures as the package delivers them: through the descrambling hook, then decoded; and the
// same bytes decoded as they are.

#include "package/DataDecode.h"

#include "stagekit/render/Image.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    stagekit::Image plain;
    if (plain.initWithImageData(data, size) &&
        (plain.getWidth() > stagekit::Image::kMaxSide ||
         plain.getDataLen() != static_cast<size_t>(plain.getWidth()) * plain.getHeight() * 4))
        std::abort();

    std::vector<unsigned char> buffer(data, data + size);
    int32_t length = static_cast<int32_t>(size);
    lum_DataDecodeFun("img/picture.png", buffer.data(), &length, 0x5a);
    if (length < 0 || static_cast<size_t>(length) > size)
        std::abort();
    stagekit::Image unscrambled;
    unscrambled.initWithImageData(buffer.data(), static_cast<size_t>(length));
    return 0;
}
