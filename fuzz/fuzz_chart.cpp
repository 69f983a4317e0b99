// A song chart read through the song manager and walked to its end, as the board and the
// statistics read it.

#include "fuzz/FuzzPackage.h"

#include "app/DataCodec.h"
#include "song/SongManager.h"

#include "stagekit/base/AutoreleasePool.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::usePackage();
    fuzz::useOneSongList();
    fuzz::writePackageFile("song/chart.json", vexaSaveData(fuzz::text(data, size)));
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    songs->walkToEnd();
    songs->reset();
    // A walk that is stopped early hands out tiles with their accompaniment and pairs.
    for (int i = 0; i < 64 && !songs->getIsSongFinished(); ++i) {
        std::vector<SongNoteModel*> seconds;
        SongNoteModel pair;
        if (!songs->nextTile(seconds, pair))
            break;
    }
    fuzz::dropGameState();
    return 0;
}
