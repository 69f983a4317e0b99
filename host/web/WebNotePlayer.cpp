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

void WebNotePlayer::startPreload() {
    if (_preloading)
        return;
    _preloading = true;
    if (!_preloaded)
        for (const std::string& name : PianoKeys::names()) {
            const std::string path = fullPath(PianoKeys::samplePath(name));
            if (!path.empty())
                stagekit::WebAudio::preload(path);
        }
    checkPreload();
}

void WebNotePlayer::checkPreload() {
    std::weak_ptr<bool> alive = _alive;
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread([this, alive] {
        if (!alive.lock() || !*alive.lock())
            return;
        for (const std::string& name : PianoKeys::names()) {
            const std::string path = fullPath(PianoKeys::samplePath(name));
            if (!path.empty() && !stagekit::WebAudio::isDecoded(path)) {
                checkPreload(); // again at the next frame
                return;
            }
        }
        _preloading = false;
        _preloaded = true;
        if (_onPreloaded)
            _onPreloaded(*this);
    });
}

bool WebNotePlayer::playSound(const std::string& path) {
    if (PianoKeys::nameOfPath(path).empty())
        return false;
    const std::string full = fullPath(path);
    if (full.empty())
        return false;
    return stagekit::WebAudio::play(Group::NOTES, full, false, 1.0f, 0.0f, 1.0f) != 0;
}
