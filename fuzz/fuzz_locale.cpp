// The device locale text (LANG) through its parser: whatever it reads is a two-letter lower
// case language and an empty or two-letter upper case country.

#include "host/common/DeviceLocale.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool isCode(const std::string& code, char from, char to) {
    return code.size() == 2 && code[0] >= from && code[0] <= to && code[1] >= from && code[1] <= to;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DeviceLocale locale =
        DeviceLocale::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!isCode(locale.language, 'a', 'z'))
        std::abort();
    if (!locale.country.empty() && !isCode(locale.country, 'A', 'Z'))
        std::abort();
    return 0;
}
