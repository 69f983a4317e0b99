#pragma once

#include <string>

// The device's language and country, as a phone reports them: a two-letter lower-case
// language code ("en") and a two-letter upper-case country code ("US", "" when unknown).
struct DeviceLocale {
    std::string language = "en";
    std::string country;

    // Reads a POSIX locale name: "ll", "ll_CC", "ll-CC", with an optional ".charset" and
    // "@modifier". "C", "POSIX" or anything else unreadable gives English without a country.
    static DeviceLocale parse(const std::string& locale);
    // From the LANG environment variable.
    static DeviceLocale fromEnvironment();
};
