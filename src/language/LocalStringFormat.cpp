/*
 * Replaces by plain text search, so "Level %d of %d" with 3 gives "Level 3 of %d".
 */
#include "language/LocalStringFormat.h"

std::string formatLocalNumber(const std::string& text, int value) {
    const std::string::size_type at = text.find("%d");
    if (at == std::string::npos)
        return text;
    std::string result = text;
    result.replace(at, 2, std::to_string(value));
    return result;
}
