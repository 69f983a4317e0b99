/*
 * Reads the command line into the option fields and prints the usage text, both from one table.
 * The table pairs each flag's name and help with a function that checks the value and stores it in
 * this object, so an entry added there is at once accepted and listed. Parsing looks each argument
 * up, finds its value and runs that function, where an empty string means success and other text
 * is the error message. An app's own flags have to be added before parsing, or they are unknown.
 */
#include "apps/common/DesktopOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The column the flags' help starts at, after the two spaces of indent.
constexpr std::size_t kHelpColumn = 21;

// The first character must be a digit because strtoull itself accepts leading spaces and signs,
// and would turn "-1" into a huge number. "12x" fails since `end` stops at the x, and overflow
// shows only in errno, hence the reset before the call.
bool toWhole(const std::string& text, unsigned long long max, unsigned long long& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && value <= max;
}

std::string line(const std::string& flag, const std::string& help) {
    std::string text = "  " + flag;
    // The 21 columns include the indent: "  --screenshot FILE" is 19 long and gets 2 spaces, while
    // anything longer still gets 2 and pushes its help to the right.
    text.append(text.size() + 2 <= kHelpColumn ? kHelpColumn - text.size() : 2, ' ');
    return text + help + "\n";
}

} // namespace

void DesktopOptions::addSwitch(const std::string& name, const std::string& help, bool& target) {
    addFlag({name, "", help, [&target](const std::string&) {
                 target = true;
                 return std::string();
             }});
}

// The entries refer to this object's fields, so the table must not outlive it.
std::vector<DesktopOptions::Flag> DesktopOptions::flags() {
    auto set = [](bool& target) {
        return [&target](const std::string&) {
            target = true;
            return std::string();
        };
    };
    auto keep = [](std::string& target) {
        return [&target](const std::string& value) {
            target = value;
            return std::string();
        };
    };
    std::vector<Flag> flags = {
        {"--headless", "", "no window: fixed steps, software drawing", set(headless)},
        {"--frames", "N", "run N frames, then stop (0: until the window closes)",
         [this](const std::string& value) {
             unsigned long long n = 0;
             // The bound makes the cast to long lossless, and a refused value leaves `frames` as
             // it was.
             if (!toWhole(value, LONG_MAX, n))
                 return "--frames takes a whole number, not \"" + value + "\"";
             frames = static_cast<long>(n);
             return std::string();
         }},
        {"--screenshot", "FILE", "save the last frame as a PNG", keep(screenshot)},
        {"--size", "WxH", "window size in points (default 360x640)",
         [this](const std::string& value) {
             const std::size_t x = value.find('x');
             unsigned long long w = 0, h = 0;
             // "360x640" splits into 360 and 640; "360x" leaves an empty height and "360x640x2"
             // leaves "640x2", which toWhole both refuses. Each side may run from 64 to 8192, ends
             // included.
             if (x == std::string::npos || !toWhole(value.substr(0, x), 8192, w) ||
                 !toWhole(value.substr(x + 1), 8192, h) || w < 64 || h < 64)
                 return "--size takes WxH, for example 360x640, not \"" + value + "\"";
             width = static_cast<int>(w);
             height = static_cast<int>(h);
             return std::string();
         }},
        {"--package", "DIR", "the application package to read", keep(packageDir)},
        {"--data", "DIR", "the writable folder (store, logs)", keep(dataDir)},
        {"--lang", "ll_CC", "the device locale (default: LANG)", keep(lang)},
        {"--ads", "on|off", "whether rewarded videos are available (default on)",
         [this](const std::string& value) {
             if (value != "on" && value != "off")
                 return "--ads takes on or off, not \"" + value + "\"";
             ads = value == "on";
             return std::string();
         }},
        {"--seed", "N", "seed the random engine (default: the clock)",
         [this](const std::string& value) {
             unsigned long long n = 0;
             if (!toWhole(value, 0xffffffffULL, n))
                 return "--seed takes a whole number from 0 to 4294967295, not \"" + value + "\"";
             // Zero is a seed like any other: the optional then holds a value, which differs from
             // no --seed at all.
             seed = static_cast<uint32_t>(n);
             return std::string();
         }},
    };
    flags.insert(flags.end(), _appFlags.begin(), _appFlags.end());
    flags.push_back({"--help", "", "this text", set(help)});
    return flags;
}

bool DesktopOptions::parse(int argc, char** argv, std::string& error) {
    const std::vector<Flag> known = flags();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h")
            arg = "--help";
        // "--name=value" for a flag that takes one or a switch that may.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // Only the first '=' splits, so "--autoplay=miss:3" gives the value "miss:3" and a value
        // may itself contain '='.
        const std::string name = equals == std::string::npos ? arg : arg.substr(0, equals);
        const Flag* flag = nullptr;
        // The search runs on after a match, so the last entry of a name wins: an app's flag
        // replaces a shared one, except for --help, which is added last.
        for (const Flag& f : known)
            if (f.name == name)
                flag = &f;
        if (!flag ||
            (equals != std::string::npos && flag->valueName.empty() && !flag->inlineValue)) {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (!flag->valueName.empty()) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, and the extra step of `i` keeps
            // it from being read as a flag.
            value = argv[++i];
        }
        // Flags apply in order, so fields set before a wrong argument keep their new values.
        error = flag->apply(value);
        if (!error.empty())
            return false;
    }
    return true;
}

std::string DesktopOptions::usage(const std::string& program, const std::string& note) {
    std::string text = "usage: " + program + " [options]\n";
    for (const Flag& flag : flags())
        text +=
            line(flag.valueName.empty() ? flag.name : flag.name + " " + flag.valueName, flag.help);
    return text + note;
}
