#pragma once

#include "host/testing/RecordingHost.h"
#include "tests/support/Stage.h"

#include <cstddef>
#include <vector>

// The bot playing the quickest song of the built package and then its endless mode, run after run,
// on the board of a plain scene, headless with a fixed dt. When a run ends (the bot cannot keep up
// with the endless speed) the board is given two seconds to show it and a new run replaces it,
// so every scene, row and tile is made and dropped many times over. A short soak can have the
// bot miss a row some way into the endless mode, so that runs end sooner.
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

    // Stage, package and store of its own; the game's singletons are dropped on both ends.
    // With `missAfterEndlessRows` >= 0 the bot lets that row of the endless mode go by.
    explicit EndlessSoak(int missAfterEndlessRows = -1);
    ~EndlessSoak();
    EndlessSoak(const EndlessSoak&) = delete;
    EndlessSoak& operator=(const EndlessSoak&) = delete;

    // Plays `minutes` more simulated minutes, with a sample at the end of each.
    void play(int minutes);

    const std::vector<Sample>& getSamples() const { return _samples; }
    // Live objects on the same frame of every run: the third, when the last run's scene is gone.
    const std::vector<std::size_t>& getRunStartObjects() const { return _runStartObjects; }
    // The song's id in the package; -1 when the package has no song.
    int getSongId() const { return _songId; }

private:
    static constexpr int kFramesPerMinute = 3600;
    static constexpr int kFramesAfterGameOver = 120;

    void startRun();
    void step();

    Stage _stage;
    RecordingHost _host;
    int _songId = -1;
    long long _frame = 0;
    long long _runStartFrame = -1;
    long long _gameOverFrame = -1;
    int _missAfterEndlessRows;
    int _runs = 0;
    int _endlessRuns = 0;
    int _runTiles = 0;
    std::vector<Sample> _samples;
    std::vector<std::size_t> _runStartObjects;
};
