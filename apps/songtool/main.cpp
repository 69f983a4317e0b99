// songtool: maintenance of the song list and charts, without a window.
//
//   songtool stats --package DIR --data DIR   tiles and scores of every song, written to
//                                             DIR/output/song_info_print.json
//   songtool check --package DIR              every chart loads and yields tiles
//   songtool import FILE [--voice N] [--difficulty easy|normal|hard] --out DIR
//                                             a MIDI file as a chart, DIR/<its name>
//   songtool export ID --package DIR --out FILE.mid
//                                             a song of the package as a MIDI file

#include "song/MidiSongConverter.h"
#include "song/SongManager.h"
#include "song/SongMidiExport.h"

#include "app/DataCodec.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/platform/FileUtils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a
// wrong call.
void printUsage(std::ostream& out) {
    out << "usage: songtool stats --package DIR --data DIR\n"
           "       songtool check --package DIR\n"
           "       songtool import FILE [--voice N] [--difficulty easy|normal|hard] --out DIR\n"
           "       songtool export ID --package DIR --out FILE.mid\n"
           "\n"
           "  stats   computes the tiles and perfect score of every song of the song list and\n"
           "          writes the list as output/song_info_print.json under the --data folder\n"
           "  check   loads every chart of the song list and reports those that cannot be\n"
           "          read or give no tiles (exit status 1 when there is any)\n"
           "  import  turns a MIDI file into a chart (Base64 JSON, as the package keeps its\n"
           "          charts) named after the file in the --out folder, and prints what it chose:\n"
           "          the melody voice (--voice picks another by its number in the list), the\n"
           "          notes kept, the peak taps a second (--difficulty: easy 4, normal 6, hard 8)\n"
           "  export  writes a song of the package (by its id) as a MIDI file of two tracks,\n"
           "          the melody and the accompaniment\n";
}

// "pkg" becomes "pkg/" and "pkg/" stays as it is, so a file name can be appended directly. An
// empty name stays empty, since a lone "/" would mean the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Reads the package from `package`; false, said on stderr, when there is no such folder.
bool usePackage(const std::string& package) {
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    if (!files->isDirectoryExist(package)) {
        std::cerr << "songtool: no package folder " << package << "\n";
        return false;
    }
    // The commands never load the song list explicitly; they just ask SongManager for it. The root
    // therefore has to be set before SongManager is first used.
    files->setPackageRoot(withSlash(package));
    files->setApplicationName("melodybloom");
    return true;
}

// Loads the charts one after another through the shared SongManager and counts at most one failure
// for each, the first that applies. The result is the exit status: 0 only when the list has songs
// and none of them failed.
int check() {
    SongManager* songs = SongManager::getInstance();
    // Without this test an empty list would skip the loop and end as "0 charts checked, 0 failed"
    // with status 0.
    if (songs->getSongCount() == 0) {
        std::cout << "data/song_list.data: missing, unreadable or without songs\n";
        return 1;
    }
    int failed = 0;
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        std::string label =
            "song/" + song->getFileName() + " (id " + std::to_string(song->getID()) + ")";
        // The outcome is read back from the manager's state, and the order of the tests matters.
        // If two entries share id 7, the second one gets the first entry's song back, so identity
        // is tested before anything is said about loading. walkToEnd takes no song and works on
        // the manager's own, so it comes last, once that song is known to be this one and loaded.
        songs->loadSong(song->getID());
        if (songs->getSong() != song) {
            std::cout << label << ": its id is used by an earlier song\n";
            ++failed;
        } else if (!song->getIsSongLoaded()) {
            std::cout << label << ": missing or unreadable\n";
            ++failed;
        } else if (songs->walkToEnd() == 0) {
            std::cout << label << ": no tiles\n";
            ++failed;
        }
        // No frame loop runs here to empty the pool, so it is emptied after each song; otherwise
        // autoreleased objects would pile up over the whole list.
        stagekit::AutoreleasePool::getInstance()->clear();
    }
    std::cout << songs->getSongCount() << " charts checked, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

// Gives the reason importFile prints after the path. Any value without a case of its own yields an
// empty text, never null, so the result can be streamed directly.
const char* errorText(MidiSongConverter::Error error) {
    switch (error) {
    case MidiSongConverter::Error::NotMidi:
        return "Not a MIDI file";
    case MidiSongConverter::Error::Damaged:
        return "The MIDI file is damaged";
    case MidiSongConverter::Error::Smpte:
        return "The file counts time in SMPTE frames, which a song cannot follow";
    case MidiSongConverter::Error::NoNotes:
        return "This file has no notes we can play";
    case MidiSongConverter::Error::DrumsOnly:
        return "Drums only";
    default:
        return "";
    }
}

// The file's name without its folders and its extension, kept to letters, digits, "-" and "_".
std::string chartNameOf(const std::string& path) {
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The folders are already gone, so a dot in a folder's name cannot be mistaken for the
    // extension. Only the last dot counts: "a.b.mid" gives "a.b", which the loop turns into "a_b".
    // A name without a dot is kept whole.
    name = name.substr(0, name.find_last_of('.'));
    std::string safe;
    // This goes byte by byte, so a letter that takes two bytes in UTF-8 becomes "__". The cast is
    // needed because isalnum is undefined for the negative values a plain char can hold.
    for (char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    // A file called just ".mid" has nothing left before its dot and becomes "song".
    return safe.empty() ? std::string("song") : safe;
}

// Converts the file in memory and opens the target only once there is a chart, so a failed
// conversion leaves an earlier chart of the same name untouched.
int importFile(const std::string& path, const MidiSongConverter::Options& options,
               const std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "songtool: cannot read " << path << "\n";
        return 1;
    }
    std::string bytes;
    // One byte more than the limit is asked for, so an oversized file still arrives longer than
    // kMaxFileBytes instead of being cut to a length that looks allowed.
    bytes.resize(MidiFile::kMaxFileBytes + 1);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    // A shorter file ends the read early and sets the stream's fail state, which is no error here;
    // gcount tells how many bytes really came.
    bytes.resize(static_cast<size_t>(in.gcount()));

    MidiSongConverter converter;
    std::string chart = converter.convert(bytes, options);
    const MidiSongConverter::Report& report = converter.report();
    // The voices are listed before the result is tested, so whatever the report holds is shown
    // after a failure too. Voice numbers start at 0, as --voice takes them, while tracks and
    // channels are printed from 1.
    for (size_t i = 0; i < report.voices.size(); ++i) {
        const MidiSongConverter::Voice& voice = report.voices[i];
        std::printf("%s voice %zu: track %d channel %d \"%s\" program %d, %d notes%s, score %.2f\n",
                    static_cast<int32_t>(i) == report.chosenVoice ? "*" : " ", i, voice.track + 1,
                    voice.channel + 1, voice.name.c_str(), voice.program, voice.notes,
                    voice.isDrums ? " (drums)" : "", voice.score);
    }
    if (chart.empty()) {
        std::cerr << path << ": " << errorText(converter.error());
        if (!report.detail.empty())
            std::cerr << " (" << report.detail << ")";
        std::cerr << "\n";
        return 1;
    }
    std::string target = withSlash(out) + chartNameOf(path);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << vexaSaveData(chart);
    // A stream that failed to open or to write stays failed, so this one test after the flush
    // covers all three steps.
    if (!file.flush()) {
        std::cerr << "songtool: cannot write " << target << "\n";
        return 1;
    }
    std::printf("melody: voice %d, %d of its %d notes kept, %d tiles\n", report.chosenVoice,
                report.notesKept, report.melodyNotes, report.tiles);
    // The peak is rounded to a whole number: 5.6 prints as 6.
    std::printf("difficulty %s: peak %.0f taps a second (at most %d)\n",
                MidiSongConverter::difficultyName(options.difficulty), report.peakTapsPerSecond,
                MidiSongConverter::tapsPerSecondCap(options.difficulty));
    // One line built by several calls, for example "tile: 1.0 beats; chapters at bpm 120 140; 95.5
    // s long".
    std::printf("tile: %.1f beats; chapters at bpm", report.tileBeats);
    for (int32_t bpm : report.chapterBpms)
        std::printf(" %d", bpm);
    std::printf("; %.1f s long\nwritten %s\n", report.lengthSeconds, target.c_str());
    return 0;
}

int exportSong(int32_t id, const std::string& out) {
    SongManager* songs = SongManager::getInstance();
    SongModel* song = songs->getSongByID(id);
    if (!song) {
        std::cerr << "songtool: the package has no song with id " << id << "\n";
        return 1;
    }
    // Nothing is tested right after loading: a chart that could not be read shows as empty bytes
    // from songAsMidi. The output file is opened only after that test, so a failure does not
    // truncate an existing one.
    songs->loadSong(id);
    std::string bytes = songAsMidi(*song);
    if (bytes.empty()) {
        std::cerr << "songtool: song/" << song->getFileName() << " cannot be read\n";
        return 1;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file.flush()) {
        std::cerr << "songtool: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "written " << out << "\n";
    return 0;
}

} // namespace

// Parses all arguments first, then runs one command. The status is 0 for success, 1 when the work
// itself failed and 2 when the arguments or a folder they name are wrong.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    std::string package;
    std::string data;
    std::string out;
    std::string subject; // the file of import, the id of export
    MidiSongConverter::Options options;
    bool takesSubject = command == "import" || command == "export";
    for (size_t i = 1; i < args.size(); ++i) {
        // These three are accepted with every command, needed or not, and a repeated one replaces
        // the earlier value. As the last argument, without a value, an option falls through to
        // "unknown argument".
        if ((args[i] == "--package" || args[i] == "--data" || args[i] == "--out") &&
            i + 1 < args.size()) {
            (args[i] == "--package" ? package : args[i] == "--data" ? data : out) = args[i + 1];
            ++i;
        } else if (command == "import" && args[i] == "--voice" && i + 1 < args.size()) {
            char* end = nullptr;
            long voice = std::strtol(args[i + 1].c_str(), &end, 10);
            // An empty text leaves end at its terminator just as a good number does, so it needs
            // its own test; *end catches "3x". A number too big for long is clamped by strtol and
            // still exceeds the upper bound, which also keeps the cast below in range.
            if (args[i + 1].empty() || *end || voice < 0 || voice > 100000) {
                std::cerr << "songtool: --voice takes a voice number from the list import prints\n";
                return 2;
            }
            options.voice = static_cast<int32_t>(voice);
            ++i;
        } else if (command == "import" && args[i] == "--difficulty" && i + 1 < args.size()) {
            if (!MidiSongConverter::parseDifficulty(args[i + 1], options.difficulty)) {
                std::cerr << "songtool: --difficulty is easy, normal or hard\n";
                return 2;
            }
            ++i;
        } else if (takesSubject && subject.empty() && !args[i].empty() && args[i][0] != '-') {
            // Only the first plain argument is taken: "import a.mid b.mid" stops at b.mid as
            // unknown. A file whose name begins with "-" has to be given as "./-name.mid".
            subject = args[i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            printUsage(std::cout);
            return 0;
        } else {
            std::cerr << "songtool: unknown argument " << args[i] << "\n";
            printUsage(std::cerr);
            return 2;
        }
    }
    if (command == "import") {
        if (subject.empty() || out.empty()) {
            std::cerr << "songtool: import needs a MIDI file and --out\n";
            return 2;
        }
        // Opening a file for writing does not create its folder, so this is settled before any
        // conversion.
        if (!stagekit::FileUtils::getInstance()->isDirectoryExist(out)) {
            std::cerr << "songtool: no folder " << out << "\n";
            return 2;
        }
        return importFile(subject, options, out);
    }
    if (command == "export") {
        char* end = nullptr;
        long id = std::strtol(subject.c_str(), &end, 10);
        if (subject.empty() || *end || out.empty() || package.empty()) {
            std::cerr << "songtool: export needs a song id, --package and --out\n";
            return 2;
        }
        if (!usePackage(package))
            return 2;
        int status = exportSong(static_cast<int32_t>(id), out);
        // Emptied only after exportSong has returned, since it works with the song until then.
        stagekit::AutoreleasePool::getInstance()->clear();
        return status;
    }
    // Reached only after the options were parsed, so "foo bar" complains about the argument bar,
    // and "foo --help" prints the usage with status 0.
    if (command != "stats" && command != "check") {
        std::cerr << "songtool: unknown command " << command << "\n";
        printUsage(std::cerr);
        return 2;
    }
    if (package.empty() || (command == "stats" && data.empty())) {
        std::cerr << "songtool: " << command << " needs --package"
                  << (command == "stats" ? " and --data" : "") << "\n";
        return 2;
    }

    if (!usePackage(package))
        return 2;
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    // Has to precede calculateTilesSpeed, whose list goes under this folder.
    if (!data.empty())
        files->setWritablePath(withSlash(data));

    int status = 0;
    if (command == "stats")
        status = SongManager::getInstance()->calculateTilesSpeed() ? 0 : 1;
    else
        status = check();
    stagekit::AutoreleasePool::getInstance()->clear();
    return status;
}
