#pragma once

#include "song/MidiSongConverter.h"

#include <cstdint>
#include <functional>
#include <string>

class TopicModel;
namespace stagekit {
class Node;
}

// The "My songs" topic of the home tab and what the player does with it: a MIDI file
// imported from anywhere (a file dropped on the window, the file chooser, the command line)
// becomes a song of the catalogue with its record at once, and the player is told how it went.
class MySongs {
public:
    // Posted after a song was imported or removed; the home tab rebuilds its list.
    static constexpr const char* kChangedNotification = "my_songs_changed";
    // The string key of each outcome the player is told of.
    static constexpr const char* kImportedKey = "import_done";
    static constexpr const char* kFullKey = "import_full";
    static constexpr const char* kUnwritableKey = "import_unwritable";
    // Node names of the row's edit button and of the dialog it opens on the running scene.
    static constexpr const char* kEditButtonName = "my_song_edit";
    static constexpr const char* kDialogName = "my_song";

    // Imports, adds the song and its record, posts the notification and alerts the player with
    // the outcome (a localised text). Returns the new song's ID, or 0.
    static int32_t importFile(const std::string& bytes, const std::string& fileName);
    // The string key that says why a file is no song.
    static const char* messageKeyOf(MidiSongConverter::Error error);
    // Converts an imported song again with another voice or difficulty; its chart is read
    // afresh at the next play. False when it is no imported song or cannot be written.
    static bool convertAgain(int32_t id, const MidiSongConverter::Options& options);
    // Removes an imported song from the store, the catalogue and the records (what the player
    // earned with it stays under its ID, never given again), then posts the notification.
    static bool removeSong(int32_t id);
    // On a song row of an imported song: a button that opens its dialog (MySongDialog).
    static void addEditButton(stagekit::Node* row, int32_t id);
    // The topic of the imported songs, in import order (autoreleased).
    static TopicModel* makeTopic();

    // How the "Add a song" row asks for a file: the host's chooser, which calls importFile
    // when the player picks one. Without one (false or none set) the row tells the player to
    // drop a file on the window.
    using FileChooser = std::function<bool()>;
    static void setFileChooser(const FileChooser& chooser);
    // Opens the chooser, or tells the player how to add a song without one.
    static void chooseFile();
};
