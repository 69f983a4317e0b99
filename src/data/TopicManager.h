#pragma once

#include <cstdint>

#include "data/TopicModel.h"

// The topics of the package ("data/topic_list.data"), each linked to the records of its
// songs. Created after the song records.
class TopicManager : public stagekit::Ref {
public:
    static constexpr const char* kListFile = "data/topic_list.data";

    static TopicManager* getInstance();
    // Drops the instance so that the next getInstance() loads afresh (a restart in tests).
    static void destroyInstance();

    stagekit::Vector<TopicModel*> getTopicList() const { return _topics; }
    // Null outside 0 .. count - 1.
    TopicModel* getTopic(int index) const;
    virtual int32_t getTopicsCount() const { return _topicsCount; }
    virtual void setTopicsCount(int32_t count) { _topicsCount = count; }

private:
    TopicManager();
    void loadTopics();

    int32_t _topicsCount = 0;
    stagekit::Vector<TopicModel*> _topics;
};
