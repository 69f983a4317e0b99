/*
 * Turns a file-drop event into an import: the event's path is copied, the file's bytes are read
 * and handed to MySongs.
 */
#include "apps/melodybloom/DropToImport.h"

#include "app/CPlatformDelegate.h"
#include "home/MySongs.h"
#include "language/CStrinCfg.h"
#include "song/MidiFile.h"

#include <SDL.h>

#include <fstream>

bool DropToImport::importPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        // A file over the limit is read only as far as the reader needs to refuse it.
        bytes.resize(MidiFile::kMaxFileBytes + 1);
        in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    // A short file sets the fail and eof bits together, so failure without eof means that opening
    // or reading went wrong.
    if (!in && !in.eof()) {
        if (CPlatformDelegate* platform = CPlatformDelegate::getInstance())
            platform->doAlert(getLocalString("import_not_midi"));
        return false;
    }
    MySongs::importFile(bytes, path);
    return true;
}

void DropToImport::onEvent(const SDL_Event& event) {
    if (event.type == SDL_DROPFILE && event.drop.file) {
        std::string path = event.drop.file;
        // SDL leaves this string to the receiver, so it is freed once copied.
        SDL_free(event.drop.file);
        importPath(path);
    }
}
