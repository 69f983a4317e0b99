#pragma once

#include <string>

union SDL_Event;

// A file dropped on the window, on any screen, is imported into "My songs" (a file that is no
// MIDI file is refused with the reason, as any import). The window's event hook calls it.
class DropToImport {
public:
    // Imports the file of a drop event (and frees its name); other events are not its own.
    static void onEvent(const SDL_Event& event);
    // Reads the file at `path` (at most a byte past the reader's limit) and imports it; false
    // when it cannot be read (the player is told).
    static bool importPath(const std::string& path);
};
