#pragma once

#include "apps/common/DesktopOptions.h"

#include <string>

// What the game's command line asks of a run: the song, the bot, the keys and the probe.
struct PlayOptions {
    int song = 0; // the song list's ID; 0: no run
    bool autoplay = false;
    int missRow = -1;           // the row the bot misses; none when negative
    bool missWrongCell = false; // it misses by tapping an empty cell of the row
    bool keys = false;
    bool latencyProbe = false;
    // The song the listen scene plays; 0: none.
    int listen = 0;
    // Where the sound log goes; empty: no log (see SoundLog).
    std::string soundLog;
    // Where the tour of every screen writes its screenshots; empty: no tour.
    std::string tourDir;
    // The tour draws with the desktop renderer (offscreen without a display), not headless.
    bool tourWindow = false;
    // The tour checks the layout of every screen it visits and fails on any finding.
    bool layoutAudit = false;
    // Only the board of the first song, played by the bot, instead of the home scene.
    bool board = false;
    // A MIDI file imported into "My songs" once the game has loaded; empty: none.
    std::string importFile;

    // Adds --play ID, --autoplay[=miss:R|=wrong:R], --keys, --latency-probe, --listen ID,
    // --sound-log FILE, --tour DIR, --tour-window, --layout-audit, --board and --import FILE
    // to `options`; this object must outlive the parsing.
    void addFlags(DesktopOptions& options);
};
