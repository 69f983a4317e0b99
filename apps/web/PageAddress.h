#pragma once

#include <functional>
#include <string>

// What the page's address asks of the game, from its parameters by name. Anyone can type an
// address: numbers outside their range read as not given.
struct PageAddress {
    int playSong = 0;         // ?play=ID: the song to start; 0 for none
    bool autoplay = false;    // ?autoplay=1: the bot plays every run
    int missRow = -1;         // ?miss=R: the row the bot lets go by; -1 for none
    bool adsAvailable = true; // ?ads=off: no rewarded videos
    std::string locale;       // ?lang=ll-CC: the language asked for, "" for the browser's
    bool gallery = false;     // ?scene=gallery: the engine's gallery instead of the game
    bool keys = false;        // ?keys=1: keyboard play, with the guide over the board

    // `parameter` gives the value of a name, "" when it is not there.
    static PageAddress read(const std::function<std::string(const char*)>& parameter);
};
