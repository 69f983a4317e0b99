/*
 * Cuts a POSIX locale name into language and country, checks both and normalises their case;
 * whatever fails the check keeps the default.
 */
#include "host/common/DeviceLocale.h"

#include <cctype>
#include <cstdlib>

namespace {

bool isLetters(const std::string& text) {
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

} // namespace

DeviceLocale DeviceLocale::parse(const std::string& locale) {
    DeviceLocale result;
    // "de_AT.UTF-8@euro" is cut to "de_AT"; with neither sign present the whole text stays.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t separator = name.find_first_of("_-");
    std::string language = name.substr(0, separator);
    std::string country = separator == std::string::npos ? "" : name.substr(separator + 1);
    // "C", "POSIX" and "" leave here with "en" and no country.
    if (language.size() != 2 || !isLetters(language))
        return result;
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    result.language = language;
    // A bad country does not spoil the language: "zh_Hans_CN" gives "zh" and "".
    if (country.size() == 2 && isLetters(country)) {
        for (char& c : country)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        result.country = country;
    }
    return result;
}

DeviceLocale DeviceLocale::fromEnvironment() {
    const char* lang = std::getenv("LANG");
    return parse(lang ? lang : "");
}
