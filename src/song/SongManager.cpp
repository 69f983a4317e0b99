/*
 * Builds the song catalogue from an encoded JSON list plus the player's imported songs, reads a
 * song's chart when it is first loaded, and hands the chart out tile by tile. One song is current
 * at a time, and the play position lives inside its chapters and periods, so every walk over the
 * same song shares it. loadSong() comes first, then nextTile() moves the position on until
 * _isSongFinished is set, and reset() rewinds. Piano notes go to the Java host and stay silent
 * until the preloaded flag is set. The statistics run uses the same loading and walking to count
 * tiles and scores.
 */
#include "song/SongManager.h"

#include "app/CJavaHelper.h"
#include "app/DataCodec.h"
#include "app/JsonFields.h"
#include "app/Names.h"
#include "bridge/BridgeMethods.h"
#include "data/GameData.h"
#include "language/MultiLanguageName.h"
#include "song/ImportedSongStore.h"

#include "bridge/PianoKeyNames.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/FileUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

using stagekit::FileUtils;

namespace {

const char* const kSongListFile = "data/song_list.data";
// File names are appended to this folder and the next one as they are, so the closing slash has to
// stay.
const char* const kChartFolder = "song/";
const char* const kStatisticsFolder = "output/";
const char* const kStatisticsFile = "song_info_print.json";
const char* const kErrorEffect = "audio/error_piano.mp3";

const char* const kClickMelody[SongManager::kClickMelodyLength] = {
    "c2", "c2", "g2", "g2", "a2", "a2", "g2", "f2", "f2", "e2", "e2", "d2", "d2", "c2"};

// The messages of the maintenance operations go to the log; never used as a format.
void logMessage(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fputc('\n', stderr);
}

// A chart name must stay inside the package's chart folder.
bool isSafeChartName(const std::string& name) {
    // A leading separator is refused here for both slash styles, whatever isAbsolutePath() makes
    // of them on the current platform.
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (FileUtils::getInstance()->isAbsolutePath(name))
        return false;
    // A NUL inside the name would end the path early in a C file call, so the file opened could
    // differ from the name checked here.
    if (name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Compares whole path pieces, so "a/../b" is refused while "a..b/c" passes. The test is <= so
    // that the piece after a closing slash, which is empty, is looked at too; compare() accepts a
    // start equal to the size.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Calls `visit` with every non-empty piece of a track string.
template <typename Visit> void forEachPiece(const std::string& track, Visit visit) {
    // Pieces are split at commas: "a,,b," gives "a" and "b". The visitor returns false to stop
    // early, which loadChart() uses to cap the notes of a period.
    size_t start = 0;
    while (start < track.size()) {
        size_t end = track.find(',', start);
        if (end == std::string::npos)
            end = track.size();
        if (end > start && !visit(track.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

float finiteOrZero(double value) {
    // NaN, infinities and magnitudes above 1e30 become 0. The bound lies well below the largest
    // float, about 3.4e38, so the cast cannot overflow.
    if (!std::isfinite(value) || std::fabs(value) > 1e30)
        return 0.0f;
    return static_cast<float>(value);
}

// Fills the timing of a note from its chapter's tempo.
void deriveTiming(SongNoteModel* note, int32_t bpm, float baseBeats) {
    // Play time is beats * 60 / (bpm * baseBeats) in seconds, and tile length is 2 * beats /
    // baseBeats. With bpm 100, baseBeats 16 and a note of 8 beats, that is 480 / 1600 = 0.3
    // seconds and a length of 1. A zero tempo or zero baseBeats gives 0 instead of a division by
    // zero, and a negative play time is raised to 0.
    double beats = note->getNoteBeats();
    double perMinute = static_cast<double>(bpm) * baseBeats;
    double playTime = perMinute != 0.0 ? beats * 60.0 / perMinute : 0.0;
    note->setPlayTime(std::max(0.0f, finiteOrZero(playTime)));
    note->setTileLength(baseBeats != 0.0f ? finiteOrZero(2.0 * beats / baseBeats) : 0.0f);
}

// Adds in 64 bits and clamps, since signed overflow is undefined: 2147483647 + 1 stays 2147483647.
// Damaged or huge beat counts therefore stop at the limit instead of wrapping to a negative
// position.
int32_t addSaturated(int32_t a, int32_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Song lists are a few levels deep; the statistics write nothing deeper than this, since the
// writer recurses once per level and indents every line by its level.
constexpr int kMaxWrittenDepth = 64;

// Whether `root` nests arrays and objects deeper than `limit` levels, found without recursion.
bool isNestedDeeperThan(const rapidjson::Value& root, int limit) {
    // The root counts as level 1 and plain values count for nothing: {"a": []} is two levels deep,
    // so it exceeds a limit of 1 but not of 2. An explicit stack holds what is still to be looked
    // at, which keeps the check itself from exhausting the call stack.
    std::vector<std::pair<const rapidjson::Value*, int>> pending = {{&root, 1}};
    while (!pending.empty()) {
        // The pair is copied out before pop_back(), because the children pushed below may
        // reallocate the vector.
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->IsObject() && !value->IsArray())
            continue;
        if (depth > limit)
            return true;
        if (value->IsObject()) {
            for (const auto& m : value->GetObject())
                pending.emplace_back(&m.value, depth + 1);
        } else {
            for (const auto& item : value->GetArray())
                pending.emplace_back(&item, depth + 1);
        }
    }
    return false;
}

void setIntMember(rapidjson::Value& object, const char* name, int32_t value,
                  rapidjson::Document::AllocatorType& allocator) {
    // Overwrites the member in place when it exists, since AddMember() would add a second one of
    // the same name. For a new member the name is copied into the document's allocator, so the
    // caller's string need not outlive the call.
    auto it = object.FindMember(name);
    if (it != object.MemberEnd())
        it->value.SetInt(value);
    else
        object.AddMember(rapidjson::Value(name, allocator), rapidjson::Value(value), allocator);
}

} // namespace

// Gives back the reference that setSong() holds on the current song.
SongManager::~SongManager() {
    stagekit::safeRelease(_song);
}

void SongManager::init() {
    _notePlayerClass = bridge::kSoundNotePlayer;
    static_assert(std::tuple_size<decltype(_noteCalls)>::value == piano::kKeyCount,
                  "one call for each key");
    // The argument list for each key is built once here, so playOneNote() only has to look it up
    // while a song is running.
    for (int key = 0; key < piano::kKeyCount; ++key)
        _noteCalls[static_cast<std::size_t>(key)] = {
            stagekit::Value(piano::samplePath(piano::kKeyNames[static_cast<std::size_t>(key)]))};
    // A name listed twice keeps its first index, because emplace() does not replace an existing
    // entry.
    for (size_t i = 0; i < piano::kNoteIndexNames.size(); ++i)
        _noteIndex.emplace(std::string(piano::kNoteIndexNames[i]), static_cast<int32_t>(i));

    // Everything about songs is emptied before loading, as loadCatalogue() only appends.
    // _songCount has to return to 0 together with the lists, since it bounds the access to them.
    _songs.clear();
    _songsByID.clear();
    _songNames.clear();
    _songCount = 0;
    stagekit::safeRelease(_song);
    _isSongFinished = false;
    _isNotesPreloaded = false;
    loadCatalogue();
}

void SongManager::loadCatalogue() {
    rapidjson::Document document;
    const rapidjson::Value* list = nullptr;
    if (readEncodedJson(kSongListFile, document) && document.IsObject())
        list = findField(document, "song_list");
    // Kept apart from the song count, so an empty but valid list can be told from one that could
    // not be read.
    _isCatalogueReadable = list && list->IsArray();
    if (!_isCatalogueReadable) {
        logMessage(std::string(kSongListFile) + ": missing or unreadable; there are no songs");
        return;
    }
    // One song is made for each list entry, in order and without skipping, up to kMaxSongs.
    // calculateTilesSpeed() relies on this when it pairs list entry i with song i.
    for (const rapidjson::Value& entry : list->GetArray()) {
        if (_songCount >= kMaxSongs)
            break;
        SongModel* song = SongModel::create();
        song->setIndex(intField(entry, "index"));
        song->setID(intField(entry, "id"));
        song->setFileName(stringField(entry, "name"));
        song->setUnlockType(static_cast<SONG_UNLOCK_TYPE>(intField(entry, "lock_type")));
        song->setUnlockVal(intField(entry, "unlock_val"));
        song->setTilesNum(intField(entry, "tiles"));
        song->setFullScore(intField(entry, "max_score"));
        song->setIsNew(trueField(entry, "new"));
        song->setisHot(trueField(entry, "hot"));
        MultiLanguageName* title = MultiLanguageName::parse(entry);
        song->setSongLanguage(title);
        stagekit::safeRelease(title);
        _songs.pushBack(song);
        // With a repeated id the first song keeps the map entry; the later one can still be
        // reached by its position. _songs and _songNames grow together and must stay parallel.
        _songsByID.emplace(song->getID(), song);
        _songNames.push_back(song->getFileName());
        ++_songCount;
    }
    // The player's own songs come after the package's, whatever the package holds.
    for (const ImportedSongStore::Entry& entry : ImportedSongStore::load())
        addImportedSong(entry);
}

SongModel* SongManager::addImportedSong(const ImportedSongStore::Entry& entry) {
    // Returns null without changing anything when the catalogue is full, the id is not an imported
    // one, or the id is already taken.
    if (_songCount >= kMaxSongs || !ImportedSongStore::isImported(entry.id) ||
        getSongByID(entry.id))
        return nullptr;
    SongModel* song = SongModel::create();
    // The stored index is 1-based, while getSongByIndex() takes a 0-based position: with 12 songs
    // present, the new one gets index 13 and sits at position 12.
    song->setIndex(_songCount + 1);
    song->setID(entry.id);
    song->setFileName(ImportedSongStore::chartName(entry.id));
    song->setUnlockType(static_cast<SONG_UNLOCK_TYPE>(0));
    song->setTilesNum(entry.tiles);
    song->setFullScore(entry.fullScore);
    // If the allocation fails the song is still added, only without a title.
    MultiLanguageName* title = new (std::nothrow) MultiLanguageName();
    if (title) {
        title->setNameByType(0, entry.title); // every language falls back to it
        song->setSongLanguage(title);
        stagekit::safeRelease(title);
    }
    _songs.pushBack(song);
    _songsByID.emplace(song->getID(), song);
    _songNames.push_back(song->getFileName());
    ++_songCount;
    return song;
}

bool SongManager::removeImportedSong(int32_t id) {
    // Songs of the package cannot be removed this way; their ids are turned down and the catalogue
    // stays as it was.
    if (!ImportedSongStore::isImported(id))
        return false;
    for (size_t i = 0; i < _songs.size(); ++i) {
        if (_songs[i]->getID() != id)
            continue;
        // Must come before the erase, after which _songs[i] would be the following song or past
        // the end. Removing the current song leaves no song current.
        if (_song == _songs[i])
            stagekit::safeRelease(_song);
        _songs.erase(i);
        _songsByID.erase(id);
        // The map holds one song for an id, so if another song in the list has the same id, it
        // takes over the entry.
        for (SongModel* other : _songs) {
            if (other->getID() == id) {
                _songsByID.emplace(id, other);
                break;
            }
        }
        _songNames.erase(_songNames.begin() + static_cast<std::ptrdiff_t>(i));
        --_songCount;
        return true;
    }
    return false;
}

void SongManager::setSong(SongModel* song) {
    // Holds a reference of its own on the current song, apart from the one in the catalogue. Null
    // is a valid argument and means that no song is current; loadSong() passes it for an unknown
    // id.
    stagekit::assignRetained(_song, song);
}

int32_t SongManager::getCurSongID() const {
    return _song ? _song->getID() : 0;
}

SongModel* SongManager::getSongByIndex(int32_t index) const {
    // The index is the position in the list, counted from 0, not the value of the song's
    // getIndex().
    if (index < 0 || index >= _songCount)
        return nullptr;
    return _songs[static_cast<size_t>(index)];
}

SongModel* SongManager::getSongByID(int32_t id) const {
    auto song = _songsByID.find(id);
    return song == _songsByID.end() ? nullptr : song->second;
}

std::string SongManager::getSongName(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_songNames.size()))
        return std::string();
    return _songNames[static_cast<size_t>(index)];
}

int32_t SongManager::getNoteIndex(const std::string& name) const {
    auto it = _noteIndex.find(name);
    // An unknown name gives 0, which is also the index of the first name, so the result alone does
    // not tell the two apart.
    return it == _noteIndex.end() ? 0 : it->second;
}

bool SongManager::loadSong(int32_t id) {
    // An unknown id clears the current song instead of keeping the previous one.
    setSong(getSongByID(id));
    if (!_song)
        return false;
    // The chart is read only once for each song object; later loads just rewind it. If reading
    // failed, the loaded flag stays off and the next call tries again.
    if (_song->getIsSongLoaded()) {
        reset();
        return getIsSongPlayable();
    }
    // A song whose chart cannot be read is not finished either.
    _isSongFinished = false;
    loadChart(_song);
    return getIsSongPlayable();
}

bool SongManager::getIsSongPlayable() const {
    if (!_song || !_song->getIsSongLoaded())
        return false;
    // One main note anywhere is enough. A chart can be loaded and still not be playable, for
    // example when it has no chapters or holds only accompaniment.
    for (int32_t c = 0; c < _song->getChapterLength(); ++c) {
        const SongChapterModel* chapter = _song->getChapter(c);
        for (int32_t p = 0; p < chapter->getPeriodLength(); ++p)
            if (chapter->getPeriod(p)->getMainLength() > 0)
                return true;
    }
    return false;
}

void SongManager::loadChart(SongModel* song) {
    const std::string& name = song->getFileName();
    // Each early return in this method leaves the song marked as not loaded, which loadSong() then
    // reports as not playable.
    if (!isSafeChartName(name))
        return;
    rapidjson::Document document;
    // An imported song's chart is in the writable folder, never in the package.
    std::string path = ImportedSongStore::isImported(song->getID())
                           ? ImportedSongStore::chartPath(name)
                           : kChartFolder + name;
    if (!readEncodedJson(path, document) || !document.IsObject())
        return;
    _isSongFinished = false;

    const rapidjson::Value* chapters = findField(document, "chapters");
    if (chapters && chapters->IsArray()) {
        for (const rapidjson::Value& chapterJson : chapters->GetArray()) {
            if (song->getChapterLength() >= SongModel::kMaxChapters)
                break;
            SongChapterModel* chapter = SongChapterModel::create();
            song->addChapter(chapter);
            chapter->setSong(song);
            // Tempo and base beats have to be set before the periods are read, because
            // deriveTiming() takes them from the chapter for every note.
            chapter->setBPM(intField(chapterJson, "bpm"));
            chapter->setBaseBeats(finiteOrZero(doubleField(chapterJson, "baseBeats")));

            const rapidjson::Value* periods = findField(chapterJson, "periods");
            // The chapter has already been added, so it stays in the song with no periods.
            if (!periods || !periods->IsArray())
                continue;
            for (const rapidjson::Value& periodJson : periods->GetArray()) {
                if (chapter->getPeriodLength() >= SongChapterModel::kMaxPeriods)
                    break;
                SongPeriodModel* period = SongPeriodModel::create();
                chapter->addPeriod(period);
                period->setChapterModel(chapter);

                // Counts the main notes within this period from 0. The accompaniment below gets no
                // tile index.
                int32_t tileIndex = 0;
                forEachPiece(stringField(periodJson, "main"), [&](const std::string& text) {
                    if (period->getMainLength() >= SongPeriodModel::kMaxNotes)
                        return false;
                    SongNoteModel* note = SongNoteModel::create(text);
                    note->setPeriodModel(period);
                    deriveTiming(note, chapter->getBPM(), chapter->getBaseBeats());
                    note->setTileIndex(tileIndex++);
                    period->addMainNote(note);
                    return true;
                });
                forEachPiece(stringField(periodJson, "second"), [&](const std::string& text) {
                    if (period->getSecondLength() >= SongPeriodModel::kMaxNotes)
                        return false;
                    SongNoteModel* note = SongNoteModel::create(text);
                    note->setPeriodModel(period);
                    deriveTiming(note, chapter->getBPM(), chapter->getBaseBeats());
                    period->addSecondNote(note);
                    return true;
                });
            }
        }
    }
    // Set last, once all chapters are in place. A readable document without chapters counts as
    // loaded too, so it is not read again.
    song->setIsSongLoaded(true);
}

void SongManager::reset() {
    _isSongFinished = false;
    if (!_song)
        return;
    // Every period is rewound, not only the current one, since each keeps its own note positions
    // and beat counters.
    _song->setCurChapterIndex(0);
    for (int32_t c = 0; c < _song->getChapterLength(); ++c) {
        SongChapterModel* chapter = _song->getChapter(c);
        chapter->setCurPeriodIndex(0);
        for (int32_t p = 0; p < chapter->getPeriodLength(); ++p) {
            SongPeriodModel* period = chapter->getPeriod(p);
            period->setCurMainIndex(0);
            period->setCurSecondIndex(0);
            // The beat counters pace the accompaniment against the melody; a run that starts
            // again must start them together, or the accompaniment drifts after a failed run.
            period->setMainBeatsIndex(0);
            period->setSecondBeatsIndex(0);
        }
    }
}

int32_t SongManager::walkToEnd() {
    // Counts from the current position, not from the start, and leaves the song at its end; call
    // reset() first to count a whole song and afterwards to play it. Two short notes joined by
    // nextTile() count as one tile here.
    int32_t tiles = 0;
    while (!getIsSongFinished()) {
        std::vector<SongNoteModel*> secondNotes;
        SongNoteModel pair;
        // A null tile does not set the finished flag, for instance in a chapter without periods.
        // Without this break the loop would never end.
        if (!nextTile(secondNotes, pair))
            break;
        ++tiles;
    }
    return tiles;
}

SongNoteModel* SongManager::nextTile(std::vector<SongNoteModel*>& secondNotes,
                                     SongNoteModel& pairNote) {
    // Returns the main note of the next tile, fills in the accompaniment that starts during it,
    // and moves the position on. Null means there is nothing to hand out, and the position has not
    // moved. When the song is finished or none is current, the call returns before clearing
    // secondNotes, so go by the result, not by the list.
    if (_isSongFinished || !_song)
        return nullptr;
    secondNotes.clear();

    int32_t chapterIndex = _song->getCurChapterIndex();
    if (chapterIndex >= _song->getChapterLength())
        return nullptr;
    SongChapterModel* chapter = _song->getChapter(chapterIndex);
    if (!chapter)
        return nullptr;
    int32_t periodIndex = chapter->getCurPeriodIndex();
    if (periodIndex >= chapter->getPeriodLength())
        return nullptr;
    SongPeriodModel* period = chapter->getPeriod(periodIndex);
    if (!period)
        return nullptr;
    int32_t mainIndex = period->getCurMainIndex();
    if (mainIndex >= period->getMainLength())
        return nullptr;
    SongNoteModel* note = period->getMainNote(mainIndex);
    if (!note)
        return nullptr;

    // Two neighbouring notes that are both shorter than 1 become one tile. With baseBeats 16, two
    // notes of 4 beats have length 0.5 each, and the tile covers 4 + 4 = 8 beats. Only notes of
    // the same period are joined. pairNote is written only in this case, so callers pass a fresh
    // one for each tile.
    int32_t beats = note->getNoteBeats();
    if (note->getTileLength() < 1.0f && mainIndex + 1 < period->getMainLength()) {
        SongNoteModel* next = period->getMainNote(mainIndex + 1);
        if (next && next->getTileLength() < 1.0f) {
            pairNote.copyFrom(*next);
            beats = addSaturated(beats, next->getNoteBeats());
            period->setCurMainIndex(++mainIndex);
        }
    }

    // Takes each accompaniment note that starts before the tile ends. If both counters stand at 16
    // and the tile has 8 beats, the end is 24: notes of 4 beats starting at 16 and 20 are taken,
    // and the one at 24 waits for the next tile. A note of 12 beats would move its counter to 28,
    // past the end, and only shorten what later tiles take. The sum is 64-bit so that it cannot
    // overflow.
    int64_t until = static_cast<int64_t>(period->getMainBeatsIndex()) + beats;
    while (period->getCurSecondIndex() < period->getSecondLength() &&
           period->getSecondBeatsIndex() < until) {
        SongNoteModel* second = period->getSecondNote(period->getCurSecondIndex());
        if (!second)
            break;
        secondNotes.push_back(second);
        period->setCurSecondIndex(period->getCurSecondIndex() + 1);
        period->setSecondBeatsIndex(
            addSaturated(period->getSecondBeatsIndex(), second->getNoteBeats()));
    }

    period->setMainBeatsIndex(addSaturated(period->getMainBeatsIndex(), beats));
    // For a joined pair mainIndex already points at the second note, so this steps past both.
    period->setCurMainIndex(mainIndex + 1);

    // The position carries over from period to chapter to song, and the indexes left behind go
    // back to 0. The finished flag is set in the same call that returns the last tile, so a caller
    // must still handle that tile before it stops.
    if (period->getCurMainIndex() >= period->getMainLength()) {
        period->setCurMainIndex(0);
        period->setCurSecondIndex(0);
        chapter->setCurPeriodIndex(periodIndex + 1);
        if (chapter->getCurPeriodIndex() >= chapter->getPeriodLength()) {
            chapter->setCurPeriodIndex(0);
            _song->setCurChapterIndex(chapterIndex + 1);
            if (_song->getCurChapterIndex() >= _song->getChapterLength())
                _isSongFinished = true;
        }
    }
    return note;
}

void SongManager::startPreloadingNotes() {
    // Only asks the host to start. playOneNote() stays silent until onPreloadCompleted() sets the
    // flag.
    CJavaHelper::callStaticVoidMethod(_notePlayerClass, bridge::kStartPreload.method,
                                      bridge::kStartPreload.signature);
}

void SongManager::onPreloadCompleted() {
    // The flag is set before the notification goes out, so an observer that plays a note in
    // response is not turned away.
    setIsNotesPreloaded(true);
    stagekit::NotificationCenter::getInstance()->postNotification(names::kPreloadNotification);
}

void SongManager::playNote(SongNoteModel* note, bool flag) {
    if (!note || note->getIsEmpty())
        return;
    // A note may carry several names, as a chord does; each is sent to the host as a call of its
    // own.
    for (const std::string& name : note->getNoteNames())
        playOneNote(name.c_str(), 1.0f, flag);
}

void SongManager::playOneNote(const char* name, float /*volume*/, bool /*flag*/) {
    if (!name || !GameData::getInstance()->getIsVoiceEnable() || !_isNotesPreloaded)
        return;
    // A negative key means the name belongs to no key. Known keys use the argument list that
    // init() prepared.
    const int key = piano::keyOfName(name);
    if (key >= 0) {
        CJavaHelper::callStaticVoidMethod(_notePlayerClass, bridge::kPlaySound.method,
                                          bridge::kPlaySound.signature,
                                          _noteCalls[static_cast<std::size_t>(key)]);
        return;
    }
    // No key's name: the host hears it, and sounds nothing.
    CJavaHelper::callStaticVoidMethod(_notePlayerClass, bridge::kPlaySound.method,
                                      bridge::kPlaySound.signature,
                                      {stagekit::Value(piano::samplePath(name))});
}

void SongManager::playClickEffect() {
    // Checked before the counter moves, so clicks that make no sound do not skip notes of the
    // melody.
    if (!GameData::getInstance()->getIsVoiceEnable() || !_isNotesPreloaded)
        return;
    // Wraps back to the first note after the last one, and also keeps a negative counter from
    // reading outside the array.
    if (_clickCounter >= kClickMelodyLength || _clickCounter < 0)
        _clickCounter = 0;
    playOneNote(kClickMelody[_clickCounter]);
    ++_clickCounter;
}

void SongManager::playErrorEffect() {
    playEffect(kErrorEffect);
}

void SongManager::playEffect(const char* path, bool preloadOverride) {
    if (!path || !GameData::getInstance()->getIsVoiceEnable())
        return;
    // preloadOverride lifts only the wait for the notes; the player's voice setting holds in
    // either case.
    if (!preloadOverride && !_isNotesPreloaded)
        return;
    stagekit::SimpleAudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

bool SongManager::calculateTilesSpeed() {
    // Walks every song to work out its tiles, full score and play time, then writes the song list
    // with the new figures to the writable folder. It changes the current song and leaves it at
    // the last one walked, with its position moved, so a song to be played afterwards has to be
    // loaded again.
    if (_songCount == 0) {
        logMessage(std::string(kSongListFile) + ": missing, unreadable or without songs");
        return false;
    }
    // Ids must be unique here, because loadSong() finds a song by id: for a repeated id it would
    // walk the first song while the figures went to the second.
    for (int32_t i = 0; i < _songCount; ++i) {
        for (int32_t j = i + 1; j < _songCount; ++j) {
            if (_songs[i]->getID() == _songs[j]->getID()) {
                logMessage("Duplicated ID between " + _songs[i]->getFileName() + " and " +
                           _songs[j]->getFileName());
                return false;
            }
        }
    }

    FileUtils* files = FileUtils::getInstance();
    bool unreadable = false;
    for (int32_t i = 0; i < _songCount; ++i) {
        SongModel* song = _songs[static_cast<size_t>(i)];
        // The result is not needed: for a song without a chart or without tiles, nextTile() gives
        // null at once and the totals stay 0.
        loadSong(song->getID());
        // A chart still to be added counts no tiles; one that is there but damaged stops the
        // statistics, which would otherwise write 0 tiles for a song that has some.
        if (!song->getIsSongLoaded() && files->isFileExist(kChartFolder + song->getFileName())) {
            logMessage(kChartFolder + song->getFileName() + " (id " +
                       std::to_string(song->getID()) + "): unreadable");
            // The loop goes on, so one run logs every damaged chart before it gives up.
            unreadable = true;
        }
        int32_t tiles = 0;
        int32_t score = 0;
        double playTime = 0.0;
        song->setTilesNum(0);
        song->setBlockSpeed(0.0f);
        song->setPlayTime(0.0f);
        song->setFullScore(0);
        while (!_isSongFinished) {
            std::vector<SongNoteModel*> secondNotes;
            SongNoteModel pair;
            SongNoteModel* tile = nextTile(secondNotes, pair);
            if (!tile)
                break;
            // Added before the silence test, because a silent tile takes up time although it
            // counts neither as a tile nor towards the score.
            playTime += tile->getPlayTime();
            bool silent = tile->getIsEmpty() &&
                          std::all_of(secondNotes.begin(), secondNotes.end(),
                                      [](SongNoteModel* note) { return note->getIsEmpty(); });
            if (silent)
                continue;
            float length = tile->getTileLength();
            // A tile up to length 1 is worth 1, a longer one its length rounded up plus 1: length
            // 2.5 gives 3 + 1 = 4. The cap of 1e9 keeps the cast within the range of int32_t.
            int32_t worth = 1;
            if (length > 1.0f)
                worth = static_cast<int32_t>(std::min(std::ceil(length), 1e9f)) + 1;
            score = addSaturated(score, worth);
            tiles = addSaturated(tiles, 1);
            // The second note of a joined pair adds one tile and one point. The beats test is
            // needed because a note of 0 beats has length 0 and is joined by nextTile() as well,
            // but must not count.
            if (length < 1.0f && pair.getNoteBeats() >= 1 && pair.getTileLength() > 0.0f &&
                pair.getTileLength() < 1.0f) {
                score = addSaturated(score, 1);
                tiles = addSaturated(tiles, 1);
            }
        }
        song->setTilesNum(tiles);
        song->setFullScore(score);
        song->setPlayTime(static_cast<float>(playTime));
    }
    if (unreadable)
        return false;

    rapidjson::Document document;
    // The list is read afresh and changed in place, so members other than the three set below are
    // written back as they were.
    if (!readEncodedJson(kSongListFile, document) || !document.IsObject())
        return false;
    auto it = document.FindMember("song_list");
    if (it == document.MemberEnd() || !it->value.IsArray())
        return false;
    if (isNestedDeeperThan(document, kMaxWrittenDepth)) {
        logMessage(std::string(kSongListFile) + ": nested deeper than " +
                   std::to_string(kMaxWrittenDepth) + " levels");
        return false;
    }
    rapidjson::Value& list = it->value;
    auto& allocator = document.GetAllocator();
    // Entry i belongs to song i, as loadCatalogue() keeps the order and puts imported songs last.
    // Both bounds are needed: imported songs make the catalogue longer than the list, and
    // kMaxSongs can make it shorter.
    for (rapidjson::SizeType i = 0; i < list.Size() && static_cast<int32_t>(i) < _songCount; ++i) {
        rapidjson::Value& entry = list[i];
        if (!entry.IsObject())
            continue;
        SongModel* song = _songs[i];
        setIntMember(entry, "index", static_cast<int32_t>(i) + 1, allocator);
        setIntMember(entry, "tiles", song->getTilesNum(), allocator);
        setIntMember(entry, "max_score", song->getFullScore(), allocator);
    }

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    document.Accept(writer);

    // The result goes to the writable folder; the list that the catalogue is loaded from is not
    // touched.
    std::string folder = files->getWritablePath() + kStatisticsFolder;
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        logMessage(folder + ": cannot be created");
        return false;
    }
    std::string json(buffer.GetString(), buffer.GetSize());
    json += '\n';
    if (!files->writeStringToFile(json, folder + kStatisticsFile)) {
        logMessage(folder + kStatisticsFile + ": cannot be written");
        return false;
    }
    logMessage("Song info print into song_info_print.json successfully!");
    return true;
}
