/*
 * Offers the shared key-name functions to the hosts as std::string and computes pitches.
 */
#include "host/common/PianoKeys.h"

#include <cmath>

namespace piano_keys {

const std::vector<std::string>& names() {
    static const std::vector<std::string> all(piano::kKeyNames.begin(), piano::kKeyNames.end());
    return all;
}

int keyOf(const std::string& name) {
    return piano::keyOfName(name);
}

double frequencyOf(int key) {
    // Twelve keys double the frequency: key 60 gives 880 Hz, key 0 gives 440 / 16 = 27.5 Hz.
    return 440.0 * std::pow(2.0, (key - 48) / 12.0);
}

std::string samplePath(const std::string& name) {
    return piano::samplePath(name);
}

std::string nameOfPath(const std::string& path) {
    return std::string(piano::nameOfSamplePath(path));
}

int keyOfPath(const std::string& path) {
    return piano::keyOfSamplePath(path);
}

} // namespace piano_keys
