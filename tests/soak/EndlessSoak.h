#pragma once

#include "host/testing/RecordingHost.h"
#include "tests/support/Stage.h"

#include <cstddef>
#include <memory>
#include <vector>

class AppDelegate;

// The game started as on a phone, with the built package, headless with a fixed dt: the
// loading scene, the home screen, then the quickest song's game scene pushed over it and
// played by the bot through the song into the endless mode until it cannot keep up. A video
// is always ready and the revive it offers is left to run out; from the result scene the player
// goes home and starts the song again, so every game scene, result scene, row and tile is made and
// dropped many times over. A short soak can have the bot miss a row some way into the endless mode,
// so that runs end sooner.
class EndlessSoak {
public:
    struct Sample {
        int minute = 0;               // of simulated time
        std::size_t liveObjects = 0;  // engine objects alive
        std::size_t textureBytes = 0; // pixels held by live textures
        std::size_t rssBytes = 0;     // resident memory of the process
        int runs = 0;                 // runs begun so far
        int endlessRuns = 0;          // runs that reached the endless mode
        int runTiles = 0;             // tiles played in the run going on
    };

    // Stage, store and host of its own; the game's singletons are dropped on both ends.
    // With `missAfterEndlessRows` >= 0 the bot lets about that row of the endless mode go by.
    explicit EndlessSoak(int missAfterEndlessRows = -1);
    ~EndlessSoak();
    EndlessSoak(const EndlessSoak&) = delete;
    EndlessSoak& operator=(const EndlessSoak&) = delete;

    // Plays `minutes` more simulated minutes, with a sample at the end of each.
    void play(int minutes);

    const std::vector<Sample>& getSamples() const { return _samples; }
    // Live objects on the same frame of every run: the third after its game scene was pushed.
    const std::vector<std::size_t>& getRunStartObjects() const { return _runStartObjects; }
    // The song's id in the package; -1 when the package has no song or the home screen did
    // not come.
    int getSongId() const { return _songId; }

private:
    static constexpr int kFramesPerMinute = 3600;
    // The first run ends early, so that the first minute has shown every screen a run goes
    // through (the revive offer, the result, home) and the pictures they keep cached.
    static constexpr int kFirstRunMissRow = 30;
    // Two seconds on the result scene, then home; two seconds at home, then the next run.
    static constexpr int kFramesOnScreen = 120;

    // What the frame before left on stage: a new game scene gets the bot, the result scene
    // goes home and the home screen starts the next run, each after a while.
    void look();
    void step();

    Stage _stage;
    RecordingHost _host;
    std::unique_ptr<AppDelegate> _app;
    int _songId = -1;
    int _missAfterEndlessRows;
    long long _frame = 0;
    long long _runStartFrame = -1;
    long long _resultFrame = -1;
    long long _homeFrame = -1;
    int _runs = 0;
    int _endlessRuns = 0;
    bool _endlessSeen = false;
    std::vector<Sample> _samples;
    std::vector<std::size_t> _runStartObjects;
};
