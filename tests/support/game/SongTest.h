#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/RecordingHost.h"
#include "tests/support/Stage.h"

// Base of the song, chart, playback and bridge tests: a headless stage with its own package
// and writable folders, the recording Java side, and the song and state singletons fresh at
// start and end.
class SongTest : public ::testing::Test {
protected:
    struct Period {
        std::string main;
        std::string second;
    };
    struct Chapter {
        int bpm;
        double baseBeats;
        std::vector<Period> periods;
    };

    void SetUp() override;
    void TearDown() override;

    // The readable text of tests/fixtures/<relativePath>.
    static std::string readFixture(const std::string& relativePath);
    // The fixture package "songs": its song list and charts, Base64-encoded as shipped.
    void installSongsFixture();
    // Writes `json` to the package as Base64 text.
    void writeEncoded(const std::string& relativePath, const std::string& json);

    static std::string chartJson(const std::vector<Chapter>& chapters);
    // A song list of free songs with ids and chart names.
    static std::string songListJson(const std::vector<std::pair<int, std::string>>& songs);
    // One free song with id 1 whose chart "song/chart.json" holds `chapters`.
    void installSingleSong(const std::vector<Chapter>& chapters);

    // Main notes of the current song handed out until the cursor stops, as canonical texts;
    // a paired tile reads "main+pair".
    static std::vector<std::string>
    walkTiles(std::vector<std::vector<std::string>>* seconds = nullptr);

    Stage stage;
    RecordingHost host;
};
