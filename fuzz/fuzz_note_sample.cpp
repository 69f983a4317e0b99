// A recorded note's bytes (the package's MP3 notes) through the desktop's note decoder, at the
// mixer's rate and at an odd one.

#include "host/desktop/SampleDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int rate : {44100, 7919}) {
        const std::vector<int16_t> samples = sample_decoder::decodeMono(data, size, rate);
        // No decoded sound is longer than a minute of samples per input byte could give.
        if (samples.size() > static_cast<size_t>(rate) * 60 * (size + 1))
            std::abort();
    }
    return 0;
}
