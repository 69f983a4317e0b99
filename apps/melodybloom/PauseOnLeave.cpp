/*
 * Forwards SDL events and frame steps to the next observer, if there is one, and then posts the
 * pause notification for an event that isLeaving accepts.
 */
#include "apps/melodybloom/PauseOnLeave.h"

#include "app/Names.h"
#include "stagekit/events/NotificationCenter.h"

#include <SDL.h>

bool PauseOnLeave::isLeaving(const SDL_Event& event) const {
    if (event.type == SDL_APP_WILLENTERBACKGROUND)
        return true;
    // The background event is accepted before this filter, so it counts whatever _windowId is.
    if (event.type != SDL_WINDOWEVENT || (_windowId != 0 && event.window.windowID != _windowId))
        return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return true;
    default:
        return false;
    }
}

void PauseOnLeave::onEvent(const SDL_Event& event) {
    if (_next)
        _next->onEvent(event);
    if (isLeaving(event))
        stagekit::NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
}

void PauseOnLeave::onFrame(double seconds) {
    if (_next)
        _next->onFrame(seconds);
}
