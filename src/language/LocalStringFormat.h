#pragma once

#include <string>

// A text of the string table with its first "%d" replaced by `value` in decimal; the rest of
// the text, any other '%' included, stays as it is. A text without "%d" comes back unchanged.
// Table texts come from package files, so they never reach printf as a format.
std::string formatLocalNumber(const std::string& text, int value);
