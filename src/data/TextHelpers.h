#pragma once

#include <string>
#include <vector>

// The text helpers of the stored state: the day stamps and the game state store read their
// entries with them.

// Cuts `text` at every `delimiter`, keeping empty pieces; a text ending with the delimiter
// gives a last empty piece. An empty delimiter gives the text as one piece.
std::vector<std::string> splitText(const std::string& text, const std::string& delimiter);
// The decimal integer at the start of `text` (optional sign), clamped to the int range; 0 when
// the text does not start with a number.
int textToInt(const std::string& text);
