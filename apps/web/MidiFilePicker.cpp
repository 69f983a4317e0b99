/*
 * Brings MIDI files from the browser into the game. The file picker and a drop on the page both
 * end in Module.melodybloomImport, which copies the file into the program's memory and calls the
 * exported C function; that one hands it to MySongs and saves the store. install has to run first,
 * as it defines that JavaScript function.
 */
#include "apps/web/MidiFilePicker.h"

#include "apps/web/WebStorage.h"
#include "home/MySongs.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// The page hands a chosen or dropped file's bytes here.
extern "C" EMSCRIPTEN_KEEPALIVE void melodybloom_import_file(const char* bytes, int size,
                                                             const char* name) {
    // A size of 0 passes, so an empty file still reaches the importer.
    if (!bytes || size < 0 || !name)
        return;
    MySongs::importFile(std::string(bytes, static_cast<size_t>(size)), name);
    web_storage::save();
}

namespace {

// Reads a File into the program's memory and imports it there.
EM_JS(void, webMidiInstallReader, (), {
    Module.melodybloomImport = function(file) {
        if (!file)
            return;
        file.arrayBuffer().then(function(buffer) {
            var bytes = new Uint8Array(buffer);
            // malloc(0) may return null, which the import function would turn away, so an empty
            // file gets one byte.
            var data = _malloc(bytes.length || 1);
            HEAPU8.set(bytes, data);
            var nameSize = lengthBytesUTF8(file.name) + 1;
            var name = _malloc(nameSize);
            stringToUTF8(file.name, name, nameSize);
            _melodybloom_import_file(data, bytes.length, name);
            // The import call is synchronous, so both buffers can go as soon as it returns.
            _free(data);
            _free(name);
        });
    };
    document.addEventListener(
        'dragover', function(event) { event.preventDefault(); });
    document.addEventListener(
        'drop', function(event) {
            // Otherwise the browser would open the dropped file in place of the game.
            event.preventDefault();
            var files = event.dataTransfer && event.dataTransfer.files;
            if (files && files.length)
                Module.melodybloomImport(files[0]);
        });
});

EM_JS(void, webMidiOpenPicker, (), {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.mid,.midi,audio/midi,audio/x-midi';
    input.style.display = 'none';
    input.addEventListener(
        'change', function() {
            Module.melodybloomImport(input.files && input.files[0]);
            input.remove();
        });
    document.body.appendChild(input);
    input.click();
});

} // namespace

namespace midi_file_picker {

void install() {
    webMidiInstallReader();
    MySongs::setFileChooser([] {
        webMidiOpenPicker();
        return true;
    });
}

} // namespace midi_file_picker
