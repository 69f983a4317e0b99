#pragma once

#include "stagekit/backends/sdl2/SdlRunner.h"

#include <cstdint>

// Posts "pause" when the player leaves the window during a run: minimised, hidden or out of
// focus, so the board does not run on (or wait to run on) unseen. The game scene is the one
// that listens. Passes every event and frame on to the next observer, if any.
class PauseOnLeave : public stagekit::SdlRunner::Observer {
public:
    // Events of other windows are not this window's; 0 takes every window's.
    explicit PauseOnLeave(uint32_t windowId, stagekit::SdlRunner::Observer* next = nullptr)
        : _windowId(windowId), _next(next) {}

    void onEvent(const SDL_Event& event) override;
    void onFrame(double seconds) override;

    // Whether the event means the player left the window.
    bool isLeaving(const SDL_Event& event) const;

private:
    uint32_t _windowId;
    stagekit::SdlRunner::Observer* _next;
};
