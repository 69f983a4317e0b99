/*
 * Gives each piano key a number, its place in one list of note names, and converts between names,
 * numbers, frequencies and sample paths. The list is built on first use and the name lookup is
 * filled from it, so the two agree on the numbering.
 */
#include "host/desktop/PianoKeys.h"

#include <cmath>
#include <unordered_map>

namespace PianoKeys {

namespace {

// The names of one octave from C, with the octave's suffix and letter case.
void addOctave(std::vector<std::string>& out, const std::string& suffix, bool upper) {
    static const char* const lower[12] = {"c",  "#c", "d",  "#d", "e",  "f",
                                          "#f", "g",  "#g", "a",  "#a", "b"};
    for (const char* note : lower) {
        std::string name = note;
        if (upper)
            for (char& c : name)
                if (c != '#')
                    c = static_cast<char>(c - 'a' + 'A');
        out.push_back(name + suffix);
    }
}

// The order here is the key numbering: 3 + 7 * 12 + 1 = 88 names, with "c1" at 39 and "a1" at 48,
// the key frequencyOf() tunes from. KEY_COUNT must not exceed the list's length, since keyOf()
// indexes it that far.
std::vector<std::string> buildNames() {
    std::vector<std::string> out = {"A-2", "#A-2", "B-2"};
    addOctave(out, "-1", true);
    addOctave(out, "-0", true);
    addOctave(out, "", false);
    for (const char* suffix : {"1", "2", "3", "4"})
        addOctave(out, suffix, false);
    out.push_back("c5");
    return out;
}

const std::string kPrefix = "music/";
const std::string kSuffix = ".mp3";

} // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> all = buildNames();
    return all;
}

int keyOf(const std::string& name) {
    static const std::unordered_map<std::string, int> keys = [] {
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < KEY_COUNT; ++i)
            map[names()[static_cast<std::size_t>(i)]] = i;
        return map;
    }();
    auto it = keys.find(name);
    return it == keys.end() ? -1 : it->second;
}

// Twelve keys double the frequency: key 48 gives 440 Hz, key 0 gives 27.5 Hz.
double frequencyOf(int key) {
    return 440.0 * std::pow(2.0, (key - 48) / 12.0);
}

std::string samplePath(const std::string& name) {
    return kPrefix + name + kSuffix;
}

std::string nameOfPath(const std::string& path) {
    // The length test comes first so that the subtractions cannot wrap; "music/c1.mp3" yields
    // "c1".
    if (path.size() <= kPrefix.size() + kSuffix.size() ||
        path.compare(0, kPrefix.size(), kPrefix) ||
        path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix))
        return "";
    return path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
}

} // namespace PianoKeys
