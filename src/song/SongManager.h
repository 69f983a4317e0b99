#pragma once

#include "language/CSingleton.h"
#include "song/ImportedSongStore.h"
#include "song/SongModel.h"
#include "song/SongNoteModel.h"

#include "stagekit/base/Vector.h"
#include "stagekit/platform/PlatformCall.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The song catalogue ("data/song_list.data"), the chart of the current song with its cursor,
// and the playing of notes and sound effects.
class SongManager : public stagekit::Ref, public CSingletonAccess<SongManager> {
public:
    static constexpr int32_t kMaxSongs = 300;
    static constexpr int32_t kClickMelodyLength = 14;

    // getInstance() creates it on first use, which reads the song list; destroyInstance() drops
    // the catalogue so that the next getInstance() reads it afresh (tests and tools).

    // Catalogue.
    int32_t getSongCount() const { return _songCount; }
    // False when the song list was missing or could not be read (said once on stderr); a
    // list that was read may still hold no song.
    bool getIsCatalogueReadable() const { return _isCatalogueReadable; }
    // The current song.
    SongModel* getSong() const { return _song; }
    void setSong(SongModel* song);
    // 0 when there is no current song.
    int32_t getCurSongID() const;
    // In list order; null outside 0 .. count - 1.
    SongModel* getSongByIndex(int32_t index) const;
    // The first song with the ID, or null.
    SongModel* getSongByID(int32_t id) const;
    // The list's "name" of a song by list position, "" outside.
    std::string getSongName(int32_t index) const;
    // A song the player imported, after the package's (null when the catalogue is full or the
    // ID is taken); its chart is read from the writable folder.
    SongModel* addImportedSong(const ImportedSongStore::Entry& entry);
    // Takes an imported song out of the catalogue (not the package's); false when absent.
    bool removeImportedSong(int32_t id);

    // Chart: makes the song current and loads its chart once; a loaded chart is rewound.
    // Returns getIsSongPlayable().
    bool loadSong(int32_t id);
    // Whether the current song's chart was read and gives at least one tile.
    bool getIsSongPlayable() const;
    // Rewinds the cursor of the current song.
    void reset();
    // The next main note of the current song, or null. `secondNotes` is cleared and receives
    // the accompaniment that sounds with it; when this and the next main note of the period
    // are both shorter than one tile, the next one is copied into `pairNote` and consumed.
    SongNoteModel* nextTile(std::vector<SongNoteModel*>& secondNotes, SongNoteModel& pairNote);
    // Hands out the current song's tiles until its cursor stops; returns how many there were.
    int32_t walkToEnd();
    bool getIsSongFinished() const { return _isSongFinished; }
    void setIsSongFinished(bool value) { _isSongFinished = value; }
    // The fixed index of a pitch name; 0 for names outside the table.
    int32_t getNoteIndex(const std::string& name) const;

    // Note playback.
    void startPreloadingNotes();
    // On the main thread, once the Java side has every note sound ready.
    void onPreloadCompleted();
    bool getIsNotesPreloaded() const { return _isNotesPreloaded; }
    void setIsNotesPreloaded(bool value) { _isNotesPreloaded = value; }
    // Sounds every pitch name of the note; rests and null are silent. The flag has no effect.
    void playNote(SongNoteModel* note, bool flag = false);
    // The float and the flag have no effect.
    void playOneNote(const char* name, float volume = 1.0f, bool flag = false);
    // The next note of the click melody of menu buttons.
    void playClickEffect();
    void playErrorEffect();
    // Plays an effect file once; without `preloadOverride` it is silent until the notes are
    // preloaded.
    void playEffect(const char* path, bool preloadOverride = false);
    int32_t getClickCounter() const { return _clickCounter; }

    // The song statistics: tiles and perfect score of every song, written with the song list
    // as "output/song_info_print.json" under the writable path. False when two songs share an
    // ID, the song list cannot be read again or the file cannot be written.
    bool calculateTilesSpeed();

private:
    friend CSingleton<SongManager>;
    SongManager() { init(); }
    ~SongManager() override;
    void init();
    void loadCatalogue();
    // Parses the chart file of `song`; leaves it unloaded when the file is missing or bad.
    void loadChart(SongModel* song);

    std::string _notePlayerClass;
    // The host call of each key's sample path, made once: a tap only passes it on.
    std::array<stagekit::PlatformCall::Args, 88> _noteCalls;
    std::unordered_map<std::string, int32_t> _noteIndex;
    stagekit::Vector<SongModel*> _songs;
    // The first song of each ID in `_songs`.
    std::unordered_map<int32_t, SongModel*> _songsByID;
    std::vector<std::string> _songNames;
    int32_t _songCount = 0;
    bool _isCatalogueReadable = false;
    SongModel* _song = nullptr; // retained
    bool _isSongFinished = false;
    bool _isNotesPreloaded = false;
    int32_t _clickCounter = 0;
};
