// A MIDI file through the reader and the converter, and the chart it makes read and walked to
// its end by the song manager, as an imported song is played. The first byte picks the
// difficulty and the voice, so every choice a player can make is fuzzed too.

#include "fuzz/FuzzPackage.h"

#include "app/DataCodec.h"
#include "song/MidiSongConverter.h"
#include "song/SongManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::usePackage();
    fuzz::useOneSongList();
    MidiSongConverter::Options options;
    if (size > 0) {
        options.difficulty = static_cast<MidiSongConverter::Difficulty>(data[0] % 3);
        options.voice = data[0] / 3 % 8 - 1;
        ++data;
        --size;
    }
    MidiSongConverter converter;
    std::string chart = converter.convert(fuzz::text(data, size), options);
    if (chart.empty())
        return 0;
    fuzz::writePackageFile("song/chart.json", vexaSaveData(chart));
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    if (songs->walkToEnd() == 0 || !songs->getIsSongFinished())
        __builtin_trap(); // a chart we made that the game cannot play through
    fuzz::dropGameState();
    return 0;
}
