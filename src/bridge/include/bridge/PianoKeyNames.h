#pragma once

#include <array>
#include <string>
#include <string_view>

// The names the game plays the 88 piano keys with, which are also the file names of their
// samples; the game and every host read them from here. A name is a letter with an optional
// leading "#" (sharps only): upper case with the suffix "-2" (the lowest A and B), "-1" or
// "-0" for the three octaves below the C under middle C, then lower case with no suffix from
// that C, "1" from middle C up to "4", and "5" for the highest C alone. Header only, so that
// the game and the hosts share it without depending on each other.
namespace piano {

inline constexpr int kKeyCount = 88;

// The game's note index table: every key once in this fixed order, then the two rest names.
// The board and the listen scene choose a note's column by its index.
inline constexpr std::array<std::string_view, kKeyCount + 2> kNoteIndexNames = {
    "A-2", "B-2",  "#A-2", "C-1", "D-1",   "E-1",  "F-1",  "#F-1", "G-1", "#G-1", "A-1", "#A-1",
    "B-1", "#C-1", "#D-1", "C-0", "#C-0",  "D-0",  "#D-0", "E-0",  "F-0", "#F-0", "G-0", "#G-0",
    "A-0", "#A-0", "B-0",  "c",   "d",     "e",    "f",    "g",    "a",   "b",    "#c",  "#d",
    "#f",  "#g",   "#a",   "c1",  "d1",    "e1",   "f1",   "g1",   "a1",  "b1",   "#c1", "#d1",
    "#f1", "#g1",  "#a1",  "c2",  "d2",    "e2",   "f2",   "g2",   "a2",  "b2",   "#c2", "#d2",
    "#f2", "#g2",  "#a2",  "c3",  "d3",    "e3",   "f3",   "g3",   "a3",  "b3",   "#c3", "#d3",
    "#f3", "#g3",  "#a3",  "c4",  "d4",    "e4",   "f4",   "g4",   "a4",  "b4",   "#c4", "#d4",
    "#f4", "#g4",  "#a4",  "c5",  "empty", "mute",
};

// The key a name stands for, 0 (the lowest A) to 87 (the highest C), or -1 when it is none.
constexpr int keyOfName(std::string_view name) {
    const bool sharp = !name.empty() && name[0] == '#';
    if (sharp)
        name.remove_prefix(1);
    if (name.empty())
        return -1;
    const bool upper = name[0] >= 'A' && name[0] <= 'G';
    const char letter = upper ? static_cast<char>(name[0] - 'A' + 'a') : name[0];
    constexpr std::string_view letters = "cdefgab";
    constexpr int semitones[] = {0, 2, 4, 5, 7, 9, 11};
    const std::size_t at = letters.find(letter);
    if (at == std::string_view::npos || (sharp && (letter == 'e' || letter == 'b')))
        return -1;
    const std::string_view suffix = name.substr(1);
    int octave = 0; // counted from the octave that "c" starts
    if (upper) {
        if (suffix.size() != 2 || suffix[0] != '-' || suffix[1] < '0' || suffix[1] > '2')
            return -1;
        octave = -1 - (suffix[1] - '0');
    } else if (!suffix.empty()) {
        if (suffix.size() != 1 || suffix[0] < '1' || suffix[0] > '5')
            return -1;
        octave = suffix[0] - '0';
    }
    const int key = 27 + 12 * octave + semitones[at] + (sharp ? 1 : 0); // "c" is key 27
    return key >= 0 && key < kKeyCount ? key : -1;
}

// The 88 names, lowest key first.
constexpr std::array<std::string_view, kKeyCount> namesLowestFirst() {
    std::array<std::string_view, kKeyCount> names{};
    for (int i = 0; i < kKeyCount; ++i) {
        const int key = keyOfName(kNoteIndexNames[static_cast<std::size_t>(i)]);
        if (key >= 0)
            names[static_cast<std::size_t>(key)] = kNoteIndexNames[static_cast<std::size_t>(i)];
    }
    return names;
}
inline constexpr std::array<std::string_view, kKeyCount> kKeyNames = namesLowestFirst();

constexpr bool tableNamesEveryKeyOnce() {
    std::array<bool, kKeyCount> seen{};
    for (int i = 0; i < kKeyCount; ++i) {
        const int key = keyOfName(kNoteIndexNames[static_cast<std::size_t>(i)]);
        if (key < 0 || seen[static_cast<std::size_t>(key)])
            return false;
        seen[static_cast<std::size_t>(key)] = true;
    }
    return keyOfName(kNoteIndexNames[kKeyCount]) < 0 &&
           keyOfName(kNoteIndexNames[kKeyCount + 1]) < 0;
}
static_assert(tableNamesEveryKeyOnce(), "the note index table must name every key once");

inline constexpr std::string_view kSamplePrefix = "music/";
inline constexpr std::string_view kSampleSuffix = ".mp3";

// Where the package keeps the sample of a key: "music/<name>.mp3".
inline std::string samplePath(std::string_view name) {
    std::string path(kSamplePrefix);
    path.append(name);
    path.append(kSampleSuffix);
    return path;
}

// The name in a sample path ("music/c1.mp3" gives "c1"), or "" when it is not one.
constexpr std::string_view nameOfSamplePath(std::string_view path) {
    if (path.size() <= kSamplePrefix.size() + kSampleSuffix.size() ||
        path.substr(0, kSamplePrefix.size()) != kSamplePrefix ||
        path.substr(path.size() - kSampleSuffix.size()) != kSampleSuffix)
        return {};
    return path.substr(kSamplePrefix.size(),
                       path.size() - kSamplePrefix.size() - kSampleSuffix.size());
}

// The key whose sample path the game plays, or -1 when the path is no key's.
constexpr int keyOfSamplePath(std::string_view path) {
    return keyOfName(nameOfSamplePath(path));
}

} // namespace piano
