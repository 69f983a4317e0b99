/*
 * Converts ints, floats and doubles to text and back. Ints go through std::from_chars and
 * std::to_chars; the floating types do the same where the library offers it, and otherwise use a
 * fallback on strtod and snprintf. The fallback checks the grammar before parsing, and formats by
 * adding digits until its own parser gives the value back. The parsers write their output argument
 * only on success, so a caller can preset a default.
 */
#include "stagekit/base/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libstdc++ says so when its floating-point conversions exist; libc++ 14 has none.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define STAGEKIT_HAVE_FLOAT_CHARCONV 1
#else
#define STAGEKIT_HAVE_FLOAT_CHARCONV 0
#endif

namespace stagekit {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// word must be lower case, since only the letters of text are folded. The folding covers ASCII
// alone and so does not depend on the locale.
bool equalsIgnoringCase(std::string_view text, const char* word) {
    const std::size_t length = std::strlen(word);
    if (text.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// What std::from_chars takes in its general format: an optional '-', digits with at most one
// '.', at least one digit, an optional exponent; or inf, infinity, nan, nan(chars).
bool isFloatingText(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::string_view rest = text.substr(i);
    if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity") ||
        equalsIgnoringCase(rest, "nan"))
        return true;
    // The length test keeps size() - 5 from wrapping below zero; the shortest match, nan(), has
    // nothing between the brackets.
    if (rest.size() > 4 && equalsIgnoringCase(rest.substr(0, 4), "nan(") && rest.back() == ')') {
        for (char c : rest.substr(4, rest.size() - 5))
            if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
                return false;
        return true;
    }
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // do not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        // An exponent mark needs digits after it: "1e5" passes, "1e" and "1e+" do not.
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, such as a trailing space or the x of "0x10", makes the whole text
    // invalid.
    return i == text.size();
}

// One specialisation per type, so that a float is rounded once by strtof rather than first to
// double and then to float.
template <typename T> T toFloating(const char* text, char** end);
template <> float toFloating<float>(const char* text, char** end) {
    return std::strtof(text, end);
}
template <> double toFloating<double>(const char* text, char** end) {
    return std::strtod(text, end);
}

template <typename T> bool parseFallback(std::string_view text, T& out) {
    // strtod by itself would also take leading spaces, a '+' and hexadecimal, so this check has to
    // come first.
    if (!isFloatingText(text))
        return false;
    const std::string copy(text); // strtod needs the terminating NUL
    char* end = nullptr;
    // The C library sets errno on a range error but does not clear it on success, so an old ERANGE
    // would otherwise be mistaken for a new one.
    errno = 0;
    const T value = toFloating<T>(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return false;
    // Out of range: too large, or so small that nothing but zero is left. A subnormal result
    // is still the nearest value and is kept.
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        return false;
    out = value;
    return true;
}

// maxDigits must be enough for any value of T to read back exactly, which is 9 for float and 17
// for double; the search below relies on it.
template <typename T> std::string formatFallback(T value, int maxDigits) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back to the same value.
    char scientific[64];
    // Tries one significant digit, then two, and so on. 250 prints as "2e+02" or "3e+02" and
    // fails, then as "2.5e+02", which reads back, so digits ends at 2.
    int digits = 1;
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        T back;
        if (parseFallback(scientific, back) && back == value)
            break;
    }
    // A loop that runs out leaves digits one above maxDigits.
    digits = std::min(digits, maxDigits);
    // The same digits in plain notation when that is shorter ("250", not "2.5e+02").
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    char general[64];
    std::snprintf(general, sizeof general, "%.*g", digits, static_cast<double>(value));
    char fixed[512];
    // The decimals needed to show the chosen digits: 250 has 2 digits and exponent 2, so -1
    // becomes 0 and gives "250"; 0.025 has exponent -2, so 3 decimals give "0.025". The buffer has
    // room for the 309 integer digits of the largest double.
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    T back;
    // Plain notation wins a tie in length, but only if it still reads back to the same value.
    if (std::strlen(fixed) <= std::strlen(general) && parseFallback(fixed, back) && back == value)
        return fixed;
    return general;
}

#if STAGEKIT_HAVE_FLOAT_CHARCONV
template <typename T> bool parseCharconv(std::string_view text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    T value;
    auto result = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so the end pointer has to be compared
    // to reject texts such as "1.5x".
    if (result.ec != std::errc() || result.ptr != end || text.empty())
        return false;
    out = value;
    return true;
}

template <typename T> std::string formatCharconv(T value) {
    char buffer[64];
    // Without a format or precision, to_chars itself picks the shortest text that reads back
    // exactly. It writes no terminating NUL, hence the string built from two pointers.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
#endif

} // namespace

bool parseNumber(std::string_view text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int value;
    auto result = std::from_chars(begin, end, value);
    // Rejects out-of-range numbers through ec and trailing characters through ptr: "12a" stops at
    // the a and fails.
    if (result.ec != std::errc() || result.ptr != end || text.empty())
        return false;
    out = value;
    return true;
}

std::string formatNumber(int value) {
    // The longest int, -2147483648, takes 11 characters.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool parseFloatingFallback(std::string_view text, float& out) {
    return parseFallback(text, out);
}

bool parseFloatingFallback(std::string_view text, double& out) {
    return parseFallback(text, out);
}

std::string formatFloatingFallback(float value) {
    return formatFallback(value, 9);
}

std::string formatFloatingFallback(double value) {
    return formatFallback(value, 17);
}

#if STAGEKIT_HAVE_FLOAT_CHARCONV
bool parseNumber(std::string_view text, float& out) {
    return parseCharconv(text, out);
}
bool parseNumber(std::string_view text, double& out) {
    return parseCharconv(text, out);
}
std::string formatNumber(float value) {
    return formatCharconv(value);
}
std::string formatNumber(double value) {
    return formatCharconv(value);
}
#else
// Same signatures as the branch above, so callers do not notice which conversion was built in.
bool parseNumber(std::string_view text, float& out) {
    return parseFallback(text, out);
}
bool parseNumber(std::string_view text, double& out) {
    return parseFallback(text, out);
}
std::string formatNumber(float value) {
    return formatFallback(value, 9);
}
std::string formatNumber(double value) {
    return formatFallback(value, 17);
}
#endif

} // namespace stagekit
