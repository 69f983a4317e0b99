/*
 * Converts notes between their chart text and their fields. parse reads the text one character at
 * a time, collecting pitch names outside the brackets and summing duration letters inside them,
 * while toJson writes the fields back in one canonical form. Both directions depend on the same
 * letter values, held once as a switch for reading and once as a string for writing, so the two
 * must change together.
 */
#include "song/SongNoteModel.h"

#include <algorithm>
#include <climits>

namespace {

// Case matters: 'g' counts 0 just as any other unlisted character does.
int32_t letterValue(char c) {
    switch (c) {
    case 'G':
        return 256;
    case 'H':
        return 128;
    case 'I':
        return 64;
    case 'J':
        return 32;
    case 'K':
        return 16;
    case 'L':
        return 8;
    case 'M':
        return 4;
    case 'N':
        return 2;
    case 'O':
        return 1;
    default:
        return 0;
    }
}

// Position i stands for 256 >> i, the pairing durationLetters relies on.
const char kLetters[] = "GHIJKLMNO"; // 256 down to 1

} // namespace

SongNoteModel* SongNoteModel::create(const std::string& text) {
    SongNoteModel* note = create();
    if (note)
        note->parse(text);
    return note;
}

SongNoteModel* SongNoteModel::create(const SongNoteModel& other) {
    SongNoteModel* note = create();
    if (note)
        note->copyFrom(other);
    return note;
}

void SongNoteModel::copyFrom(const SongNoteModel& other) {
    if (this == &other)
        return;
    _playTime = other._playTime;
    _length = other._length;
    _noteBeats = other._noteBeats;
    // Copies only the pointer, so the copy refers to the same period without keeping it alive.
    _periodModel = other._periodModel;
    _noteStr = other._noteStr;
    _tileIndex = other._tileIndex;
    _tileLength = other._tileLength;
    _isEmpty = other._isEmpty;
    _noteNames = other._noteNames;
}

// "KL" gives 16 + 8 = 24. The sum is 64-bit, so it can pass INT32_MAX before being capped there.
int32_t SongNoteModel::durationValue(const std::string& letters) {
    int64_t sum = 0;
    for (char c : letters) {
        sum += letterValue(c);
        if (sum > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(sum);
}

std::string SongNoteModel::durationLetters(int32_t beats) {
    std::string letters;
    if (beats <= 0)
        return letters;
    // Counts of 512 and more repeat the largest letter, so the text still adds up.
    for (int32_t whole = beats / 256; whole > 1; --whole)
        letters += 'G';
    // For 600 the loop above adds one G, and rest is 600 % 256 + 256 = 344, which gives G, I, K
    // and L. The result "GGIKL" adds up to 600 again.
    int32_t rest = beats >= 512 ? beats % 256 + 256 : beats;
    for (int bit = 0; bit < 9; ++bit) {
        int32_t value = 256 >> bit;
        if (rest & value)
            letters += kLetters[bit];
    }
    return letters;
}

// Names and _length are added to what the note already holds, and _isEmpty is only ever switched
// on, so start from a new note for a clean result. "(c1&e1&g1)[L]" yields three names, length 3
// and 8 beats.
void SongNoteModel::parse(const std::string& text) {
    _noteStr = text;
    std::string name;
    // The duration letters are summed as they come: the buffer is never cleared, so every
    // "]" sets the beats to the sum of all letters so far.
    int64_t duration = 0;
    bool inDuration = false;

    auto finishName = [&]() {
        // A lone O is a rest only as a name; inside the brackets the same letter counts one beat
        // unit.
        if (name.size() == 1 && name[0] == 'O')
            name = "mute";
        if ((name.size() == 4 && name.compare("mute") == 0) ||
            (name.size() == 5 && name.compare("empty") == 0))
            _isEmpty = true;
        _noteNames.push_back(std::move(name));
        _length += 1.0f;
        // A moved-from string has an unspecified value, so it is cleared before the next name is
        // collected.
        name.clear();
    };

    for (char c : text) {
        switch (c) {
        case '(':
            break;
        case '&':
        case ')':
            finishName();
            break;
        case '<':
        case '>':
            // Drops the text gathered so far, so "<x>c1[K]" keeps only c1.
            name.clear();
            break;
        case '[':
            // Closes a bare name such as c1[K]. After a chord the ")" has already done so, and the
            // check avoids adding an empty name.
            if (!name.empty())
                finishName();
            inDuration = true;
            break;
        case ']':
            _noteBeats = static_cast<int32_t>(duration);
            inDuration = false;
            break;
        default:
            if (!inDuration)
                name += c;
            else if (duration < INT32_MAX)
                duration = std::min<int64_t>(duration + letterValue(c), INT32_MAX);
            break;
        }
    }
    // A name still open when the text ends (no "[...]" after it) is dropped.
}

// The text is rebuilt from the fields, not from _noteStr, so "O[L]" comes back as "mute[L]". With
// no names only the brackets remain.
std::string SongNoteModel::toJson() const {
    std::string text;
    if (_noteNames.size() == 1) {
        text = _noteNames.front();
    } else if (_noteNames.size() > 1) {
        text = "(";
        for (size_t i = 0; i < _noteNames.size(); ++i) {
            if (i > 0)
                text += '&';
            text += _noteNames[i];
        }
        text += ')';
    }
    text += '[';
    text += durationLetters(_noteBeats);
    text += ']';
    return text;
}
