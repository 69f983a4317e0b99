/*
 * Shows one imported song and turns taps into a new conversion or a removal. The dialog keeps the
 * song's ID and no copy of its settings: a handler looks the entry up in ImportedSongStore,
 * changes one setting, passes the full options to MySongs::convertAgain and calls showState, which
 * reads the store again. The text on the panel is thus what the store holds, also after a
 * conversion that failed.
 */
#include "home/MySongDialog.h"

#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/DialogParts.h"
#include "home/MySongs.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"

#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <new>

namespace {

const char* const kPanel = "img/bg_rate.png";
const char* const kButtonFrame = "quit/btn_bg.png";
// The three buttons side by side, each this far from the next.
constexpr float kButtonPitch = 190.0f;
constexpr float kButtonY = 72.0f;
constexpr float kTextMargin = 40.0f;
const stagekit::Color3B kTextPink(255, 80, 152);

const char* difficultyKey(MidiSongConverter::Difficulty difficulty) {
    switch (difficulty) {
    case MidiSongConverter::Difficulty::Easy:
        return "my_song_easy";
    case MidiSongConverter::Difficulty::Hard:
        return "my_song_hard";
    default:
        return "my_song_normal";
    }
}

// Loads the stored list anew on each call and copies the match out, since that list is gone when
// the loop ends. found is left as it was when no entry has the ID.
bool findEntry(int32_t id, ImportedSongStore::Entry& found) {
    for (const ImportedSongStore::Entry& entry : ImportedSongStore::load())
        if (entry.id == id) {
            found = entry;
            return true;
        }
    return false;
}

} // namespace

MySongDialog* MySongDialog::create(int32_t songId) {
    auto* dialog = new (std::nothrow) MySongDialog();
    if (dialog)
        dialog->_songId = songId;
    return stagekit::autoreleaseIfInitialised(dialog,
                                              [](MySongDialog* object) { return object->init(); });
}

void MySongDialog::initView() {
    stagekit::Sprite* container = addDialogContainer(this, kPanel);
    const stagekit::Size size = container->getContentSize();
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    SongModel* song = SongManager::getInstance()->getSongByID(_songId);

    stagekit::Label* title = createDialogText(song ? song->getTitle() : std::string(),
                                              languages->getLanguageTitleFont(), 40, kTextPink);
    title->setPosition(size.width / 2, size.height - 60);
    lum_FitLabelWidth(title, size.width - 2 * kTextMargin);
    container->addChild(title);

    _stateLabel = createDialogText("", languages->getLanguageFont(), 30, kTextPink);
    _stateLabel->setPosition(size.width / 2, 190);
    container->addChild(_stateLabel);

    // One row per button: the field that receives it, its string key, what a tap does and its
    // offset from the panel's middle.
    struct Button {
        MySprite** button;
        const char* key;
        void (MySongDialog::*action)();
        float x;
    };
    const Button buttons[] = {
        {&_voiceButton, "my_song_voice", &MySongDialog::onVoiceClicked, -kButtonPitch},
        {&_difficultyButton, "my_song_level", &MySongDialog::onDifficultyClicked, 0.0f},
        {&_removeButton, "my_song_remove", &MySongDialog::onRemoveClicked, kButtonPitch},
    };
    for (const Button& b : buttons) {
        // The lambda outlives the table, so it takes a copy of the member pointer rather than a
        // reference to b.
        auto action = b.action;
        *b.button = createDialogButton(
            kButtonFrame,
            [this, action](stagekit::Ref*) {
                SongManager::getInstance()->playClickEffect();
                (this->*action)();
            },
            CLICK_EFFECT_SHRINK);
        if (!*b.button)
            continue;
        (*b.button)->setPosition(size.width / 2 + b.x, kButtonY);
        (*b.button)->setScale(0.8f);
        stagekit::Label* label =
            createDialogText(getLocalString(b.key), languages->getLanguageFont(), 30);
        lum_FitLabelWidth(label, (*b.button)->getContentSize().width - 20);
        addCentred(*b.button, label);
        // onRemoveClicked rewrites this label, so it is the one kept.
        if (b.button == &_removeButton)
            _removeLabel = label;
        container->addChild(*b.button);
    }
    addDialogCloser(this, stagekit::Vec2(size.width - 30, size.height - 30));
    showState();
}

void MySongDialog::showState() {
    ImportedSongStore::Entry entry;
    if (!_stateLabel || !findEntry(_songId, entry))
        return;
    // Voices count from 0 in the store and from 1 on screen: a stored 2 reads as 3.
    std::string voice = entry.voice < 0 ? "1" : std::to_string(entry.voice + 1);
    _stateLabel->setString(getLocalString("my_song_voice") + " " + voice + " · " +
                           getLocalString(difficultyKey(entry.difficulty)));
}

void MySongDialog::onVoiceClicked() {
    ImportedSongStore::Entry entry;
    if (!findEntry(_songId, entry))
        return;
    // The report of the last conversion names the voices; the next one that is no drum kit.
    MidiSongConverter::Options options;
    options.difficulty = entry.difficulty;
    options.voice = entry.voice;
    // This conversion with the unchanged settings is run for its report; the new choice is
    // converted further down.
    ImportedSongStore::Result current = ImportedSongStore::reconvert(_songId, options);
    const auto& voices = current.report.voices;
    int32_t chosen = current.report.chosenVoice;
    // Goes round the voices from the one in use. With four voices, number 2 chosen and 3 a drum
    // kit, step 1 gives 3 and is passed over, step 2 gives (2 + 2) % 4 = 0. The last step returns
    // to the chosen voice itself, and with no voices the loop does not run, so the remainder by
    // zero is not reached.
    for (size_t step = 1; step <= voices.size(); ++step) {
        int32_t next = static_cast<int32_t>((chosen + step) % voices.size());
        if (!voices[static_cast<size_t>(next)].isDrums) {
            options.voice = next;
            break;
        }
    }
    MySongs::convertAgain(_songId, options);
    showState();
}

void MySongDialog::onDifficultyClicked() {
    ImportedSongStore::Entry entry;
    if (!findEntry(_songId, entry))
        return;
    MidiSongConverter::Options options;
    // The options describe the whole conversion, so the voice has to be carried over or it would
    // fall back to the default.
    options.voice = entry.voice;
    options.difficulty = entry.difficulty == MidiSongConverter::Difficulty::Easy
                             ? MidiSongConverter::Difficulty::Normal
                         : entry.difficulty == MidiSongConverter::Difficulty::Normal
                             ? MidiSongConverter::Difficulty::Hard
                             : MidiSongConverter::Difficulty::Easy;
    MySongs::convertAgain(_songId, options);
    showState();
}

void MySongDialog::onRemoveClicked() {
    if (!_removeAsked) {
        // Nothing here clears the flag, so taps on the other buttons do not take the question
        // back; a newly opened dialog asks afresh.
        _removeAsked = true;
        if (_removeLabel)
            _removeLabel->setString(getLocalString("my_song_remove_sure"));
        return;
    }
    MySongs::removeSong(_songId);
    onCloseClicked(this);
}
