/*
 * Cuts stored text into pieces and reads integers from it without throwing on malformed digits.
 */
#include "data/TextHelpers.h"

#include <climits>
#include <cstdint>

std::vector<std::string> splitText(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The added delimiter closes the last piece like the others: "a,b" is searched as "a,b," and
    // gives "a" and "b".
    std::string rest = text + delimiter;
    size_t start = 0;
    size_t at;
    while ((at = rest.find(delimiter, start)) != std::string::npos) {
        pieces.push_back(rest.substr(start, at - start));
        start = at + delimiter.size();
    }
    return pieces;
}

int textToInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps long digit runs from overflowing, yet leaves
        // enough for INT_MIN once negated.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
