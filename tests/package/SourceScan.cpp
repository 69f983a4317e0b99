/*
 * Loads C++ sources as comment-free text and pulls string literals out of it by scanning
 * characters, without a real parser. readSources passes each file through stripComments, and the
 * resulting text suits stringLiterals and literalArguments, which don't recognise comments
 * themselves and would pick up quotes inside them. Both extractors read a literal through
 * literalAt. No state is kept between calls.
 */
#include "SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace source_scan {

std::vector<std::string> readSources(const std::string& dir) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            paths.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting keeps the result order stable between
    // runs.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> sources;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back(stripComments(text.str()));
    }
    return sources;
}

std::string stripComments(const std::string& code) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        char c = code[i];
        char next = i + 1 < code.size() ? code[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < code.size() && code[i] != '\n')
                ++i;
            out += ' ';
        } else if (c == '/' && next == '*') {
            size_t end = code.find("*/", i + 2);
            i = end == std::string::npos ? code.size() : end + 2;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            // A literal, copied whole so that "//" inside it is not taken for a comment.
            out += c;
            ++i;
            while (i < code.size() && code[i] != c && code[i] != '\n') {
                // Copies the backslash here and the escaped character below, so \" doesn't end the
                // literal.
                if (code[i] == '\\' && i + 1 < code.size())
                    out += code[i++];
                out += code[i++];
            }
            if (i < code.size())
                out += code[i++];
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace {

// The literal starting at the quote `code[start]`; `end` receives the index after it.
std::string literalAt(const std::string& code, size_t start, size_t& end) {
    std::string text;
    size_t i = start + 1;
    while (i < code.size() && code[i] != '"' && code[i] != '\n') {
        if (code[i] == '\\' && i + 1 < code.size())
            text += code[i++];
        text += code[i++];
    }
    end = i + 1;
    return text;
}

bool isIdentifierChar(char c) {
    // The cast is needed because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

std::vector<std::string> stringLiterals(const std::string& code) {
    std::vector<std::string> literals;
    size_t i = 0;
    while (i < code.size()) {
        if (code[i] == '\'') {
            // Skip character literals such as '"'.
            size_t end = i + 1;
            // An escape advances two characters, so '\'' doesn't stop at its middle quote.
            while (end < code.size() && code[end] != '\'' && code[end] != '\n')
                end += code[end] == '\\' ? 2 : 1;
            i = end + 1;
        } else if (code[i] == '"') {
            size_t end = i;
            literals.push_back(literalAt(code, i, end));
            i = end;
        } else {
            ++i;
        }
    }
    return literals;
}

// Collects the first argument of each call to function when it is a single plain literal. The name
// must not be empty, or the search would never advance.
std::vector<std::string> literalArguments(const std::string& code, const std::string& function) {
    std::vector<std::string> arguments;
    size_t at = 0;
    while ((at = code.find(function, at)) != std::string::npos) {
        size_t after = at + function.size();
        // Rejects matches inside longer identifiers: searching for "get" skips "target(" and
        // "get2(".
        bool whole = (at == 0 || !isIdentifierChar(code[at - 1])) &&
                     (after >= code.size() || !isIdentifierChar(code[after]));
        // Advancing before the checks lets every continue move on, and still finds calls nested in
        // the arguments.
        at = after;
        if (!whole)
            continue;
        size_t i = after;
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        if (i >= code.size() || code[i] != '(')
            continue;
        ++i;
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        if (i >= code.size() || code[i] != '"')
            continue;
        size_t end = i;
        std::string text = literalAt(code, i, end);
        while (end < code.size() && std::isspace(static_cast<unsigned char>(code[end])))
            ++end;
        // Only a literal that is the whole argument names a key ("a" + b does not).
        if (end < code.size() && (code[end] == ')' || code[end] == ','))
            arguments.push_back(text);
    }
    return arguments;
}

} // namespace source_scan
