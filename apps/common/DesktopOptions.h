#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command line every desktop app shares. An app adds its own flags with addFlag and
// addSwitch; they are read in the same pass and listed in the same usage text.
struct DesktopOptions {
    // An app's own flag.
    struct Flag {
        std::string name;      // "--play"
        std::string valueName; // "ID"; empty for a switch, which takes no value
        std::string help;      // one line for the usage text
        // Takes the value (empty for a switch); returns what is wrong with it, empty when good.
        std::function<std::string(const std::string& value)> apply;
        // A switch that may also be written "--name=value" ("--autoplay=miss:3").
        bool inlineValue = false;
    };

    bool headless = false;
    // Frames to run; 0 runs until the window closes.
    long frames = 0;
    std::string screenshot;
    int width = 360;
    int height = 640;
    std::string packageDir;
    std::string dataDir;
    std::string lang;
    bool ads = true;
    // The random engine's seed; without one it is seeded from the clock.
    std::optional<uint32_t> seed;
    bool help = false;

    void addFlag(Flag flag) { _appFlags.push_back(std::move(flag)); }
    // A flag without a value that sets `target`, which must outlive the parsing.
    void addSwitch(const std::string& name, const std::string& help, bool& target);

    // False with a message in `error` when an argument is wrong or unknown.
    bool parse(int argc, char** argv, std::string& error);
    // "usage: <program> [options]", a line per flag, the app's own after the shared ones,
    // then `note`.
    std::string usage(const std::string& program, const std::string& note);

private:
    // The shared flags, bound to this object, with the app's own before "--help".
    std::vector<Flag> flags();

    std::vector<Flag> _appFlags;
};
