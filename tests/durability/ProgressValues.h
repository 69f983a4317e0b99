#pragma once

#include "stagekit/platform/UserDefault.h"

#include <string>

// The progress the durability writer keeps: the game's own keys, each written in the form the
// game stores it in (diamonds and experience as Base64 digits, switches as booleans, records
// and day state as formatted text, the rest as integers).
namespace durability {

constexpr int kKeyCount = 10;
// "voice_enable": two values only, so which write it came from is not told by the value.
constexpr int kSwitchKey = 7;
extern const char* const kKeys[kKeyCount];

// Write n: key n % kKeyCount set to the value of n.
void write(stagekit::UserDefault& store, long long n);
// The value write n gives the switch.
bool switchValue(long long n);
// The write a key's stored value came from, or -1 when it holds none of them (and for the
// switch).
long long writeOf(stagekit::UserDefault& store, int key);
// The latest write the store holds, -1 for none.
long long lastWrite(stagekit::UserDefault& store);

} // namespace durability
