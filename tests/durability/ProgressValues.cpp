/*
 * Maps write numbers to stored values and back, so that a test can tell from the store alone which
 * write a key holds. The writing side picks the key and its form by n % kKeyCount, and the reading
 * side undoes the same form, so their two switches must change together.
 */
#include "tests/durability/ProgressValues.h"

#include "app/DataCodec.h"

#include <cstdlib>

namespace durability {

// The order matters: the cases below and kSwitchKey go by position.
const char* const kKeys[kKeyCount] = {"diamonds_sec", "level_xp",  "song_record_1", "song_record_2",
                                      "song_plays",   "tasks",     "game_lang",     "voice_enable",
                                      "rank_level",   "fail_times"};

namespace {

long long parse(const std::string& text) {
    // Caught here because strtoll would read an empty text as 0, a valid write.
    if (text.empty())
        return -1;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' ? v : -1;
}

} // namespace

void write(stagekit::UserDefault& store, long long n) {
    const int key = static_cast<int>(n % kKeyCount);
    const std::string digits = std::to_string(n);
    switch (key) {
    case 0:
    case 1:
        store.setStringForKey(kKeys[key], vexaSaveData(digits));
        break;
    case 2:
    case 3:
        store.setStringForKey(kKeys[key], digits + "," + std::to_string(n % 997) + ",1,0,1");
        break;
    case 4:
    case 5:
        store.setStringForKey(kKeys[key], "2025,151;" + digits + ",1;2,3");
        break;
    case kSwitchKey:
        store.setBoolForKey(kKeys[key], switchValue(n));
        break;
    default:
        store.setIntegerForKey(kKeys[key], static_cast<int>(n));
        break;
    }
}

long long writeOf(stagekit::UserDefault& store, int key) {
    const std::string text = store.getStringForKey(kKeys[key], "");
    switch (key) {
    case 0:
    case 1:
        return parse(vexaParseData(text));
    case 2:
    case 3: {
        long long n = parse(text.substr(0, text.find(',')));
        // Rebuilds the whole text from n, so a cut or mixed value gives -1; write 1002 must read
        // "1002,5,1,0,1".
        return text == std::to_string(n) + "," + std::to_string(n % 997) + ",1,0,1" ? n : -1;
    }
    case 4:
    case 5: {
        const std::string prefix = "2025,151;";
        if (text.compare(0, prefix.size(), prefix) != 0)
            return -1;
        std::string rest = text.substr(prefix.size());
        long long n = parse(rest.substr(0, rest.find(',')));
        return rest == std::to_string(n) + ",1;2,3" ? n : -1;
    }
    case kSwitchKey:
        return -1;
    default:
        return store.hasKey(kKeys[key]) ? store.getIntegerForKey(kKeys[key], -1) : -1;
    }
}

bool switchValue(long long n) {
    // Flips with each write of the key: 7 gives true, 17 false, 27 true.
    return (n / kKeyCount) % 2 == 0;
}

long long lastWrite(stagekit::UserDefault& store) {
    // The switch reports -1 and so never counts: after writes 0 to 17 the result is 16.
    long long last = -1;
    for (int key = 0; key < kKeyCount; ++key)
        if (long long n = writeOf(store, key); n > last)
            last = n;
    return last;
}

} // namespace durability
