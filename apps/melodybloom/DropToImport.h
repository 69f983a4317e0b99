#pragma once

#include "stagekit/backends/sdl2/SdlRunner.h"

#include <string>

// A file dropped on the window, on any screen, is imported into "My songs" (a file that is no
// MIDI file is refused with the reason, as any import). Passes every event and frame on to the
// next observer, if any.
class DropToImport : public stagekit::SdlRunner::Observer {
public:
    explicit DropToImport(stagekit::SdlRunner::Observer* next = nullptr) : _next(next) {}

    void onEvent(const SDL_Event& event) override;
    void onFrame(double seconds) override;

    // Reads the file at `path` (at most a byte past the reader's limit) and imports it; false
    // when it cannot be read (the player is told).
    static bool importPath(const std::string& path);

private:
    stagekit::SdlRunner::Observer* _next;
};
