#include "host/common/PianoKeys.h"

#include <cmath>

namespace piano_keys {

namespace {

const std::string kPrefix = "music/";
const std::string kSuffix = ".mp3";

} // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> all(piano::kKeyNames.begin(), piano::kKeyNames.end());
    return all;
}

int keyOf(const std::string& name) {
    return piano::keyOfName(name);
}

double frequencyOf(int key) {
    return 440.0 * std::pow(2.0, (key - 48) / 12.0);
}

std::string samplePath(const std::string& name) {
    return piano::samplePath(name);
}

std::string nameOfPath(const std::string& path) {
    if (path.size() <= kPrefix.size() + kSuffix.size() ||
        path.compare(0, kPrefix.size(), kPrefix) ||
        path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix))
        return "";
    return path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
}

} // namespace piano_keys
