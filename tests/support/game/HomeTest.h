#pragma once

#include "tests/support/game/ToolkitTest.h"

#include "host/testing/RecordingHost.h"
#include "language/CStrinCfg.h"
#include "song/SongManager.h"

#include <string>

// Base of the home rows and dialogs tests: a small song list, the pictures the rows and
// dialogs draw (sizes chosen so positions are easy to read), an English string table and the
// recording Java side.
class HomeTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writeData("data/song_list.data", R"({"song_list": [
            {"index": 0, "id": 1, "name": "one.json", "lock_type": 0, "unlock_val": 0,
             "tiles": 90, "nameEN": "First Song", "nameDE": "Erstes Lied"},
            {"index": 1, "id": 2, "name": "two.json", "lock_type": 1, "unlock_val": 20,
             "tiles": 90, "nameEN": "Bought Song"},
            {"index": 2, "id": 3, "name": "three.json", "lock_type": 2, "unlock_val": 7,
             "tiles": 90, "nameEN": "Level Seven"},
            {"index": 3, "id": 4, "name": "four.json", "lock_type": 2, "unlock_val": 8,
             "tiles": 90, "nameEN": "Level Eight A"},
            {"index": 4, "id": 5, "name": "five.json", "lock_type": 3, "unlock_val": 0,
             "tiles": 90, "nameEN": "Video Song"},
            {"index": 5, "id": 6, "name": "six.json", "lock_type": 2, "unlock_val": 8,
             "tiles": 90, "nameEN": "Level Eight B"},
            {"index": 6, "id": 7, "name": "seven.json", "lock_type": 2, "unlock_val": 8,
             "tiles": 90, "nameEN": "Level Eight C"}
        ]})");
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string>
    <item key="btn_play" value="Play"/>
    <item key="home_label_unlock" value="Level %d %s"/>
    <item key="unlock_title" value="New songs!"/>
</string>)");
        CStrinCfg::setStringFile("strings.xml");

        addFrame("item_bg.9.png", 202, 185);
        for (const char* name : {"song/icon_lock.png", "song/icon_star.png", "song/icon_crown.png",
                                 "song/listen.png", "song/unlock_video.png"})
            addFrame(name, 60, 60);
        for (const char* name :
             {"song/star_0_0.png", "song/star_0_1.png", "song/star_1_0.png", "song/star_1_1.png"})
            addFrame(name, 20, 20);
        addFrame("song/like_enable.png", 40, 36);
        addFrame("song/like_disable.png", 40, 36);
        addFrame("btn_bg.png", 160, 60);
        addFrame("song/unlock_diamond.png", 30, 30);
        // The click sound counts its notes once the piano is ready.
        SongManager::getInstance()->setIsNotesPreloaded(true);
    }

    // Where a point of a node is on the screen, in design coordinates.
    static stagekit::Vec2 onScreen(const stagekit::Node* node) {
        const stagekit::Size& size = node->getContentSize();
        return node->convertToWorldSpace(stagekit::Vec2(size.width / 2, size.height / 2));
    }
    // A tap on a button, and the time its delayed click needs.
    void tapOn(const stagekit::Node* node) {
        stage.tap(onScreen(node));
        stage.advance(0.1f);
    }

    RecordingHost host;
};
