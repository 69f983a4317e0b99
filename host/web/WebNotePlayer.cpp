#include "host/web/WebNotePlayer.h"

#include "host/common/PianoKeys.h"

#include "stagekit/backends/web/WebAudio.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/scheduler/Scheduler.h"

using stagekit::WebAudio::Group;

namespace {

std::string fullPath(const std::string& path) {
    return stagekit::FileUtils::getInstance()->fullPathForFilename(path);
}

} // namespace

WebNotePlayer::WebNotePlayer(PreloadCallback onPreloaded) : _onPreloaded(std::move(onPreloaded)) {}

WebNotePlayer::~WebNotePlayer() {
    *_alive = false;
    stagekit::WebAudio::stopAll(Group::NOTES);
}

void WebNotePlayer::findSamples() {
    if (!_samples.empty())
        return;
    for (const std::string& name : PianoKeys::names()) {
        Sample sample;
        sample.path = fullPath(PianoKeys::samplePath(name));
        if (!sample.path.empty())
            sample.sound = stagekit::WebAudio::numberOf(sample.path);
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
        for (const Sample& sample : _samples)
            if (sample.sound >= 0 && !stagekit::WebAudio::isDecoded(sample.path)) {
                checkPreload(); // again at the next frame
                return;
            }
        _preloading = false;
        _preloaded = true;
        if (_onPreloaded)
            _onPreloaded(*this);
    });
}

bool WebNotePlayer::playSound(const std::string& path) {
    const int key = PianoKeys::keyOfPath(path);
    if (key < 0)
        return false;
    findSamples();
    const int sound = _samples[static_cast<std::size_t>(key)].sound;
    return sound >= 0 && stagekit::WebAudio::play(Group::NOTES, sound, 1.0f) != 0;
}
