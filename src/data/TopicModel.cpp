/*
 * Holds one topic's songs and texts, keeping the song count in step as songs are added and
 * retaining the two text objects until they are replaced or the topic dies.
 */
#include "data/TopicModel.h"

#include "data/SongRecordModel.h"
#include "language/MultiLanguageName.h"

TopicModel::~TopicModel() {
    stagekit::safeRelease(_language);
    stagekit::safeRelease(_description);
}

void TopicModel::addSong(SongRecordModel* song) {
    // A null song is dropped, so the list has no gaps.
    if (!song)
        return;
    _songs.pushBack(song);
    _songCount = static_cast<int32_t>(_songs.size());
}

std::string TopicModel::getName() const {
    return _language ? _language->getName() : std::string();
}

std::string TopicModel::getDescriptionStr() const {
    return _description ? _description->getName() : std::string();
}

void TopicModel::setLanguage(MultiLanguageName* v) {
    stagekit::assignRetained(_language, v);
}

void TopicModel::setDescription(MultiLanguageName* v) {
    stagekit::assignRetained(_description, v);
}
