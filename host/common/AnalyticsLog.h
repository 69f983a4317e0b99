#pragma once

#include <string>

// Analytics events as JSON lines appended to "analytics.log" in the writable path, one object
// per event: {"time":"2026-01-31T12:00:00Z","event":"name"} with "value" for a counted one.
class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.log";

    // The log file: `path` when given, else kFileName in the writable path of the moment.
    explicit AnalyticsLog(std::string path = "");

    bool logEvent(const std::string& name);
    bool logEvent(const std::string& name, int value);

    std::string getPath() const;

    // `text` as a JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
    static std::string quote(const std::string& text);

private:
    bool append(const std::string& line) const;

    std::string _path;
};
