// The web page's address parameters as the page reads them: the input is a query string cut
// at "&" into name=value pairs, the first of each name counting.

#include "apps/web/PageAddress.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    for (std::size_t start = 0; start <= query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        values.emplace(pair.substr(0, equals),
                       equals == std::string::npos ? "" : pair.substr(equals + 1));
        start = end + 1;
    }
    const PageAddress address = PageAddress::read([&values](const char* name) {
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    });
    if (address.playSong < 0 || address.missRow < -1)
        std::abort();
    return 0;
}
