/*
 * Plays piano keys through WebAudio by sound number. The first preload or tap fills `_samples` in
 * the order of piano_keys::names(), and a key's index then picks its entry. Preloading looks once
 * a frame whether every numbered sample is decoded, then reports through the callback.
 */
#include "host/web/WebNotePlayer.h"

#include "host/common/PianoKeys.h"
#include "host/common/PianoMix.h"

#include "stagekit/backends/web/WebAudio.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/scheduler/Scheduler.h"

using stagekit::web_audio::Group;

namespace {

std::string fullPath(const std::string& path) {
    return stagekit::FileUtils::getInstance()->fullPathForFilename(path);
}

} // namespace

WebNotePlayer::WebNotePlayer(PreloadCallback onPreloaded) : _onPreloaded(std::move(onPreloaded)) {
    stagekit::web_audio::setHeadroom(
        Group::NOTES, {piano_mix::kVoiceWeightSeconds, piano_mix::kHeadroomAttackSeconds,
                       piano_mix::kHeadroomReleaseSeconds, piano_mix::kStealFadeSeconds});
}

// A check still queued in the scheduler may run after this. It holds the flag only weakly, so it
// finds it false or gone and returns before touching the player.
WebNotePlayer::~WebNotePlayer() {
    *_alive = false;
    stagekit::web_audio::stopAll(Group::NOTES);
}

void WebNotePlayer::findSamples() {
    if (!_samples.empty())
        return;
    for (const std::string& name : piano_keys::names()) {
        Sample sample;
        sample.path = fullPath(piano_keys::samplePath(name));
        if (!sample.path.empty())
            sample.sound = stagekit::web_audio::numberOf(sample.path);
        // A key without a file is stored too, with sound -1, so that the keys after it keep their
        // index.
        _samples.push_back(std::move(sample));
    }
}

void WebNotePlayer::startPreload() {
    if (_preloading)
        return;
    _preloading = true;
    findSamples();
    checkPreload();
}

void WebNotePlayer::checkPreload() {
    std::weak_ptr<bool> alive = _alive;
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread([this, alive] {
        if (!alive.lock() || !*alive.lock())
            return;
        // Keys numbered -1 are not waited for, so a missing sample does not hold up the report.
        for (const Sample& sample : _samples)
            if (sample.sound >= 0 && !stagekit::web_audio::isDecoded(sample.path)) {
                checkPreload(); // again at the next frame
                return;
            }
        // Cleared before the callback runs, so that the callback may itself call startPreload.
        _preloading = false;
        _preloaded = true;
        if (_onPreloaded)
            _onPreloaded(*this);
    });
}

bool WebNotePlayer::playSound(const std::string& path) {
    const int key = piano_keys::keyOfPath(path);
    if (key < 0)
        return false;
    findSamples();
    const int sound = _samples[static_cast<std::size_t>(key)].sound;
    return sound >= 0 && stagekit::web_audio::play(Group::NOTES, sound, piano_mix::kNoteGain,
                                                   piano_mix::panOf(key)) != 0;
}
