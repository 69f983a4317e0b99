#pragma once

#include "apps/gallery/GalleryAssets.h"

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/TableViewDataSource.h"
#include "stagekit/ui/TableViewDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace stagekit {
class Label;
class LayerColor;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class Scale9Sprite;
class TableView;
} // namespace stagekit
class PianoKeyboard;

// Every facility of the engine on one screen: sprites from a sheet with running actions, a
// nine-patch panel, labels in the game's thirteen languages, a character-map counter,
// particles, a progress bar, a scrolling table, buttons that reach the host (an alert and a
// rewarded video) and a piano octave whose keys play notes through the note player.
// The sprites, the panel, the counter and the particles show the package's art when the
// package has it (its pictures read through the package's decode hook), and the gallery's own
// drawings where a file is missing. It reaches the host only through the platform call layer,
// by the bridge's method names, and needs nothing of the game.
class GalleryScene : public stagekit::Scene,
                     public stagekit::TableViewDataSource,
                     public stagekit::TableViewDelegate {
public:
    // Sounds a key by its sample path ("music/c1.mp3").
    using NoteFunction = std::function<void(const std::string& samplePath)>;
    static constexpr int kTableRows = 24;

    STAGEKIT_CREATE_FUNC(GalleryScene)
    ~GalleryScene() override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // By default the note player's "playSound" through the platform call, as the game does.
    void setNoteFunction(NoteFunction function) { _playNote = std::move(function); }
    // The note player's "playSound" through the platform call.
    static void playSound(const std::string& samplePath);

    // What the host reports back through the program's exported callbacks: every note is
    // ready (posted as kNotesReadyNotification, which the gallery waits for), and how a
    // rewarded video ended (shown as an alert). Main thread.
    static constexpr const char* kNotesReadyNotification = "gallery_notes_ready";
    enum class VideoOutcome { VIEWED, CLICKED, CANCELED };
    static void notesReady();
    static void videoEnded(VideoOutcome outcome);

    // The thirteen languages: folder key, the language's own name and "Play" in it.
    struct Phrase {
        const char* language;
        const char* name;
        const char* play;
    };
    static const std::vector<Phrase>& phrases();

    // For tests and screenshots.
    stagekit::LayerColor* getBackground() const { return _background; }
    const std::vector<stagekit::Sprite*>& getSprites() const { return _sprites; }
    stagekit::Scale9Sprite* getPanel() const { return _panel; }
    const std::vector<stagekit::Label*>& getPhraseLabels() const { return _phraseLabels; }
    stagekit::Label* getCounter() const { return _counter; }
    stagekit::ParticleSystem* getParticles() const { return _particles; }
    stagekit::ProgressTimer* getProgress() const { return _progress; }
    stagekit::TableView* getTable() const { return _table; }
    PianoKeyboard* getPiano() const { return _piano; }
    stagekit::Node* getAlertButton() const { return _alertButton; }
    stagekit::Node* getVideoButton() const { return _videoButton; }
    bool isPianoReady() const { return _pianoReady; }
    // Whether each of these shows the package's art rather than the gallery's own pictures.
    struct ArtSources {
        bool sprites = false;
        bool panel = false;
        bool counter = false;
        bool particles = false;
    };
    const ArtSources& getArtSources() const { return _art; }

    // Table.
    stagekit::Size cellSizeForTable(stagekit::TableView* table) override;
    stagekit::TableViewCell* tableCellAtIndex(stagekit::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(stagekit::TableView* table) override;
    void tableCellTouched(stagekit::TableView* table, stagekit::TableViewCell* cell) override;

protected:
    GalleryScene() = default;

private:
    void buildSprites(float top);
    void buildPanelAndProgress(float top);
    void buildLanguages(float top, float bottom);
    void buildTableAndButtons(float bottom);
    void buildPiano(float bottom);
    stagekit::Node* makeButton(const std::string& text, const stagekit::Size& size,
                               const stagekit::Color4B& colour, std::function<void()> action);
    void showVideo();
    void onPreloaded();
    void loadPackageSheets();
    bool hasPackageFrame(const std::string& name) const;

    gallery_assets::Files _files;
    bool _packageSheets = false; // at least one of the package's sheets is loaded
    ArtSources _art;
    float _left = 0.0f; // where the 720-wide layout starts
    stagekit::Vec2 _origin;
    stagekit::Size _visible;
    NoteFunction _playNote;
    bool _pianoReady = false;
    int _count = 0;
    float _untilAutoScroll = 0.0f;
    float _scrollDirection = 1.0f;

    stagekit::LayerColor* _background = nullptr;
    std::vector<stagekit::Sprite*> _sprites;
    stagekit::Scale9Sprite* _panel = nullptr;
    std::vector<stagekit::Label*> _phraseLabels;
    stagekit::Label* _counter = nullptr;
    stagekit::Label* _percent = nullptr;
    stagekit::Label* _pianoStatus = nullptr;
    stagekit::ParticleSystem* _particles = nullptr;
    stagekit::ProgressTimer* _progress = nullptr;
    stagekit::TableView* _table = nullptr;
    PianoKeyboard* _piano = nullptr;
    stagekit::Node* _alertButton = nullptr;
    stagekit::Node* _videoButton = nullptr;
};
