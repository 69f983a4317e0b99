#pragma once

#include <cstdint>
#include <string>

#include "stagekit/base/Macros.h"
#include "stagekit/base/Ref.h"

class MultiLanguageName;

// One daily task: play a number of different songs today for diamonds and experience.
class DailyTaskModel : public stagekit::Ref {
public:
    STAGEKIT_CREATE_FUNC(DailyTaskModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }
    ~DailyTaskModel() override;

    // The task's text in the current language, "" without one.
    std::string getName() const;

    virtual int32_t getID() const { return _id; }
    virtual void setID(int32_t v) { _id = v; }
    virtual std::string getIconPath() const { return _iconPath; }
    virtual void setIconPath(const std::string& v) { _iconPath = v; }
    virtual std::string getIconDisablePath() const { return _iconDisablePath; }
    virtual void setIconDisablePath(const std::string& v) { _iconDisablePath = v; }
    virtual int32_t getSongsPlayed() const { return _songsPlayed; }
    virtual void setSongsPlayed(int32_t v) { _songsPlayed = v; }
    virtual int32_t getRewardXP() const { return _rewardXP; }
    virtual void setRewardXP(int32_t v) { _rewardXP = v; }
    virtual int32_t getRewardDiamond() const { return _rewardDiamond; }
    virtual void setRewardDiamond(int32_t v) { _rewardDiamond = v; }
    virtual MultiLanguageName* getLanguageName() const { return _languageName; }
    // Retained while the task holds it.
    virtual void setLanguageName(MultiLanguageName* v);
    virtual bool getIsTaskFinished() const { return _isTaskFinished; }
    virtual void setIsTaskFinished(bool v) { _isTaskFinished = v; }
    virtual bool getIsRewardReceived() const { return _isRewardReceived; }
    virtual void setIsRewardReceived(bool v) { _isRewardReceived = v; }

protected:
    DailyTaskModel() = default;

private:
    int32_t _id = 0;
    std::string _iconPath;
    std::string _iconDisablePath;
    int32_t _songsPlayed = 0;
    int32_t _rewardXP = 0;
    int32_t _rewardDiamond = 0;
    MultiLanguageName* _languageName = nullptr;
    bool _isTaskFinished = false;
    bool _isRewardReceived = false;
};
