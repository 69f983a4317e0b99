/*
 * Reads the encoded topic list when the manager is constructed and turns its JSON objects into
 * topics, resolving their song ids through SongRecordManager. A missing or mistyped field leaves
 * the topic's default in place instead of rejecting the topic. Entries that are not objects are
 * dropped, so a topic's index can differ from its position in the file.
 */
#include "data/TopicManager.h"

#include <rapidjson/document.h>
#include <string>

#include "app/DataCodec.h"
#include "data/SongRecordManager.h"
#include "language/MultiLanguageName.h"

namespace {

// Clamps to a byte: 300 gives 255 and -5 gives 0. A value that is not an int, such as 128.0, gives
// 255.
uint8_t channel(const rapidjson::Value& v) {
    int c = v.IsInt() ? v.GetInt() : 255;
    return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
}

} // namespace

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
        auto id = item.FindMember("id");
        if (id != item.MemberEnd() && id->value.IsInt())
            topic->setID(id->value.GetInt());
        auto icon = item.FindMember("icon");
        if (icon != item.MemberEnd() && icon->value.IsString())
            topic->setIconPath(std::string(icon->value.GetString(), icon->value.GetStringLength()));

        auto songs = item.FindMember("songs");
        if (songs != item.MemberEnd() && songs->value.IsArray()) {
            for (const auto& songID : songs->value.GetArray()) {
                if (songID.IsInt())
                    topic->addSong(records->getRecord(songID.GetInt()));
            }
        }
        // Counts the songs kept, not the ids listed: three ids, one of them with a null record,
        // give 2.
        topic->setSongCount(static_cast<int32_t>(topic->getSongs().size()));

        auto color = item.FindMember("bgColor");
        if (color != item.MemberEnd() && color->value.IsArray() && color->value.Size() == 3) {
            const auto& c = color->value;
            topic->setBgColor(stagekit::Color3B(channel(c[0]), channel(c[1]), channel(c[2])));
        }

        auto name = item.FindMember("name");
        if (name != item.MemberEnd()) {
            MultiLanguageName* text = MultiLanguageName::parse(name->value);
            topic->setLanguage(text);
            // The topic has retained the text by now, so the reference that came from parse is
            // given up.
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
    // Checked against the list itself, because setTopicsCount can change the count without
    // touching the topics.
    if (index < 0 || index >= static_cast<int>(_topics.size()))
        return nullptr;
    return _topics[static_cast<size_t>(index)];
}
