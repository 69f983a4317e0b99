/*
 * Builds one JSON object per event as text and appends it as a line to a log file. Both logEvent
 * overloads join the current UTC time and the quoted name and hand the line to append, which works
 * out the path and opens, writes and closes the file for each event, so no handle stays open
 * between calls. quote keeps a line parseable, with utf8Length deciding which multi-byte sequences
 * may pass unchanged.
 */
#include "host/common/AnalyticsLog.h"

#include "stagekit/platform/FileUtils.h"

#include <cstdio>
#include <ctime>

namespace {

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF are continuation bytes, so
    // as first bytes they end in the final 0.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // no overlong forms
        if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Checked before reading further: E2 82 at the very end of the text needs three bytes, has two
    // and gives 0.
    if (i + length > s.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

AnalyticsLog::AnalyticsLog(std::string path) : _path(std::move(path)) {}

std::string AnalyticsLog::getPath() const {
    if (!_path.empty())
        return _path;
    return stagekit::FileUtils::getInstance()->getWritablePath() + kFileName;
}

std::string AnalyticsLog::quote(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else if (std::size_t length = utf8Length(text, i)) {
                // Copies the whole sequence at once; the continue belongs to the for loop and
                // skips the single-byte step below.
                out.append(text, i, length);
                i += length;
                continue;
            } else {
                // U+FFFD in UTF-8. Just one byte is used up, so E2 82 followed by a quote gives
                // two of these and the quote is still escaped.
                out += "\xEF\xBF\xBD";
            }
        }
        ++i;
    }
    return out + "\"";
}

bool AnalyticsLog::logEvent(const std::string& name) {
    return append("{\"time\":" + quote(utcNow()) + ",\"event\":" + quote(name) + "}");
}

bool AnalyticsLog::logEvent(const std::string& name, int value) {
    return append("{\"time\":" + quote(utcNow()) + ",\"event\":" + quote(name) +
                  ",\"value\":" + std::to_string(value) + "}");
}

bool AnalyticsLog::append(const std::string& line) const {
    const std::string path = getPath();
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    const std::string text = line + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the file only then.
    return std::fclose(file) == 0 && written;
}
