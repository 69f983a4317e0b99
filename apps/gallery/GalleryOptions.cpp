/*
 * Turns the command line into option fields, reading the arguments from left to right. parse()
 * takes the next argument where an option needs a value, checks it, and stops at the first problem
 * with a message in error; fields set before that keep their new values. Asking for help only sets
 * a flag, and printing usage() is left to the caller.
 */
#include "apps/gallery/GalleryOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool toLong(const std::string& text, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol stops at the first character that does not belong to the number, so "12a" leaves end
    // on the 'a' and is refused, as is "-5" for its sign. value is overwritten even then.
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && value >= 0;
}

} // namespace

const char* GalleryOptions::usage() {
    return "usage: gallery [options]\n"
           "  --headless         no window: fixed steps, software drawing\n"
           "  --frames N         run N frames, then stop (0: until the window closes)\n"
           "  --screenshot FILE  save the last frame as a PNG\n"
           "  --size WxH         window size in points (default 360x640)\n"
           "  --package DIR      the application package to read\n"
           "  --data DIR         the writable folder (store, logs)\n"
           "  --lang ll_CC       the device locale (default: LANG)\n"
           "  --ads on|off       whether rewarded videos are available (default on)\n"
           "  --latency-probe    measure touch-to-sound latency with simulated taps\n"
           "  --help             this text\n"
           "Without a display the gallery draws offscreen and writes a screenshot.\n";
}

bool GalleryOptions::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value so that the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: after --screenshot, even --headless becomes
        // the file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--latency-probe") {
            latencyProbe = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--frames") {
            if (!value(text))
                return false;
            if (!toLong(text, frames)) {
                error = "--frames takes a whole number, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(screenshot))
                return false;
        } else if (arg == "--size") {
            if (!value(text))
                return false;
            // Splits at the first 'x': "360x640" gives 360 and 640, while "360x640x2" leaves
            // "640x2" for the height and is refused. The limits of 64 and 8192 also keep the casts
            // to int lossless, and width and height change only once both parts have passed.
            const std::size_t x = text.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !toLong(text.substr(0, x), w) ||
                !toLong(text.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size takes WxH, for example 360x640, not \"" + text + "\"";
                return false;
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        } else if (arg == "--package") {
            if (!value(packageDir))
                return false;
        } else if (arg == "--data") {
            if (!value(dataDir))
                return false;
        } else if (arg == "--lang") {
            if (!value(lang))
                return false;
        } else if (arg == "--ads") {
            if (!value(text))
                return false;
            if (text != "on" && text != "off") {
                error = "--ads takes on or off, not \"" + text + "\"";
                return false;
            }
            ads = text == "on";
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}
