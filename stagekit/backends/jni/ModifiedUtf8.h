#pragma once

#include <string>

namespace stagekit {

// Java's strings cross JNI as "modified UTF-8": U+0000 is the two bytes C0 80, and a code
// point above U+FFFF is its UTF-16 surrogate pair, each half encoded as three bytes. The game
// keeps standard UTF-8. Bytes that are no UTF-8 (or no modified UTF-8) become U+FFFD each, so
// neither side ever sees a malformed string.
std::string toModifiedUtf8(const std::string& utf8);
std::string fromModifiedUtf8(const std::string& modified);

} // namespace stagekit
