#pragma once

#include "bridge/PianoKeyNames.h"

#include <string>
#include <vector>

// The 88 keys of a piano by the names the game plays them with (bridge/PianoKeyNames.h),
// lowest first: "A-2", "#A-2", "B-2", then "C-1" to "B-1", "C-0" to "B-0", "c" to "b", "c1"
// to "b4", and "c5". Key 0 is the lowest A (27.5 Hz); key 48 is the A of 440 Hz.
namespace piano_keys {

constexpr int kKeyCount = piano::kKeyCount;

// All 88 names, lowest first.
const std::vector<std::string>& names();
// The key of a name, or -1 when it is no piano key.
int keyOf(const std::string& name);
// Equal temperament with A = 440 Hz on key 48.
double frequencyOf(int key);
// "music/<name>.mp3", where the package keeps a key's sample.
std::string samplePath(const std::string& name);
// The name of a sample path ("music/c1.mp3" gives "c1"), or "" when it is not one.
std::string nameOfPath(const std::string& path);
// The key a sample path plays ("music/c1.mp3" gives 39), or -1 when it is no key's.
int keyOfPath(const std::string& path);

} // namespace piano_keys
