#pragma once

#include "stagekit/events/EventKeyboard.h"

#include <functional>
#include <string>

class DesktopApp;
class HomeScene;
namespace stagekit {
class Node;
class Scene;
class ScrollView;
} // namespace stagekit

// A walk through every screen and dialog of the game, headless and with a fixed seed, played
// the way a player would: every button is tapped with a finger through the view, the Back key
// is pressed, the board is played by the bot. At each screen it leaves one screenshot in its
// folder, named after the screen ("revive.png"). The player it plays is prepared on a fresh
// store: diamonds enough for every offer, and one point short of the next level before the
// last run, so that the level-up and unlock dialogs show.
class Tour {
public:
    // The app must be started (its loading scene on stage) and not stepped yet.
    Tour(DesktopApp& app, std::string folder);

    // Checks the layout of every screen at its screenshot (LayoutAudit); each finding is said
    // with the screen and `where` (the size and language) and fails the tour at its end.
    void auditLayout(std::string where);

    // The whole walk. 0 when every screen was reached and written; 1 otherwise, with the step
    // that failed on stderr.
    int run();

private:
    static constexpr int kWaitFrames = 600;

    bool shotLoading();
    // The home tab with a topic unfolded, the level and diamond dialogs of the top bar.
    bool visitHomeTab();
    // All, popular and liked songs.
    bool visitSongTab();
    // The settings, the rate and feedback dialogs, the language and theme scenes; the quit
    // dialog on the Back key.
    bool visitSettingTab();
    // Buys the tour's song on the home tab, listens to it and starts it.
    bool buyListenAndPlay();
    bool playRuns();
    // Plays the current run with the bot until the result scene has shown, reviving it once
    // by video and once by diamonds, with crowns earned before the end.
    bool playFullRun();
    // Fails the run at once, closes the revive offer and waits for the level-up dialog.
    bool playLevelUpRun();

    // Steps frames until `ready` holds; false, saying what was awaited, when it does not
    // within `maxFrames`.
    bool waitFor(const std::string& what, const std::function<bool()>& ready,
                 int maxFrames = kWaitFrames);
    void frames(int count);
    // The current frame as "<name>.png" in the folder.
    bool shot(const std::string& name);
    void audit(const std::string& screen);
    // With the audit, every page of the list checked in turn; the list is left as it was.
    void auditList(stagekit::ScrollView* list, const std::string& screen);
    // A finger down and up again a frame later on the middle of `node`; false when it is not
    // on screen.
    bool tap(stagekit::Node* node, const std::string& what);
    // Taps and waits for the scene or dialog it opens; `opened` finds it.
    bool tapAndWait(stagekit::Node* node, const std::string& what, const std::string& awaited,
                    const std::function<bool()>& opened);
    // A finger dragged by `dy` points up from the middle of `node`, then the list coasts out.
    void drag(stagekit::Node* node, float dy);
    bool openTab(int tab);
    void pressKey(stagekit::KeyCode key);
    bool fail(const std::string& what);
    stagekit::Scene* runningScene() const;

    DesktopApp& _app;
    std::string _folder;
    int _shots = 0;
    bool _audit = false;
    std::string _where;
    int _findings = 0;
    HomeScene* _home = nullptr;
};
