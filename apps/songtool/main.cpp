// songtool: maintenance of the song list and charts, without a window.
//
//   songtool stats --package DIR --data DIR   tiles and scores of every song, written to
//                                             DIR/output/song_info_print.json
//   songtool check --package DIR              every chart loads and yields tiles

#include "song/SongManager.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/platform/FileUtils.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: songtool stats --package DIR --data DIR\n"
           "       songtool check --package DIR\n"
           "\n"
           "  stats   computes the tiles and perfect score of every song of the song list and\n"
           "          writes the list as output/song_info_print.json under the --data folder\n"
           "  check   loads every chart of the song list and reports those that cannot be\n"
           "          read or give no tiles (exit status 1 when there is any)\n";
}

// Leaves an empty name empty, since a slash added to it would make "/", the root of the file
// system. "pkg" becomes "pkg/" and "pkg/" stays as it is.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

int check() {
    SongManager* songs = SongManager::getInstance();
    // An unreadable list and an empty one both show up as a count of 0. Without this test the run
    // would report 0 failures and exit with 0.
    if (songs->getSongCount() == 0) {
        std::cout << "data/song_list.data: missing, unreadable or without songs\n";
        return 1;
    }
    int failed = 0;
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        std::string label =
            "song/" + song->getFileName() + " (id " + std::to_string(song->getID()) + ")";
        songs->loadSong(song->getID());
        // Charts are loaded by ID, not by index. When two entries share an ID the current song can
        // be the other entry, so this comes first: the tests below would otherwise judge the wrong
        // chart.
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
        // No frame loop runs here to empty the pool, so it is emptied after each chart; otherwise
        // the leftovers of the whole list would pile up.
        stagekit::AutoreleasePool::getInstance()->clear();
    }
    std::cout << songs->getSongCount() << " charts checked, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // A call without arguments is a mistake (stderr, status 2), while help that was asked for
        // is a normal result (stdout, status 0).
        printUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    std::string package;
    std::string data;
    for (size_t i = 1; i < args.size(); ++i) {
        // An option needs a value after it: a trailing "--package" falls through to the unknown
        // argument branch. The value is taken whatever it looks like, and a repeated option keeps
        // the last one.
        if ((args[i] == "--package" || args[i] == "--data") && i + 1 < args.size()) {
            (args[i] == "--package" ? package : data) = args[i + 1];
            ++i;
        } else if (args[i] == "--help" || args[i] == "-h") {
            printUsage(std::cout);
            return 0;
        } else {
            std::cerr << "songtool: unknown argument " << args[i] << "\n";
            printUsage(std::cerr);
            return 2;
        }
    }
    // Tested after the options, so that --help works behind any first word.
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

    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    if (!files->isDirectoryExist(package)) {
        std::cerr << "songtool: no package folder " << package << "\n";
        return 2;
    }
    // The root has to be set before SongManager is first used: check() asks for the song count at
    // once and has no loading step of its own.
    files->setPackageRoot(withSlash(package));
    files->setApplicationName("melodybloom");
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
