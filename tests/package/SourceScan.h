#pragma once

#include <string>
#include <vector>

// Reads the game's C++ sources the way the package check needs them: comments removed, string
// literals kept, so that the names the code asks for can be collected without compiling it.
namespace source_scan {

// The code of every .h and .cpp file under `dir`, comments blanked out, in path order.
std::vector<std::string> readSources(const std::string& dir);

// `code` with every comment replaced by a space; string and character literals untouched.
std::string stripComments(const std::string& code);

// The contents of every string literal in comment-free code, escapes left as written.
std::vector<std::string> stringLiterals(const std::string& code);

// The first argument of every call of `function` in comment-free code whose first argument is
// a plain string literal, e.g. the keys of getLocalString("key").
std::vector<std::string> literalArguments(const std::string& code, const std::string& function);

} // namespace source_scan
