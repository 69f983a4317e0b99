#pragma once

#include <cstdint>
#include <string>

#include "stagekit/base/Color.h"
#include "stagekit/base/Macros.h"
#include "stagekit/base/Vector.h"

class MultiLanguageName;
#include "data/SongRecordModel.h"

// A named collection of songs shown on the home screen.
class TopicModel : public stagekit::Ref {
public:
    STAGEKIT_CREATE_FUNC(TopicModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }
    ~TopicModel() override;

    // The songs of the topic that exist, in file order.
    const stagekit::Vector<SongRecordModel*>& getSongs() const { return _songs; }
    void addSong(SongRecordModel* song);

    // Name and description in the current language, "" without them.
    std::string getName() const;
    std::string getDescriptionStr() const;

    virtual int32_t getID() const { return _id; }
    virtual void setID(int32_t v) { _id = v; }
    virtual std::string getIconPath() const { return _iconPath; }
    virtual void setIconPath(const std::string& v) { _iconPath = v; }
    virtual stagekit::Color3B getBgColor() const { return _bgColor; }
    virtual void setBgColor(const stagekit::Color3B& v) { _bgColor = v; }
    virtual int32_t getSongCount() const { return _songCount; }
    virtual void setSongCount(int32_t v) { _songCount = v; }
    virtual bool getIsExpanded() const { return _isExpanded; }
    virtual void setIsExpanded(bool v) { _isExpanded = v; }
    virtual MultiLanguageName* getLanguage() const { return _language; }
    // Retained while the topic holds it.
    virtual void setLanguage(MultiLanguageName* v);
    virtual MultiLanguageName* getDescription() const { return _description; }
    // Retained while the topic holds it.
    virtual void setDescription(MultiLanguageName* v);

protected:
    TopicModel() = default;

private:
    int32_t _id = 0;
    std::string _iconPath;
    stagekit::Color3B _bgColor{255, 255, 255};
    stagekit::Vector<SongRecordModel*> _songs;
    int32_t _songCount = 0;
    bool _isExpanded = false;
    MultiLanguageName* _language = nullptr;
    MultiLanguageName* _description = nullptr;
};
