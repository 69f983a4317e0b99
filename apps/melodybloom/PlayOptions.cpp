/*
 * Turns the game's command line into the fields of a PlayOptions: each flag is registered on a
 * DesktopOptions together with a handler or a bool to switch. A handler returns an empty string
 * once it has stored its value, or a sentence for the user when it refuses it. Numbers all go
 * through one strict parser, so a song ID or a row with stray characters is refused and not cut
 * short.
 */
#include "apps/melodybloom/PlayOptions.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// A whole number from 0 to INT_MAX written plainly, or -1.
int whole(const std::string& text) {
    // strtoll would skip leading spaces and take a sign, so the first character must be a digit: "
    // 5", "+5" and "-5" all give -1.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return -1;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // For "12x" the parse stops at the x, so *end is not the terminator and the result is -1. A
    // number too long for long long comes back as LLONG_MAX, which is above INT_MAX and gives -1
    // as well.
    return *end == '\0' && value <= INT_MAX ? static_cast<int>(value) : -1;
}

} // namespace

void PlayOptions::addFlags(DesktopOptions& options) {
    options.addFlag({"--play", "ID",
                     "play the song ID (the song list's \"id\"), locked or not: a start for "
                     "development (the web page's ?play= opens a locked song's row instead)",
                     [this](const std::string& value) {
                         const int id = whole(value);
                         // Refuses 0 along with malformed text (-1), because 0 in `song` stands
                         // for no run.
                         if (id <= 0)
                             return "--play takes a song ID, not \"" + value + "\"";
                         song = id;
                         return std::string();
                     }});
    DesktopOptions::Flag bot{
        "--autoplay", "",
        "the bot plays the run; =miss:R lets row R go by, =wrong:R taps beside it",
        [this](const std::string& value) {
            autoplay = true;
            // With no value the bot is on and missRow keeps its default of -1, so no row is
            // missed.
            if (value.empty())
                return std::string();
            // rfind from position 0 can match only at the start, which makes it a prefix test.
            // "wrong:12" gives row 12 with missWrongCell set, and "miss:12" gives row 12 without
            // it.
            const bool wrong = value.rfind("wrong:", 0) == 0;
            int row = -1;
            if (wrong)
                row = whole(value.substr(6));
            else if (value.rfind("miss:", 0) == 0)
                row = whole(value.substr(5));
            // An unknown prefix leaves row at -1, so it gets the same message as a bad number. Row
            // 0 is valid here, unlike a song ID of 0.
            if (row < 0)
                return "--autoplay takes =miss:R or =wrong:R, not \"=" + value + "\"";
            missRow = row;
            missWrongCell = wrong;
            return std::string();
        }};
    bot.inlineValue = true;
    options.addFlag(bot);
    options.addSwitch("--keys", "play with the keys A S D F, shown over the board", keys);
    options.addSwitch("--latency-probe",
                      "with --play: simulated taps, touch to first mix of the note", latencyProbe);
    options.addFlag({"--listen", "ID", "open the listen scene on the song ID",
                     [this](const std::string& value) {
                         const int id = whole(value);
                         // As with --play, 0 is refused because it means that no listen scene is
                         // asked for.
                         if (id <= 0)
                             return "--listen takes a song ID, not \"" + value + "\"";
                         listen = id;
                         return std::string();
                     }});
    options.addFlag({"--sound-log", "FILE",
                     "with --play or --listen: the game keeps pace with the sound stream "
                     "(SDL's disk driver records it) and FILE gets the frame of every sound",
                     [this](const std::string& value) {
                         if (value.empty())
                             return std::string("--sound-log takes a file");
                         soundLog = value;
                         return std::string();
                     }});
    options.addFlag({"--tour", "DIR",
                     "headless: visit every screen and dialog, a screenshot of each into DIR",
                     [this](const std::string& value) {
                         if (value.empty())
                             return std::string("--tour takes a folder");
                         tourDir = value;
                         return std::string();
                     }});
    options.addFlag({"--import", "FILE", "import a MIDI file into My songs at start-up",
                     [this](const std::string& value) {
                         if (value.empty())
                             return std::string("--import takes a MIDI file");
                         importFile = value;
                         return std::string();
                     }});
    options.addSwitch("--tour-window",
                      "with --tour: draw as the game does, with the window's renderer (offscreen "
                      "without a display), instead of headless",
                      tourWindow);
    options.addSwitch("--layout-audit",
                      "with --tour: check every screen's labels and buttons, fail on a finding",
                      layoutAudit);
    options.addSwitch("--board", "show the board of the first song, played by the bot", board);
}
