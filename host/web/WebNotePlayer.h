#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The piano of the web host: one sample per key from "music/<name>.mp3" in the package,
// decoded by the browser (WebAudio) and played on the note voices, so that chords and
// accompaniment overlap, by the desktop's rules (piano_mix): each key panned where it sits,
// every voice giving way by the headroom the sounding voices need, and when all note voices
// sound, the one that started longest ago fades out for the new one. Preloading decodes every key's
// sample and reports once all have ended, on the main thread at a later frame. A key whose sample
// is missing stays silent. A tap plays its key by the number its sample was given, so no path is
// looked up or handed over on the way.
class WebNotePlayer {
public:
    using PreloadCallback = std::function<void(const WebNotePlayer&)>;

    explicit WebNotePlayer(PreloadCallback onPreloaded);
    ~WebNotePlayer();
    WebNotePlayer(const WebNotePlayer&) = delete;
    WebNotePlayer& operator=(const WebNotePlayer&) = delete;

    // Starts decoding every sample; reports when all are decoded. Once preloaded, reports
    // again at the next frame; while preloading, does nothing more.
    void startPreload();
    bool isPreloaded() const { return _preloaded; }
    // Starts a key's sample by its path ("music/c1.mp3"). False for what is no key's sample.
    bool playSound(const std::string& path);

private:
    // A key's sample in the package and its sound number; no number without a sample.
    struct Sample {
        std::string path;
        int sound = -1;
    };
    // Every key's sample, by key, found once: a tap plays its key's number.
    void findSamples();
    void checkPreload();

    PreloadCallback _onPreloaded;
    std::vector<Sample> _samples;
    bool _preloading = false;
    bool _preloaded = false;
    // Frame callbacks check it, in case the player is gone by then.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
