/*
 * Turns the page's parameters into a PageAddress, going through the caller's lookup so that it
 * needs no browser itself.
 */
#include "apps/web/PageAddress.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A whole number of decimal digits from 0 to INT_MAX, or -1.
int wholeNumber(const std::string& text) {
    // strtol alone would accept signs and leading spaces.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // strtol sets errno on overflow but never clears it.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && value <= INT_MAX ? static_cast<int>(value) : -1;
}

} // namespace

PageAddress PageAddress::read(const std::function<std::string(const char*)>& parameter) {
    PageAddress address;
    // Here -1 becomes 0, the value for no song.
    address.playSong = std::max(wholeNumber(parameter("play")), 0);
    address.autoplay = parameter("autoplay") == "1";
    address.missRow = wholeNumber(parameter("miss"));
    address.adsAvailable = parameter("ads") != "off";
    address.locale = parameter("lang");
    address.gallery = parameter("scene") == "gallery";
    address.keys = parameter("keys") == "1";
    return address;
}
