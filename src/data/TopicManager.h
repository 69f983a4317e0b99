#pragma once

#include <cstdint>

#include "data/TopicModel.h"
#include "language/CSingleton.h"

// The topics of the package ("data/topic_list.data"), each linked to the records of its
// songs. Created after the song records.
class TopicManager : public stagekit::Ref, public CSingletonAccess<TopicManager> {
public:
    static constexpr const char* kListFile = "data/topic_list.data";

    // getInstance() creates and loads it on first use; destroyInstance() drops it so that the
    // next getInstance() loads afresh (a restart in tests).

    stagekit::Vector<TopicModel*> getTopicList() const { return _topics; }
    // Null outside 0 .. count - 1.
    TopicModel* getTopic(int index) const;
    virtual int32_t getTopicsCount() const { return _topicsCount; }
    virtual void setTopicsCount(int32_t count) { _topicsCount = count; }

private:
    friend CSingleton<TopicManager>;
    TopicManager();
    void loadTopics();

    int32_t _topicsCount = 0;
    stagekit::Vector<TopicModel*> _topics;
};
