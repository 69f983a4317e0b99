// The note grammar: any text parses, and the canonical text of a note that it can write
// (names free of the grammar's signs, at most 511 beats) parses back to the same note.

#include "song/SongNoteModel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    SongNoteModel first;
    first.parse(std::string(reinterpret_cast<const char*>(data), size));
    const std::string canonical = first.toJson();
    const bool writable =
        first.getNoteBeats() >= 0 && first.getNoteBeats() <= 511 &&
        std::none_of(first.getNoteNames().begin(), first.getNoteNames().end(),
                     [](const std::string& name) {
                         return name.empty() || name.find_first_of("()&<>[]") != std::string::npos;
                     });
    if (!writable)
        return 0;
    SongNoteModel second;
    second.parse(canonical);
    if (second.toJson() != canonical || second.getNoteBeats() != first.getNoteBeats() ||
        second.getNoteNames() != first.getNoteNames())
        std::abort();
    return 0;
}
