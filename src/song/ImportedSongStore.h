#pragma once

#include "song/MidiSongConverter.h"

#include <cstdint>
#include <string>
#include <vector>

// The player's own songs: MIDI files turned into charts, kept in the writable folder (in the
// browser, its store) as "my_songs/list.json" (the next ID and the songs) with each song's chart
// "my_songs/<id>" (Base64 of the chart JSON, as the package keeps charts) and its MIDI file
// "my_songs/<id>.mid", so that another voice or difficulty can be chosen later. Their IDs come from
// a range the package never uses, so the player's records of them survive a new package.
class ImportedSongStore {
public:
    static constexpr int32_t kFirstID = 1000000;
    static constexpr int32_t kMaxSongs = 100;
    static constexpr const char* kFolder = "my_songs/";
    static constexpr const char* kListFile = "my_songs/list.json";

    struct Entry {
        int32_t id = 0;
        std::string title;
        int32_t voice = -1; // as the player chose it, -1 for the converter's choice
        MidiSongConverter::Difficulty difficulty = MidiSongConverter::Difficulty::Normal;
        int32_t tiles = 0;
        int32_t fullScore = 0;
    };

    enum class Outcome {
        Imported,
        NotASong, // the converter refused the file: see error
        Full,     // kMaxSongs already
        Unwritable,
        Unknown, // no imported song has that ID
    };

    struct Result {
        Outcome outcome = Outcome::Unknown;
        MidiSongConverter::Error error = MidiSongConverter::Error::None;
        Entry entry;
        MidiSongConverter::Report report;
    };

    // The list, in import order; entries whose chart is missing are left out.
    static std::vector<Entry> load();
    // The same, with the ID the next import gets: IDs are never given twice.
    static std::vector<Entry> load(int32_t& nextID);
    // Converts the file and keeps it under a new ID; the title is the file name without its
    // folders and extension.
    static Result import(const std::string& bytes, const std::string& fileName,
                         const MidiSongConverter::Options& options = {});
    // Converts the kept MIDI file of a song again with another voice or difficulty.
    static Result reconvert(int32_t id, const MidiSongConverter::Options& options);
    // Forgets a song and deletes its files; false when there is no such song.
    static bool remove(int32_t id);

    static bool isImported(int32_t id) { return id >= kFirstID; }
    // The chart file name of an imported song (what its SongModel's file name is).
    static std::string chartName(int32_t id) { return std::to_string(id); }
    // The full path of a chart file name in the writable folder.
    static std::string chartPath(const std::string& chartName);
    // The title a file name gives.
    static std::string titleOf(const std::string& fileName);
};
