#pragma once

#include <string>
#include <string_view>

namespace stagekit {

// Numbers as stored text, the same on every platform: the shortest text that reads back to
// the same value, and a reader that takes a whole text or nothing (no spaces, no '+', nothing
// after the number, no value out of the type's range). Independent of the C locale.
bool parseNumber(std::string_view text, int& out);
bool parseNumber(std::string_view text, float& out);
bool parseNumber(std::string_view text, double& out);
std::string formatNumber(int value);
std::string formatNumber(float value);
std::string formatNumber(double value);

// What the float and double forms use where the standard library has no floating-point
// std::from_chars/std::to_chars (emscripten's libc++): the C library's correctly rounded
// conversions behind the same rules. Only for a C library whose locale is always "C" there;
// kept public so that every build can test it against the standard library's.
bool parseFloatingFallback(std::string_view text, float& out);
bool parseFloatingFallback(std::string_view text, double& out);
std::string formatFloatingFallback(float value);
std::string formatFloatingFallback(double value);

} // namespace stagekit
