/*
 * Reads the topic list file once, in the constructor, and turns each object in its array into a
 * TopicModel whose songs are looked up by id through SongRecordManager. Entries that are not
 * objects are skipped, and a file that cannot be read or is not an array leaves the list empty
 * with a count of 0.
 */
#include "data/TopicManager.h"

#include <rapidjson/document.h>
#include <string>

#include "app/DataCodec.h"
#include "app/JsonFields.h"
#include "data/SongRecordManager.h"
#include "language/MultiLanguageName.h"

TopicManager::TopicManager() {
    loadTopics();
}

void TopicManager::loadTopics() {
    rapidjson::Document doc;
    if (!readEncodedJson(kListFile, doc) || !doc.IsArray())
        return;
    SongRecordManager* records = SongRecordManager::getInstance();
    for (const auto& item : doc.GetArray()) {
        if (!item.IsObject())
            continue;
        TopicModel* topic = TopicModel::create();
        // A missing field falls back to what the fresh model already holds: id 0 here, white for
        // the colour below.
        topic->setID(intField(item, "id", topic->getID()));
        topic->setIconPath(stringField(item, "icon"));

        const rapidjson::Value* songs = findField(item, "songs");
        if (songs && songs->IsArray()) {
            for (const auto& songID : songs->GetArray()) {
                int32_t id = 0;
                if (readWholeNumber(songID, id))
                    topic->addSong(records->getRecord(id));
            }
        }
        // Counted from the list the topic ended up with, not from the length of the file's array.
        topic->setSongCount(static_cast<int32_t>(topic->getSongs().size()));

        topic->setBgColor(colorField(item, "bgColor", topic->getBgColor()));

        auto name = item.FindMember("name");
        if (name != item.MemberEnd()) {
            MultiLanguageName* text = MultiLanguageName::parse(name->value);
            topic->setLanguage(text);
            // The topic holds its own reference, so the one from parse() is given back.
            text->release();
        }
        auto desc = item.FindMember("desc");
        if (desc != item.MemberEnd()) {
            MultiLanguageName* text = MultiLanguageName::parse(desc->value);
            topic->setDescription(text);
            text->release();
        }
        _topics.pushBack(topic);
    }
    _topicsCount = static_cast<int32_t>(_topics.size());
}

TopicModel* TopicManager::getTopic(int index) const {
    // Checked against the list itself, since setTopicsCount() can change _topicsCount
    // independently.
    if (index < 0 || index >= static_cast<int>(_topics.size()))
        return nullptr;
    return _topics[static_cast<size_t>(index)];
}
