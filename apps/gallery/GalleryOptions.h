#pragma once

#include <string>

// The gallery's command line.
struct GalleryOptions {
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
    bool latencyProbe = false;
    bool help = false;

    // False with a message in `error` when an argument is wrong.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};
