/*
 * Keeps an imported song in step in three places: the store, the song catalogue and the records.
 * Each change goes to the store first, and a refusal there ends it before the other two are
 * touched; the notification follows once they are updated, so its listeners read the finished
 * state. makeTopic joins store and records into the list of the player's songs. The one state held
 * here is the host's file chooser.
 */
#include "home/MySongs.h"

#include "app/CPlatformDelegate.h"
#include "data/SongRecordManager.h"
#include "data/TopicModel.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/MySongDialog.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "language/MultiLanguageName.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"

#include "app/Names.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"

#include <new>

namespace {

// The picture of the topic: the calm one, as a home for every kind of song.
const char* const kTopicPicture = "img/topic/calm.png";

// Built on first use, so it is ready however early setFileChooser is called; the reference lets
// that method replace it.
MySongs::FileChooser& chooser() {
    static MySongs::FileChooser chooser;
    return chooser;
}

// The caller owns the reference this returns and has to release it; null when memory runs out.
MultiLanguageName* localised(const char* key) {
    MultiLanguageName* text = new (std::nothrow) MultiLanguageName();
    if (text)
        text->setNameByType(0, getLocalString(key)); // every language falls back to it
    return text;
}

} // namespace

const char* MySongs::messageKeyOf(MidiSongConverter::Error error) {
    switch (error) {
    case MidiSongConverter::Error::NoNotes:
        return "import_no_notes";
    case MidiSongConverter::Error::DrumsOnly:
        return "import_drums_only";
    case MidiSongConverter::Error::Damaged:
        return "import_damaged";
    case MidiSongConverter::Error::Smpte:
        return "import_smpte";
    default:
        return "import_not_midi";
    }
}

int32_t MySongs::importFile(const std::string& bytes, const std::string& fileName) {
    ImportedSongStore::Result result = ImportedSongStore::import(bytes, fileName);
    const char* key = kImportedKey;
    int32_t id = 0;
    switch (result.outcome) {
    case ImportedSongStore::Outcome::Imported: {
        // Song first, record second: the record is made from the song the catalogue returns. id is
        // set when both calls are done, so a song without room yields 0 though it was stored.
        SongModel* song = SongManager::getInstance()->addImportedSong(result.entry);
        if (song) {
            SongRecordManager::getInstance()->addSongRecord(song);
            id = result.entry.id;
        } else {
            // The catalogue is full: the song waits in the store for a catalogue with room.
            key = kFullKey;
        }
        break;
    }
    case ImportedSongStore::Outcome::NotASong:
        key = messageKeyOf(result.error);
        break;
    case ImportedSongStore::Outcome::Full:
        key = kFullKey;
        break;
    default:
        key = kUnwritableKey;
    }
    if (id)
        stagekit::NotificationCenter::getInstance()->postNotification(kChangedNotification);
    if (CPlatformDelegate* platform = CPlatformDelegate::getInstance())
        platform->doAlert(getLocalString(key));
    return id;
}

bool MySongs::convertAgain(int32_t id, const MidiSongConverter::Options& options) {
    ImportedSongStore::Result result = ImportedSongStore::reconvert(id, options);
    // A failed conversion stops here, with the old song still in the catalogue and the records.
    if (result.outcome != ImportedSongStore::Outcome::Imported)
        return false;
    // The old chart leaves the catalogue; the song comes back with the new one unloaded.
    SongManager* songs = SongManager::getInstance();
    SongRecordManager* records = SongRecordManager::getInstance();
    songs->removeImportedSong(id);
    records->removeSongRecord(id);
    // If the catalogue gives no song back there is no record either, but the notification still
    // goes out, since the old song is gone.
    if (SongModel* song = songs->addImportedSong(result.entry))
        records->addSongRecord(song);
    stagekit::NotificationCenter::getInstance()->postNotification(kChangedNotification);
    return true;
}

bool MySongs::removeSong(int32_t id) {
    if (!ImportedSongStore::remove(id))
        return false;
    SongManager::getInstance()->removeImportedSong(id);
    SongRecordManager::getInstance()->removeSongRecord(id);
    stagekit::NotificationCenter::getInstance()->postNotification(kChangedNotification);
    return true;
}

void MySongs::addEditButton(stagekit::Node* row, int32_t id) {
    // Song rows can be passed without asking first: one that is not of an imported song gets no
    // button.
    if (!row || !ImportedSongStore::isImported(id))
        return;
    MySprite* button = MySprite::createWithSpriteFrameName(
        "btn_bg.png",
        [id](stagekit::Ref*) {
            SongManager::getInstance()->playClickEffect();
            stagekit::Scene* scene = stagekit::Director::getInstance()->getRunningScene();
            MySongDialog* dialog = MySongDialog::create(id);
            if (scene && dialog)
                scene->addChild(dialog, names::kDialogZOrder, kDialogName);
        },
        CLICK_EFFECT_SHRINK);
    if (!button)
        return;
    button->setName(kEditButtonName);
    button->setIsSwallowTouch(false);
    button->setScale(0.7f);
    const stagekit::Size& size = row->getContentSize();
    // In the title line, left of the like button.
    button->setPosition(size.width - 150, size.height - 40);
    // The label lives inside the scaled button, so its size of 44 shows as 44 * 0.7 = 30.8.
    stagekit::Label* label = stagekit::Label::createWithTTF(
        getLocalString("my_song_edit"), MultiLanguageManager::getInstance()->getLanguageFont(), 44);
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label);
    row->addChild(button);
}

TopicModel* MySongs::makeTopic() {
    TopicModel* topic = TopicModel::create();
    topic->setIconPath(kTopicPicture);
    MultiLanguageName* name = localised("my_songs_title");
    topic->setLanguage(name);
    stagekit::safeRelease(name);
    MultiLanguageName* description = localised("my_songs_desc");
    topic->setDescription(description);
    stagekit::safeRelease(description);
    SongRecordManager* records = SongRecordManager::getInstance();
    // The store sets the order and the records decide what is shown: a song stored while the
    // catalogue was full has no record and is passed over. Of five entries with one such song the
    // topic gets four, and the count below is taken from the topic, not the store.
    for (const ImportedSongStore::Entry& entry : ImportedSongStore::load())
        if (SongRecordModel* record = records->getRecord(entry.id))
            topic->addSong(record);
    topic->setSongCount(static_cast<int32_t>(topic->getSongs().size()));
    return topic;
}

void MySongs::setFileChooser(const FileChooser& fileChooser) {
    chooser() = fileChooser;
}

void MySongs::chooseFile() {
    // The first test keeps an empty chooser from being called, which would throw. A chooser that
    // returns false leads to the same hint as none at all.
    if (chooser() && chooser()())
        return;
    if (CPlatformDelegate* platform = CPlatformDelegate::getInstance())
        platform->doAlert(getLocalString("my_songs_drop_hint"));
}
